// The least a program doing what the till's start-up does can take: a plain
// Qt Widgets program that connects with libpq, runs one query, and shows one
// window the size of the login with the answer in it. Prints "painted" when
// the window has been painted for the first time, then ends.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <libpq-fe.h>

#include <cstdio>

namespace {

class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* widget) { widget->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, qApp, [] {
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        QApplication::quit();
      });
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  PGconn* conn = PQconnectdb("");  // the PG* environment names the server
  PGresult* answer = PQexec(conn, "select * from root.postavka;");
  const QString text = PQresultStatus(answer) == PGRES_TUPLES_OK ? QString::number(PQntuples(answer)) : "-";
  PQclear(answer);

  QWidget window;
  window.resize(338, 278);
  QLabel label(text, &window);
  FirstPaint watch(&window);
  window.show();
  const int code = app.exec();
  PQfinish(conn);
  return code;
}

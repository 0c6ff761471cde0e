// Draws the program's pictures into platform/gui/pictures (run by hand when
// the art changes; the PNG files it writes are kept in the repository):
//
//   g++ -std=c++20 -fPIC platform/gui/art/main.cpp -o /tmp/make-art \
//       $(pkg-config --cflags --libs Qt6Gui) && \
//   QT_QPA_PLATFORM=offscreen /tmp/make-art platform/gui/pictures
//
// Simple flat shapes only; every picture is made here for this program.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace {

QString g_root;

void Save(const QString& kind, int number, const QImage& img) {
  QDir().mkpath(g_root + "/" + kind);
  img.save(QString("%1/%2/%3.png").arg(g_root, kind).arg(number));
}

QImage Canvas(int w, int h, QColor fill = Qt::transparent) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(fill);
  return img;
}

// A rounded tile with a glyph drawn by `draw` on a 48-unit grid.
QImage Icon(QColor tile, const std::function<void(QPainter&)>& draw, int size = 48) {
  QImage img = Canvas(size, size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 48.0, size / 48.0);
  p.setPen(Qt::NoPen);
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
  draw(p);
  return img;
}

std::function<void(QPainter&)> Glyph(const QString& text, QColor colour = Qt::white, int points = 20) {
  return [=](QPainter& p) {
    QFont f("DejaVu Sans", points, QFont::Bold);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRectF(2, 2, 44, 44), Qt::AlignCenter, text);
  };
}

void Magnifier(QPainter& p) {
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(20, 20), 10, 10);
  p.drawLine(QPointF(27, 27), QPointF(38, 38));
}

void Printer(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(14, 8, 20, 10));
  p.drawRoundedRect(QRectF(8, 18, 32, 14), 3, 3);
  p.setBrush(QColor(220, 220, 220));
  p.drawRect(QRectF(14, 28, 20, 12));
}

void Keyboard(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(6, 14, 36, 20), 3, 3);
  p.setBrush(QColor(60, 60, 60));
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 6; ++col) p.drawRect(QRectF(9 + col * 5.5, 17 + row * 6, 4, 4));
  p.drawRect(QRectF(14, 29, 20, 3));
}

void Triangle(QImage& img, bool up) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 0, 0));
  QPolygonF t;
  if (up)
    t << QPointF(6, 1) << QPointF(11, 11) << QPointF(1, 11);
  else
    t << QPointF(1, 1) << QPointF(11, 1) << QPointF(6, 11);
  p.drawPolygon(t);
}

// Frame i of the busy animation: a green and white ball turned a little more.
QImage Ball(int i) {
  QImage img(70, 70, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(35, 35);
  p.rotate(i * 36.0);
  p.setPen(QPen(QColor(0, 110, 0), 2));
  for (int s = 0; s < 6; ++s) {
    p.setBrush(s % 2 ? QColor(0, 160, 0) : Qt::white);
    p.drawPie(QRectF(-30, -30, 60, 60), s * 60 * 16, 60 * 16);
  }
  return img;
}

QImage CheckBox(int state) {
  QImage img = Canvas(16, 16, Qt::white);
  QPainter p(&img);
  p.setPen(QColor(60, 60, 60));
  p.drawRect(1, 1, 13, 13);
  if (state == 1) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 120, 0), 2));
    p.drawLine(QPointF(4, 8), QPointF(7, 11));
    p.drawLine(QPointF(7, 11), QPointF(12, 4));
  }
  if (state == 2) p.fillRect(4, 4, 8, 8, QColor(60, 60, 60));
  return img;
}

QImage Decoration(int w, int h, QColor a, QColor b) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, a);
  g.setColorAt(1, b);
  p.fillRect(img.rect(), g);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 60));
  for (int k = 0; k < 5; ++k)
    p.drawEllipse(QPointF(w * (0.2 + 0.15 * k), h * (0.3 + 0.1 * (k % 3))), w * 0.12, w * 0.12);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  g_root = argc > 1 ? argv[1] : "pictures";
  const QColor blue(30, 90, 170), green(30, 140, 60), red(190, 30, 30), grey(90, 90, 90),
      amber(220, 150, 0), teal(0, 120, 130);

  // Program, windows and commands.
  Save("icon", 110, Icon(blue, Glyph("T")));
  Save("icon", 111, Icon(teal, Glyph("\u2022\u2022\u2022", Qt::white, 14)));
  Save("icon", 112, Icon(grey, Glyph("\u2261", Qt::white, 26)));
  for (int n = 113; n <= 118; ++n) Save("icon", n, Icon(n % 2 ? blue : teal, Glyph(QString::number(n - 112))));
  Save("icon", 130, Icon(green, Glyph("F5", Qt::white, 16)));
  Save("icon", 131, Icon(teal, Glyph("F6", Qt::white, 16)));
  Save("icon", 132, Icon(blue, Glyph("F7", Qt::white, 16)));
  Save("icon", 133, Icon(amber, Glyph("F8", Qt::white, 16)));
  Save("icon", 134, Icon(grey, Glyph("F9", Qt::white, 16)));
  Save("icon", 135, Icon(green, Glyph("+")));
  Save("icon", 136, Icon(blue, Glyph("\u20ac")));
  Save("icon", 140, Icon(green, Glyph("\u2713")));
  Save("icon", 141, Icon(red, Glyph("\u2715")));
  Save("icon", 142, Icon(blue, Glyph("\u2192")));
  Save("icon", 143, Icon(blue, Magnifier));
  Save("icon", 144, Icon(red, Glyph("\u25a0", Qt::white, 16)));
  Save("icon", 145, Icon(grey, Printer));
  Save("icon", 146, Icon(teal, Glyph("\u21bb")));
  Save("icon", 147, Icon(grey, Keyboard));
  Save("icon", 148, Icon(green, Glyph("\u2191")));
  Save("icon", 149, Icon(green, Glyph("\u2193")));
  // Message kinds: information, warning, error, question.
  Save("icon", 150, Icon(blue, Glyph("i", Qt::white, 28), 128));
  Save("icon", 151, Icon(amber, Glyph("!", Qt::white, 28), 128));
  Save("icon", 152, Icon(red, Glyph("\u2715", Qt::white, 26), 128));
  Save("icon", 153, Icon(teal, Glyph("?", Qt::white, 28), 128));

  // Logical cells: empty box, ticked box, filled square.
  Save("bitmap", 20, CheckBox(0));
  Save("bitmap", 21, CheckBox(1));
  Save("bitmap", 22, CheckBox(2));
  Save("bitmap", 100, Decoration(64, 64, blue, teal));
  Save("bitmap", 101, Decoration(400, 383, QColor(20, 60, 120), QColor(0, 150, 160)));
  Save("bitmap", 102, Decoration(64, 64, green, teal));
  Save("bitmap", 103, Decoration(64, 64, amber, red));

  // Sort marks of grid headings: up, down, none.
  QImage up = Canvas(12, 12), down = Canvas(12, 12);
  Triangle(up, true);
  Triangle(down, false);
  Save("png", 55, up);
  Save("png", 56, down);
  Save("png", 57, Canvas(12, 12));
  for (int i = 1; i <= 10; ++i) Save("png", 119 + i, Ball(i - 1));
  return 0;
}

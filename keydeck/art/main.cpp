// Draws the keyboard program's three icons into keydeck/pictures (run by
// hand when the art changes; the PNG files are kept in the repository):
//
//   g++ -std=c++20 -fPIC keydeck/art/main.cpp -o /tmp/make-keydeck-art \
//       $(pkg-config --cflags --libs Qt6Gui) && \
//   QT_QPA_PLATFORM=offscreen /tmp/make-keydeck-art keydeck/pictures
//
// 100 a green lamp (on), 101 a red lamp (off), 102 a red round button with a
// white raised hand (close). Made here for this program.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QImage Lamp(QColor light, QColor dark) {
  QImage img(48, 48, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient g(QPointF(18, 18), 26);
  g.setColorAt(0, light.lighter(160));
  g.setColorAt(0.5, light);
  g.setColorAt(1, dark);
  p.setPen(QPen(dark.darker(150), 2));
  p.setBrush(g);
  p.drawEllipse(QRectF(3, 3, 42, 42));
  return img;
}

QImage CloseHand() {
  QImage img = Lamp(QColor(220, 40, 30), QColor(120, 10, 10));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // Four fingers and a thumb above a palm.
  for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(15 + i * 5, 11 - (i == 1 || i == 2 ? 2 : 0), 4, 15), 2, 2);
  p.drawRoundedRect(QRectF(15, 21, 19, 14), 4, 4);
  QPainterPath thumb;
  thumb.moveTo(15, 30);
  thumb.lineTo(10, 22);
  thumb.lineTo(13, 20);
  thumb.lineTo(18, 26);
  thumb.closeSubpath();
  p.drawPath(thumb);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString root = argc > 1 ? argv[1] : "keydeck/pictures";
  QDir().mkpath(root + "/icon");
  Lamp(QColor(40, 200, 60), QColor(10, 90, 20)).save(root + "/icon/100.png");
  Lamp(QColor(220, 40, 30), QColor(110, 10, 10)).save(root + "/icon/101.png");
  CloseHand().save(root + "/icon/102.png");
  return 0;
}

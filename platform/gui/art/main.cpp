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
#include <tuple>
#include <vector>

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

QPen Stroke(QColor c = Qt::white, double w = 3.5) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Filled shapes without an outline from here on.
void Flat(QPainter& p, QColor fill = Qt::white) {
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
}

// A till slip with printed lines and a torn edge.
void Slip(QPainter& p) {
  QPainterPath paper;
  paper.moveTo(13, 7);
  paper.lineTo(35, 7);
  paper.lineTo(35, 38);
  for (int k = 0; k < 4; ++k) {
    paper.lineTo(35 - 5.5 * k - 2.75, 41);
    paper.lineTo(35 - 5.5 * (k + 1), 38);
  }
  paper.closeSubpath();
  Flat(p);
  p.drawPath(paper);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  for (int k = 0; k < 4; ++k) p.drawLine(QPointF(17, 13 + 6 * k), QPointF(k == 3 ? 25 : 31, 13 + 6 * k));
}

// The slip paid: a slip with a coin over its corner.
void Pay(QPainter& p) {
  p.translate(-4, 0);
  Slip(p);
  p.translate(4, 0);
  p.setPen(QPen(QColor(150, 100, 0), 1.5));
  p.setBrush(QColor(250, 200, 40));
  p.drawEllipse(QPointF(33, 33), 9, 9);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(33, 33), 5.5, 5.5);
}

// Leaving: a door with an arrow going out of it.
void Leave(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 90));
  p.drawRect(QRectF(10, 8, 18, 32));
  p.setPen(Stroke());
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF() << QPointF(28, 14) << QPointF(28, 8) << QPointF(10, 8) << QPointF(10, 40)
                             << QPointF(28, 40) << QPointF(28, 34));
  p.drawLine(QPointF(18, 24), QPointF(40, 24));
  p.drawPolyline(QPolygonF() << QPointF(34, 18) << QPointF(40, 24) << QPointF(34, 30));
}

// A cross in the corner of a picture: "remove".
void CornerCross(QPainter& p) {
  p.setPen(QPen(QColor(190, 30, 30), 1.5));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(34, 34), 9, 9);
  p.setPen(Stroke(QColor(190, 30, 30), 3));
  p.drawLine(QPointF(30, 30), QPointF(38, 38));
  p.drawLine(QPointF(38, 30), QPointF(30, 38));
}

// Deleting one line: a list with one line struck out.
void DeleteLine(QPainter& p) {
  p.setPen(Stroke(QColor(255, 255, 255, 120)));
  p.drawLine(QPointF(9, 12), QPointF(36, 12));
  p.drawLine(QPointF(9, 30), QPointF(26, 30));
  p.setPen(Stroke());
  p.drawLine(QPointF(9, 21), QPointF(36, 21));
  CornerCross(p);
}

// Deleting everything: a waste bin.
void DeleteAll(QPainter& p) {
  p.setPen(Stroke());
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(10, 13), QPointF(38, 13));
  p.drawLine(QPointF(20, 13), QPointF(21, 8));
  p.drawLine(QPointF(21, 8), QPointF(27, 8));
  p.drawLine(QPointF(27, 8), QPointF(28, 13));
  p.drawPolyline(QPolygonF() << QPointF(13, 17) << QPointF(16, 40) << QPointF(32, 40) << QPointF(35, 17));
  p.setPen(Stroke(Qt::white, 2.5));
  for (double x : {19.5, 24.0, 28.5}) p.drawLine(QPointF(x, 20), QPointF(x, 36));
}

// Cash: a banknote.
void Cash(QPainter& p) {
  p.setPen(QPen(QColor(0, 90, 30), 1.5));
  p.setBrush(QColor(200, 240, 200));
  p.drawRoundedRect(QRectF(6, 13, 36, 22), 3, 3);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(24, 24), 6, 6);
  p.setBrush(QColor(0, 90, 30));
  p.drawEllipse(QPointF(12, 24), 2, 2);
  p.drawEllipse(QPointF(36, 24), 2, 2);
}

// A cheque: a slip with a signature line.
void Cheque(QPainter& p) {
  Flat(p);
  p.drawRect(QRectF(5, 13, 38, 22));
  p.setPen(QPen(QColor(60, 60, 60), 1.5));
  p.drawLine(QPointF(9, 19), QPointF(24, 19));
  p.drawLine(QPointF(24, 30), QPointF(39, 30));
  QPainterPath sign;
  sign.moveTo(25, 28);
  sign.cubicTo(28, 22, 30, 30, 33, 25);
  sign.cubicTo(35, 22, 36, 28, 39, 25);
  p.setBrush(Qt::NoBrush);
  p.drawPath(sign);
}

// A payment card with its chip.
void Card(QPainter& p) {
  Flat(p);
  p.drawRoundedRect(QRectF(5, 12, 38, 25), 3, 3);
  p.setBrush(QColor(40, 40, 40));
  p.drawRect(QRectF(5, 16, 38, 5));
  p.setBrush(QColor(230, 180, 40));
  p.drawRoundedRect(QRectF(9, 25, 8, 6), 1, 1);
  p.setBrush(QColor(120, 120, 120));
  p.drawRect(QRectF(21, 29, 16, 2));
}

// Settings: a cog wheel.
void Cog(QPainter& p) {
  Flat(p);
  QPainterPath wheel;
  wheel.addEllipse(QPointF(24, 24), 11, 11);
  for (int k = 0; k < 8; ++k) {
    QTransform t;
    t.translate(24, 24);
    t.rotate(k * 45);
    QPainterPath tooth;
    tooth.addRect(QRectF(-3.5, -16, 7, 8));
    wheel = wheel.united(t.map(tooth));
  }
  QPainterPath hole;
  hole.addEllipse(QPointF(24, 24), 5, 5);
  p.drawPath(wheel.subtracted(hole));
}

// A new order: a note pad with a plus.
void NewOrder(QPainter& p) {
  Flat(p);
  p.drawRoundedRect(QRectF(10, 8, 24, 32), 2, 2);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  for (int k = 0; k < 3; ++k) p.drawLine(QPointF(14, 16 + 6 * k), QPointF(28, 16 + 6 * k));
  p.setPen(QPen(QColor(0, 100, 30), 1.5));
  p.setBrush(QColor(250, 250, 250));
  p.drawEllipse(QPointF(34, 34), 9, 9);
  p.setPen(Stroke(QColor(0, 120, 40), 3));
  p.drawLine(QPointF(34, 29), QPointF(34, 39));
  p.drawLine(QPointF(29, 34), QPointF(39, 34));
}

// One more, one less: an arrow with "1".
std::function<void(QPainter&)> Step(bool up) {
  return [up](QPainter& p) {
    p.setPen(Stroke());
    const double tip = up ? 8 : 40, tail = up ? 40 : 8, wing = up ? 15 : 33;
    p.drawLine(QPointF(13, tip), QPointF(13, tail));
    p.drawPolyline(QPolygonF() << QPointF(7, wing) << QPointF(13, tip) << QPointF(19, wing));
    QFont f("DejaVu Sans", 11, QFont::Bold);
    p.setFont(f);
    p.drawText(QRectF(19, 8, 25, 32), Qt::AlignCenter, up ? "+1" : "\u22121");
  };
}

// A fiscal device: a till printer with a slip coming out.
void Till(QPainter& p) {
  Flat(p);
  p.drawRect(QRectF(16, 6, 16, 14));
  p.drawRoundedRect(QRectF(7, 20, 34, 20), 3, 3);
  p.setBrush(QColor(60, 60, 60));
  for (int k = 0; k < 3; ++k) p.drawRect(QRectF(12 + 8 * k, 28, 5, 4));
  p.setPen(QPen(QColor(60, 60, 60), 1.5));
  p.drawLine(QPointF(19, 11), QPointF(29, 11));
  p.drawLine(QPointF(19, 15), QPointF(27, 15));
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
  // Each command's picture says what it does: the fiscal device, a slip, a
  // printer, leaving, deleting a line, deleting all, paying; cash, cheque,
  // card, settings, a slip.
  const std::vector<std::tuple<int, QColor, std::function<void(QPainter&)>>> commands = {
      {112, grey, Till},   {113, blue, Slip},   {114, teal, Printer}, {115, red, Leave},
      {116, amber, DeleteLine}, {117, red, DeleteAll}, {118, green, Pay}, {130, green, Cash},
      {131, teal, Cheque}, {132, blue, Card},   {133, grey, Cog},     {134, amber, Slip}};
  for (const auto& [number, tile, picture] : commands) Save("icon", number, Icon(tile, picture));
  Save("icon", 135, Icon(green, Glyph("+")));
  Save("icon", 136, Icon(blue, Glyph("\u20ac")));
  Save("icon", 140, Icon(blue, NewOrder));
  Save("icon", 141, Icon(red, Glyph("\u2715")));
  Save("icon", 142, Icon(blue, Glyph("\u2192")));
  Save("icon", 143, Icon(blue, Magnifier));
  Save("icon", 144, Icon(red, Glyph("\u25a0", Qt::white, 16)));
  Save("icon", 145, Icon(grey, Printer));
  Save("icon", 146, Icon(teal, Glyph("\u21bb")));
  Save("icon", 147, Icon(grey, Keyboard));
  Save("icon", 148, Icon(green, Step(true)));
  Save("icon", 149, Icon(amber, Step(false)));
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

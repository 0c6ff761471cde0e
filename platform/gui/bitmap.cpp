#include "platform/gui/bitmap.h"

#include "platform/gui/colour.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QString>

#include <map>
#include <mutex>
#include <utility>

// The resource file sits in this static library; make sure it is linked in
// and registered before the first picture is looked up.
static void InitPictures() { Q_INIT_RESOURCE(pictures); }

namespace gui {

namespace {

QString PicturePath(PictureKind kind, long number) {
  const char* folder = kind == PictureKind::Icon ? "icon" : kind == PictureKind::Bitmap ? "bitmap" : "png";
  return QString(":/pictures/%1/%2.png").arg(folder).arg(number);
}

void EnsurePictures() {
  static const bool done = (InitPictures(), true);
  (void)done;
}

}  // namespace

// The pictures are compiled in and never change, so each is decoded once:
// windows paint theirs on every paint, and a copy of a kept QImage shares its
// pixels until someone writes to it. They are all PNG files: read by Qt's own
// PNG reader without asking every image plugin first (which loads them all).
QImage Picture(PictureKind kind, long number) {
  EnsurePictures();
  static std::mutex guard;
  static std::map<std::pair<PictureKind, long>, QImage> decoded;
  const std::lock_guard<std::mutex> lock(guard);
  const auto [at, made] = decoded.try_emplace({kind, number});
  if (made) {
    QImageReader reader(PicturePath(kind, number), "png");
    reader.setAutoDetectImageFormat(false);
    at->second = reader.read();
  }
  return at->second;
}

QByteArray PictureData(PictureKind kind, long number) {
  EnsurePictures();
  QFile f(PicturePath(kind, number));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void Bitmap::Make(int width, int height) {
  image_ = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB888);
  image_.fill(Qt::black);
}

bool Bitmap::Load(long number, PictureKind kind) {
  QImage img = Picture(kind, number);
  if (img.isNull()) return false;
  image_ = std::move(img);
  return true;
}

bool Bitmap::LoadFile(const std::string& path) {
  QImage img(QString::fromStdString(path));
  if (img.isNull()) return false;
  image_ = std::move(img);
  return true;
}

bool Bitmap::SetBuffer(const QByteArray& data, int format) {
  QImage img;
  if (!img.loadFromData(data, format == BitmapFormat::Png ? "PNG" : "BMP")) return false;
  image_ = std::move(img);
  return true;
}

QByteArray Bitmap::GetBuffer(int format) const {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  if (format == BitmapFormat::Png)
    image_.save(&buf, "PNG");
  else
    image_.convertToFormat(QImage::Format_RGB888).save(&buf, "BMP");
  return out;
}

bool Bitmap::SaveFile(const std::string& path, int format) const {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QByteArray data = GetBuffer(format);
  return f.write(data) == data.size();
}

QImage Bitmap::Image() const {
  if (!TransparentClr || image_.isNull()) return image_;
  const auto rgb = ColourRgb(*TransparentClr);
  if (!rgb) return image_;
  const QColor key(rgb->r, rgb->g, rgb->b);
  QImage out = image_.convertToFormat(QImage::Format_ARGB32);
  const QRgb match = key.rgb();
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] | 0xFF000000u) == match) line[x] = 0;
  }
  return out;
}

}  // namespace gui

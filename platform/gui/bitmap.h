// Pictures by number and the bitmap object.
//
// The program's pictures (icons, bitmaps and PNG pictures, each kind numbered
// on its own) are compiled in from a Qt resource file of art made for this
// program; Picture gives one as an image, PictureData as the bytes of its
// PNG file. A Bitmap holds one picture in memory: made empty, loaded from a
// number, a file or bytes (Windows bitmap file or PNG), handed out as bytes,
// and drawn by a Painter.
#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>
#include <string>

namespace gui {

enum class PictureKind { Icon, Bitmap, Png };

// An empty image when there is no such picture.
QImage Picture(PictureKind kind, long number);
QByteArray PictureData(PictureKind kind, long number);

// Formats of bitmap bytes.
namespace BitmapFormat {
inline constexpr int Bmp = 512;  // a Windows bitmap file
inline constexpr int Png = 16384;
}  // namespace BitmapFormat

class Bitmap {
 public:
  Bitmap() = default;

  // A width x height picture of 24 bits per pixel, all black.
  void Make(int width, int height);
  // The bitmap picture with that number; false when there is none.
  bool Load(long number, PictureKind kind = PictureKind::Bitmap);
  bool LoadFile(const std::string& path);
  // Bytes in one of the formats above; false (and unchanged) when they do
  // not decode.
  bool SetBuffer(const QByteArray& data, int format);
  QByteArray GetBuffer(int format = BitmapFormat::Bmp) const;
  bool SaveFile(const std::string& path, int format = BitmapFormat::Bmp) const;

  int XSize() const { return image_.width(); }
  int YSize() const { return image_.height(); }
  bool IsEmpty() const { return image_.isNull(); }

  // A colour (RGB colour number) drawn as transparent; nothing: none.
  std::optional<long> TransparentClr;
  // The image as drawn: with the transparent colour taken out.
  QImage Image() const;
  QImage& Raw() { return image_; }

 private:
  QImage image_;
};

}  // namespace gui

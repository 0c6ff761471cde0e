/*
 * Builds, checks and converts 24-bit bitmaps held as a byte string: an info header, then pixel
 * rows from the bottom up, each pixel stored blue, green, red. DibFromBmpFile cuts plain files out
 * directly and sends other kinds through QImage, while BmpFile puts a file header back in front.
 * ReplaceColor and DibToImage first ask DibInfo whether the string is well formed, and RowStride
 * fixes the row layout for all of them.
 */
#include "vistel/painted/bitmap24.h"

#include <QBuffer>
#include <cstdint>

namespace vistel {

namespace {

// Low byte first: 0x1234 in two bytes is stored as 34 12. The string must already be long enough,
// since nothing is appended.
void PutLe(std::string& s, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t GetLe(std::string_view s, size_t at, int bytes) {
  uint32_t v = 0;
  // Starts at the highest byte and shifts down. The uint8_t cast keeps a byte such as 0xFF from
  // being sign-extended over the bits above it.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

// Fields not written here stay zero, among them the compression field at 16, which means
// uncompressed. The positive height marks the rows as bottom-up.
Dib InfoHeader(int width, int height) {
  Dib h(kInfoHeaderSize, '\0');
  PutLe(h, 0, kInfoHeaderSize, 4);
  PutLe(h, 4, static_cast<uint32_t>(width), 4);
  PutLe(h, 8, static_cast<uint32_t>(height), 4);
  PutLe(h, 12, 1, 2);   // planes
  PutLe(h, 14, 24, 2);  // bits per pixel
  PutLe(h, 20, static_cast<uint32_t>(RowStride(width) * height), 4);
  return h;
}

// A 24-bit, uncompressed, bottom-up file read without help.
std::optional<Dib> DirectDib(std::string_view file) {
  // Both headers must fit before any field is read, because GetLe does not check bounds.
  if (file.size() < kFileHeaderSize + kInfoHeaderSize || file.substr(0, 2) != "BM") return std::nullopt;
  const std::string_view info = file.substr(kFileHeaderSize);
  const uint32_t infoSize = GetLe(info, 0, 4);
  const auto width = static_cast<int32_t>(GetLe(info, 4, 4));
  const auto height = static_cast<int32_t>(GetLe(info, 8, 4));
  // The 65535 limit also keeps the stride arithmetic within int: 3 * 65535 + 3 is 196608.
  if (infoSize < kInfoHeaderSize || GetLe(info, 12, 2) != 1 || GetLe(info, 14, 2) != 24 ||
      GetLe(info, 16, 4) != 0 || width < 0 || height < 0 || width > 65535 || height > 65535)
    return std::nullopt;
  const uint32_t offset = GetLe(file, 10, 4);
  const size_t pixels = static_cast<size_t>(RowStride(width)) * height;
  // The offset is compared with the file size before the subtraction, which is unsigned and would
  // otherwise wrap to a huge number.
  if (offset < kFileHeaderSize + infoSize || offset > file.size() || file.size() - offset < pixels)
    return std::nullopt;
  // A fresh header replaces the file's own, so a longer info header, any gap before the pixels and
  // trailing bytes are all dropped.
  return InfoHeader(width, height) + std::string(file.substr(offset, pixels));
}

}  // namespace

// Rounds a row up to a multiple of 4 bytes: width 4 needs 12 and gets 12, width 5 needs 15 and
// gets 16.
int RowStride(int width) { return (3 * width + 3) / 4 * 4; }

// Negative sizes count as 0, which leaves only the header. The zero bytes make every pixel black.
Dib MakeDib(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  return InfoHeader(width, height) + std::string(static_cast<size_t>(RowStride(width)) * height, '\0');
}

std::optional<DibSize> DibInfo(std::string_view dib) {
  if (dib.size() < kInfoHeaderSize || GetLe(dib, 0, 4) != kInfoHeaderSize || GetLe(dib, 14, 2) != 24)
    return std::nullopt;
  const auto width = static_cast<int32_t>(GetLe(dib, 4, 4));
  const auto height = static_cast<int32_t>(GetLe(dib, 8, 4));
  if (width < 0 || height < 0) return std::nullopt;
  // Extra bytes after the pixels are accepted; only too few are refused.
  if (dib.size() - kInfoHeaderSize < static_cast<size_t>(RowStride(width)) * height) return std::nullopt;
  return DibSize{width, height};
}

std::string BmpFile(const Dib& dib) {
  std::string head(kFileHeaderSize, '\0');
  head[0] = 'B';
  head[1] = 'M';
  PutLe(head, 2, static_cast<uint32_t>(kFileHeaderSize + dib.size()), 4);
  // The pixel offset assumes an info header of exactly kInfoHeaderSize, which is what DibInfo
  // demands and InfoHeader writes.
  PutLe(head, 10, kFileHeaderSize + kInfoHeaderSize, 4);
  return head + dib;
}

std::optional<Dib> DibFromBmpFile(std::string_view file) {
  if (file.size() < kFileHeaderSize + kInfoHeaderSize || file.substr(0, 2) != "BM") return std::nullopt;
  const std::string_view info = file.substr(kFileHeaderSize);
  // A negative height marks a file stored top row first, which DirectDib does not take, so it goes
  // to the Qt decoder.
  const bool bottomUp = static_cast<int32_t>(GetLe(info, 8, 4)) >= 0;
  // For a plain file DirectDib's answer is final: one cut short gives nullopt and is not tried
  // again through Qt.
  if (GetLe(info, 14, 2) == 24 && GetLe(info, 16, 4) == 0 && bottomUp) return DirectDib(file);
  // Palette, 16- and 32-bit and compressed files: decoded, then made 24-bit.
  QImage image;
  if (
      !image.loadFromData(reinterpret_cast<const uchar*>(file.data()), static_cast<int>(file.size()), "BMP"))
    return std::nullopt;
  return ImageToDib(image);
}

// Works in place and leaves a malformed Dib unchanged. Both colours are in stored order, blue
// first, so pure red is {0, 0, 255}. Row padding is never touched.
void ReplaceColor(Dib& dib, const PixelBytes& from, const PixelBytes& to) {
  const auto size = DibInfo(dib);
  if (!size) return;
  const int stride = RowStride(size->width);
  for (int row = 0; row < size->height; ++row) {
    const size_t start = kInfoHeaderSize + static_cast<size_t>(row) * stride;
    for (int x = 0; x < size->width; ++x) {
      const size_t p = start + 3 * static_cast<size_t>(x);
      if (static_cast<uint8_t>(dib[p]) == from[0] && static_cast<uint8_t>(dib[p + 1]) == from[1] &&
          static_cast<uint8_t>(dib[p + 2]) == from[2])
        for (int k = 0; k < 3; ++k) dib[p + k] = static_cast<char>(to[k]);
    }
  }
}

QImage DibToImage(const Dib& dib) {
  const auto size = DibInfo(dib);
  // A malformed or empty Dib gives a null image.
  if (!size || size->width == 0 || size->height == 0) return {};
  QImage image(size->width, size->height, QImage::Format_RGB888);
  const int stride = RowStride(size->width);
  for (int y = 0; y < size->height; ++y) {
    // Bottom row first in the Dib, top row first in the image.
    const auto* src = reinterpret_cast<const uint8_t*>(dib.data()) + kInfoHeaderSize +
                      static_cast<size_t>(size->height - 1 - y) * stride;
    // Each target row is fetched through scanLine because QImage pads its rows by its own rule.
    uchar* dst = image.scanLine(y);
    for (int x = 0; x < size->width; ++x) {
      // Swaps the first and third bytes, since RGB888 puts red first.
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return image;
}

// The conversion drops any alpha channel, and a null image comes back as a Dib with no pixels.
Dib ImageToDib(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  Dib dib = MakeDib(image.width(), image.height());
  const int stride = RowStride(image.width());
  for (int y = 0; y < image.height(); ++y) {
    const uchar* src = image.constScanLine(y);
    // Mirrors the rows: with height 3, image row 0 is written to stored row 2. MakeDib has already
    // zeroed the padding, so only pixel bytes are set.
    const size_t row = kInfoHeaderSize + static_cast<size_t>(image.height() - 1 - y) * stride;
    for (int x = 0; x < image.width(); ++x) {
      dib[row + 3 * x] = static_cast<char>(src[3 * x + 2]);
      dib[row + 3 * x + 1] = static_cast<char>(src[3 * x + 1]);
      dib[row + 3 * x + 2] = static_cast<char>(src[3 * x]);
    }
  }
  return dib;
}

}  // namespace vistel

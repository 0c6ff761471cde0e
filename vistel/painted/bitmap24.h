// The picture box's bitmap: 24 bits per pixel in the layout of a Windows
// bitmap file, encoded and decoded here in memory.
//
// A Dib is the 40-byte bitmap information header followed by the pixel rows,
// bottom row first, three bytes per pixel (blue, green, red), each row padded
// with zero bytes to a multiple of four. A bitmap file is the 14-byte file
// header ("BM", file size, two reserved words, offset of the pixels) followed
// by a Dib. Colours of a pixel are given in that byte order: {blue, green, red}.
#pragma once

#include <QImage>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vistel {

using Dib = std::string;
using PixelBytes = std::array<int, 3>;  // blue, green, red

inline constexpr int kFileHeaderSize = 14;
inline constexpr int kInfoHeaderSize = 40;

// Bytes per pixel row: 3 x width rounded up to a multiple of 4.
int RowStride(int width);

// A width x height bitmap whose pixels are all black.
Dib MakeDib(int width, int height);

struct DibSize {
  int width = 0;
  int height = 0;
};
// The size of a well-formed 24-bit Dib; nothing for anything else.
std::optional<DibSize> DibInfo(std::string_view dib);

// The bitmap file of a Dib.
std::string BmpFile(const Dib& dib);

// The Dib of bitmap-file bytes: 24-bit files are read directly, other kinds
// of bitmap file are decoded and turned into 24 bits; nothing when the bytes
// are no bitmap file.
std::optional<Dib> DibFromBmpFile(std::string_view file);

// Every pixel of colour `from` becomes `to`; the header and the padding
// bytes stay as they are. Nothing happens to a Dib that is not well formed.
void ReplaceColor(Dib& dib, const PixelBytes& from, const PixelBytes& to);

// Conversions for drawing and composing.
QImage DibToImage(const Dib& dib);
Dib ImageToDib(const QImage& image);

}  // namespace vistel

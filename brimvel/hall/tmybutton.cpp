/*
 * Draws the frame, picture and caption of a button and keeps the picture's data. A picture arrives
 * as a whole bitmap file, is stored without its file header and gets a new one when it is decoded.
 * Decoding waits until the picture is painted, and the decoded image is kept until the stored data
 * differ. The setters only change a field and ask for a redraw, so the drawing methods work from
 * the fields as they stand at that paint.
 */
#include "brimvel/hall/tmybutton.h"

#include "brimvel/shell/records.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/filedialog.h"

#include <QByteArray>

namespace brimvel {

namespace {

constexpr int kFileHeader = 14;  // the bitmap file header before the picture's own data

// Reads four bytes, lowest first: 28 00 00 00 in hex gives 40. Data ending too early gives 0, and
// the casts to unsigned char keep bytes above 127 from spreading their sign.
std::uint32_t Le32(const std::string& b, size_t at) {
  if (b.size() < at + 4) return 0;
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// The picture data of a bitmap file (without its file header) made a whole
// file again, so the image reader can decode it.
QImage DecodeBitmapData(const std::string& dib) {
  const std::uint32_t infoSize = Le32(dib, 0);
  std::uint32_t colours = 0;
  // Only headers of at least 40 bytes have the bit depth, compression and colour count at these
  // offsets.
  if (infoSize >= 40) {
    const int bits = static_cast<unsigned char>(dib.size() > 14 ? dib[14] : 0);
    colours = Le32(dib, 32);
    // A count of zero means the full palette for the depth, so 8 bits give 256 entries.
    if (colours == 0 && bits > 0 && bits <= 8) colours = 1u << bits;
    // The three masks follow a 40-byte header and take four bytes each, like palette entries;
    // longer headers contain them.
    if (Le32(dib, 16) == 3 && infoSize == 40) colours += 3;  // bit-field masks
  }
  // The pixels start after both headers and the palette: 14 + 40 + 256 * 4 = 1078 for a full 8-bit
  // palette.
  const std::uint32_t offset = kFileHeader + infoSize + colours * 4;
  const std::uint32_t total = kFileHeader + static_cast<std::uint32_t>(dib.size());
  std::string file = "BM";
  // Size, reserved zeros and pixel offset, lowest byte first: with "BM" these make the 14 bytes of
  // the file header.
  for (std::uint32_t v : {total, 0u, offset}) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  file += dib;
  QImage image;
  image.loadFromData(QByteArray(file.data(), static_cast<qsizetype>(file.size())), "BMP");
  return image;
}

}  // namespace

TMyButton::TMyButton(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                     bool visible)
    : TOwnerButton(parent, owner, pos, size, std::move(pp), visible),
      ClrOutLine(gui::MakeRgbColour(0, 60, 116)),
      ClrFillFrom(gui::MakeRgbColour(255, 255, 255)),
      ClrFillTo(gui::MakeRgbColour(255, 255, 255)) {
  Resize = [this](gui::Size, gui::Size) { ReDraw(); };
}

CaptionRules TMyButton::Rules() const { return {true, false, 4}; }

void TMyButton::SetColorBg(long colour) {
  ClrFillTo = colour;
  ReDraw();
}

void TMyButton::SetColorFg(long colour) {
  CaptionColor = colour;
  ReDraw();
}

// Expects a bitmap file with its header. Input of 14 bytes or fewer leaves Image set but empty.
void TMyButton::SetImage(const std::string& bitmapFile) {
  Image = bitmapFile.size() > kFileHeader ? bitmapFile.substr(kFileHeader) : std::string();
  ReDraw();
}

// An empty name asks the user for a file. A cancelled dialog or a file that fails to load keeps
// the present picture. Other formats are written out as BMP first, because SetImage cuts off a
// bitmap file header.
void TMyButton::LoadImage(const std::string& fileName) {
  std::string path = fileName;
  if (path.empty()) {
    gui::FileDialog dlg;
    dlg.Title = "Ucitaj sliku";
    dlg.FileFilters = {{"BMP - Bitmap image", "*.bmp"},
                       {"JPG - Joined Photographic Experts Group", "*.jpg"},
                       {"GIF - Graphics Interchange Format", "*.gif"},
                       {"PNG - Portable Network Graphics", "*.png"}};
    const auto chosen = dlg.Open(this);
    if (!chosen || chosen->empty()) return;
    path = *chosen;
  }
  gui::Bitmap bmp;
  if (!bmp.LoadFile(path)) return;
  const QByteArray file = bmp.GetBuffer(gui::BitmapFormat::Bmp);
  SetImage(std::string(file.constData(), static_cast<size_t>(file.size())));
}

// For a button 100 wide and a picture 32 wide, x is 4, 34 or 64. An alignment outside the listed
// values gives no rectangle, and DrawImage then paints nothing.
std::optional<gui::Rect> TMyButton::ImageRect() const {
  const gui::Size s = CurrentSize();
  const double w = ImageSize.width, h = ImageSize.height;
  double x = 0, y = 0;
  switch (ImageHAlign) {
    case 0: x = 4; break;
    case 1: x = (s.width - w) / 2; break;
    case 2: x = s.width - w - 4; break;
    default: return std::nullopt;
  }
  switch (ImageVAlign) {
    case 0: y = s.height - h - 4; break;
    case 4: y = (s.height - h) / 2; break;
    case 8: y = 4; break;
    default: return std::nullopt;
  }
  return gui::Rect{x, y, x + w, y + h};
}

void TMyButton::DrawFrame(gui::Painter& ps, int mode) {
  const gui::Size s = ps.PageSize();
  ps.SetLineColour(ClrOutLine);
  if (!IsEnabled()) {
    ps.SetAreaColour(gui::Colour::White);
    ps.Box({0, 0}, {s.width - 1, s.height - 1}, gui::Fill::OutlineArea);
    return;
  }
  // The plain fill is complete by itself, as the gradient is drawn over it only when the setting
  // asks for one.
  ps.SetAreaColour(ClrFillTo);
  ps.Box({0, 0}, {s.width - 1, s.height - 1}, gui::Fill::OutlineArea);
  if (!SysApp().Get("Gradient").Logical()) return;
  // Mode 1 runs the gradient the opposite way by swapping its two colours.
  if (mode == 1) {
    FillGradient(ps, s, OffSet, Dir, ClrFillFrom, ClrFillTo);
  } else {
    FillGradient(ps, s, OffSet, Dir, ClrFillTo, ClrFillFrom);
  }
}

void TMyButton::DrawImage(gui::Painter& ps) {
  if (!Image) return;
  // Decodes again only when the data changed or the last decoding gave no image.
  if (loaded_ != *Image || bmp_.isNull()) {
    bmp_ = DecodeBitmapData(*Image);
    loaded_ = *Image;
  }
  if (const auto target = ImageRect()) ps.Picture(bmp_, *target);
}

void TMyButton::DrawCaption(gui::Painter& ps, long colour) {
  // Starts from the painter's current attributes, so only the colour changes.
  gui::StringAttr attr = ps.GetStringAttr();
  attr.colour = colour;
  ps.SetStringAttr(attr);
  DrawLines(ps, 4);
}

}  // namespace brimvel

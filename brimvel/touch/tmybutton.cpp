/*
 * Gives the owner-drawn button its colours, picture and caption ink. Setters store a value and
 * call ReDraw, which refreshes the caption lines and asks for a repaint; the base class then calls
 * DrawFrame, DrawImage and DrawCaption in that order. The frame and the caption's contrast check
 * both depend on the enabled state and the application's "Gradient" setting.
 */
#include "brimvel/touch/tmybutton.h"

#include "brimvel/shell/records.h"
#include "vistel/painted/image.h"
#include "vistel/painted/bitmap24.h"

#include <QString>

namespace brimvel {

TMyButton::TMyButton(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                     bool visible)
    : TOwnerButton(parent, owner, pos, size, std::move(pp), visible),
      ClrOutLine(gui::MakeRgbColour(0, 60, 116)),
      ClrFillFrom(gui::MakeRgbColour(255, 255, 255)),
      ClrFillTo(gui::MakeRgbColour(255, 255, 255)) {
  // Painting does not rebuild the lines here, so a new size must do it.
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

void TMyButton::SetImage(const std::string& bitmapFile) {
  // The picture without its file header; other depths are kept as 24 bits.
  Image = vistel::DibFromBmpFile(bitmapFile).value_or(std::string());
  ReDraw();
}

void TMyButton::LoadImage(const std::string& fileName) {
  const std::string path = vistel::PictureFile(fileName, this);
  // An empty path or an unreadable picture returns before Image changes, so the present picture
  // stays.
  if (path.empty()) return;
  const QImage picture(QString::fromStdString(path));
  if (picture.isNull()) return;
  Image = vistel::ImageToDib(picture);
  ReDraw();
}

std::optional<gui::Rect> TMyButton::ImageRect() const {
  // Default codes 2 and 8 with a 20 by 20 picture on a 100 by 60 button give x 76 and y 4, the
  // lower right corner, since y points up.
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
  ps.SetAreaColour(ClrFillTo);
  ps.Box({0, 0}, {s.width - 1, s.height - 1}, gui::Fill::OutlineArea);
  if (!SysApp().Get("Gradient").Logical()) return;
  if (mode == 1) {
    FillGradient(ps, s, OffSet, Dir, ClrFillFrom, ClrFillTo);
  } else {
    // The pressed look swaps the two colours.
    FillGradient(ps, s, OffSet, Dir, ClrFillTo, ClrFillFrom);
  }
}

void TMyButton::DrawImage(gui::Painter& ps) {
  if (!Image) return;
  // Image is public and can be assigned without SetImage, so its bytes are compared here; a
  // decoded picture is reused while they match.
  if (loaded_ != *Image || bmp_.isNull()) {
    bmp_ = vistel::DibToImage(*Image);
    loaded_ = *Image;
  }
  if (const auto target = ImageRect()) ps.Picture(bmp_, *target);
}

std::vector<gui::Rgb> TMyButton::CaptionBackgrounds() const {
  const auto rgb = [](long colour) { return gui::ColourRgb(colour).value_or(gui::Rgb{255, 255, 255}); };
  // These cases must follow DrawFrame, or the caption is matched to a fill that is not drawn.
  if (!IsEnabled()) return {rgb(gui::Colour::White)};
  if (!SysApp().Get("Gradient").Logical()) return {rgb(ClrFillTo)};
  // The caption sits in the middle of the button: the gradient from a fifth
  // to four fifths of the way across.
  const gui::Rgb a = rgb(ClrFillFrom), b = rgb(ClrFillTo);
  std::vector<gui::Rgb> samples;
  for (int step = 2; step <= 8; ++step) {
    // From 255 to 55, step 2 gives 215 and step 8 gives 95. The pressed look's swapped colours
    // give the same band reversed, up to rounding.
    const auto mix = [step](int x, int y) { return x + (y - x) * step / 10; };
    samples.push_back({mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)});
  }
  return samples;
}

void TMyButton::DrawCaption(gui::Painter& ps, long colour) {
  gui::StringAttr attr = ps.GetStringAttr();
  // The caption's own fill stands out from the button: its colour, or black
  // or white where that does not read. Only over a gradient that no fill
  // reads on throughout does it also get a thin outline of the other.
  const auto text = gui::ColourRgb(colour);
  const gui::Ink ink = text ? gui::ReadableInk(*text, CaptionBackgrounds()) : gui::Ink{};
  if (text && ink.halo) {
    attr.colour = gui::MakeRgbColour(*ink.halo);
    ps.SetStringAttr(attr);
    // The shifted copies go first so that the caption itself lies over them.
    for (const gui::Point shift : {gui::Point{-1, 0}, gui::Point{1, 0}, gui::Point{0, -1}, gui::Point{0, 1},
                                   gui::Point{-1, -1}, gui::Point{1, 1}, gui::Point{-1, 1}, gui::Point{1, -1}})
      DrawLines(ps, 4, shift);
  }
  // An unchanged ink keeps the original colour code; a colour with no RGB value is drawn as given.
  if (text && ink.text != *text) colour = gui::MakeRgbColour(ink.text);
  attr.colour = colour;
  ps.SetStringAttr(attr);
  DrawLines(ps, 4);
}

}  // namespace brimvel

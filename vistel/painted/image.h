// Picture box: a static that shows one picture on a plain background.
//
// A picture is loaded from a file (chosen in a file-open dialog or given by
// path), scaled to fit the box with its proportions kept, centred, and from
// then on held as one 24-bit bitmap of the box's size (background plus
// picture), which every paint stretches over the box. The bitmap is handed
// out and taken back as the bytes of a Windows bitmap file (GetData, SetData),
// built and read in memory. One colour of a loaded picture can be turned into
// the background colour (TransparentClr); a left click runs Activate.
#pragma once

#include "platform/gui/static.h"
#include "vistel/painted/bitmap24.h"

#include <QImage>
#include <functional>
#include <optional>
#include <string>

namespace vistel {

// Where a picture goes in a box: scaled by the smaller of the two factors
// (each rounded to six decimals), cut to whole pixels and centred.
struct PictureFit {
  int width = 0;
  int height = 0;
  int x = 0;  // offset from the box's lower-left corner
  int y = 0;
  bool operator==(const PictureFit&) const = default;
};
// Nothing for a picture without pixels.
std::optional<PictureFit> FitPicture(int picWidth, int picHeight, int boxWidth, int boxHeight);

// The file a picture is loaded from: `file` when given, otherwise the one the
// user picks in the "Ucitaj sliku" dialog over `owner` (empty when cancelled).
std::string PictureFile(const std::string& file, gui::Window* owner);

class TImage : public gui::Static {
 public:
  TImage(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
         gui::PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "TImage"; }
  bool Create() override;

  // Run on a left click with the position and the box.
  std::function<void(gui::Point pos, TImage& box)> Activate;
  // Pixel colours as {blue, green, red}.
  std::optional<PixelBytes> TransparentClr;
  PixelBytes BackgroundClr{224, 223, 227};
  bool Empty = true;

  // Asks the box to repaint (the stored bitmap stretched over the box).
  void Redraw();
  // From a file, or from the file-open dialog when the name is empty. False
  // when there is no name or the file holds no picture; the box then stays
  // as it was.
  bool Load(const std::string& file = {});
  // The bitmap file of what the box shows; "" while it is empty.
  std::string GetData() const;
  // Shows the bitmap of bitmap-file bytes; without bytes the box is blanked.
  // Bytes that are no bitmap file leave the box unchanged. Always true.
  bool SetData(const std::string& data = {});
  // In the stored bitmap (or the one given), every pixel of `from` becomes `to`.
  void ReplaceColor(const PixelBytes& from = {0, 0, 0}, std::optional<PixelBytes> to = std::nullopt);
  static void ReplaceColor(Dib& dib, const PixelBytes& from, std::optional<PixelBytes> to);
  // A plain bitmap of the box's size in the background colour.
  void Blank();

  const Dib& Bmp() const { return bmp_; }

 private:
  void Store(Dib dib);
  Dib bmp_;
  QImage shown_;
};

}  // namespace vistel

// The touch button of the order entry screen's article panel: drawn like the
// table button, with five colour members in place of a scheme, an optional
// picture, "&" shown as " i ", a white disabled look, no record lines, and
// the lines rebuilt on every resize. A caption whose colour would not stand
// out from the fill under it (flat or gradient) is drawn in black or white,
// outlined only where a gradient leaves no fill that reads throughout.
#pragma once

#include "brimvel/touch/ownerbutton.h"
#include "platform/gui/colour.h"

#include <QImage>
#include <optional>
#include <string>
#include <vector>

namespace brimvel {

class TMyButton : public TOwnerButton {
 public:
  TMyButton(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp = {},
            bool visible = true);
  std::string ClassName() const override { return "TMyButton"; }

  long CaptionColor = 2;     // palette red
  long CaptionSelColor = 8;  // palette dark grey
  // The picture: a bitmap file without its 14-byte header, or nothing.
  std::optional<std::string> Image;
  gui::Size ImageSize{20, 20};
  int ImageHAlign = 2;
  int ImageVAlign = 8;
  long ClrOutLine;
  long ClrFillFrom;
  long ClrFillTo;

  void SetColorBg(long colour);
  void SetColorFg(long colour);
  // The content of a bitmap file.
  void SetImage(const std::string& bitmapFile);
  // A picture file; without a name the file dialog asks for one.
  void LoadImage(const std::string& fileName = "");

  // Where the picture goes, or nothing for a position code it does not know.
  std::optional<gui::Rect> ImageRect() const;
  // The colours the caption is drawn over in the present look: the flat
  // fill, or samples of the gradient across the caption's band.
  std::vector<gui::Rgb> CaptionBackgrounds() const;

 protected:
  CaptionRules Rules() const override;
  bool BuildsLinesOnPaint() const override { return false; }
  void DrawFrame(gui::Painter& ps, int mode) override;
  void DrawImage(gui::Painter& ps) override;
  void DrawCaption(gui::Painter& ps, long colour) override;
  long TextColour() const override { return CaptionColor; }
  long PressedTextColour() const override { return CaptionSelColor; }

 private:
  QImage bmp_;
  std::string loaded_;  // the bytes bmp_ was loaded from
};

}  // namespace brimvel

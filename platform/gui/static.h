// The static control: text, frames, icons and pictures, drawn by the layer.
//
// Type numbers: 1 text, 2 group box (a frame with its caption), 3 icon (a
// picture number), 4 system icon, 5 bitmap (a picture number or a Bitmap),
// 12 raised box, 13 recessed box, 15 recessed frame; other types (9, 14: the
// self-painted controls) draw only their background. Text options are bits:
// 1 centred, 2 right-aligned, 4 centred vertically, 8 at the bottom, 16 broken
// into lines at word boundaries; 64 scales a bitmap to the control. After its
// own look a static runs its Paint callback, so painted controls draw on top.
#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/window.h"

#include <string>
#include <variant>

namespace gui {

namespace StaticType {
inline constexpr int Text = 1;
inline constexpr int GroupBox = 2;
inline constexpr int Icon = 3;
inline constexpr int SysIcon = 4;
inline constexpr int Bitmap = 5;
inline constexpr int RaisedBox = 12;
inline constexpr int RecessedBox = 13;
inline constexpr int RecessedFrame = 15;
}  // namespace StaticType

namespace StaticOption {
inline constexpr int Centre = 1;
inline constexpr int Right = 2;
inline constexpr int VCentre = 4;
inline constexpr int Bottom = 8;
inline constexpr int WordBreak = 16;
inline constexpr int Scaled = 64;
}  // namespace StaticOption

// The system icon number of the question mark.
inline constexpr long kSysIconQuestion = 12;

class Static : public Window {
 public:
  Static(Window* parent, Window* owner, Point pos, Size size, PresParams pp = {},
         bool visible = true);
  std::string ClassName() const override { return "Static"; }

  int Type = StaticType::Text;
  int Options = 0;

  // Text for text and group boxes, a picture number for icons and bitmaps,
  // or a bitmap of the program's own.
  using CaptionValue = std::variant<std::string, long, gui::Bitmap>;
  void SetCaption(CaptionValue caption);
  const CaptionValue& Caption() const { return caption_; }
  std::string CaptionText() const;

  void PaintQt(QPainter& painter, const Rect& dirty) override;

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;

 private:
  void PaintText(QPainter& p) const;
  void PaintBevel(QPainter& p, bool raised, bool fill) const;
  void PaintGroup(QPainter& p) const;
  void PaintPicture(QPainter& p) const;

  CaptionValue caption_ = std::string();
};

}  // namespace gui

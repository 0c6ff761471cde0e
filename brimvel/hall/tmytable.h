// The table button: one restaurant table on a zone page. It shows the
// table's name, the waiter who holds it, the open orders and the open amount,
// in the colours of the table's state. Its Cargo holds the table record
// (a TableRef) before it is created.
#pragma once

#include "brimvel/hall/tablerecord.h"
#include "brimvel/touch/ownerbutton.h"

#include <array>
#include <cstdint>
#include <functional>

namespace brimvel {

class TMyTable : public TOwnerButton {
 public:
  TMyTable(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp = {},
           bool visible = true);
  std::string ClassName() const override { return "TMyTable"; }

  // Outline, gradient start, fill (and gradient end), text, text while
  // pressed: a private copy of SysApp's ClrTblZeleni.
  std::array<long, 5> ColorSchema{};

  // Run at each touch on the button (a left press, the second of a double
  // click too) with its time stamp in milliseconds, as the window system
  // gave it: the zone page tells a second touch by it.
  std::function<void(TMyTable& button, std::uint64_t ms)> Touched;

  // The record in Cargo (null when Cargo holds none).
  TableRef Record() const;

  void SetColorBg(long colour);
  void SetColorFg(long colour);

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  CaptionRules Rules() const override;
  bool BuildsLinesOnPaint() const override { return true; }
  void DrawFrame(gui::Painter& ps, int mode) override;
  void DrawCaption(gui::Painter& ps, long colour) override;
  long TextColour() const override { return ColorSchema[3]; }
  long PressedTextColour() const override { return ColorSchema[4]; }
};

// The texts of the record lines: the waiter (only for status "A" or "Z"),
// the open orders as "999" and the amount as "9,999,999.99".
std::string TableWaiterText(const TableRecord& t);
std::string TableCountText(const TableRecord& t);
std::string TableAmountText(const TableRecord& t);

}  // namespace brimvel

/*
 * Paints one table button and reports touches on it. DrawFrame lays down the box and DrawCaption
 * the texts, both in the colours of ColorSchema, so a new colour needs only a change there and a
 * repaint. The record's texts are read from Cargo at each paint; whoever changes the shared record
 * must also ask for the redraw. Touches take a separate road, through an event filter on the
 * button's widget.
 */
#include "brimvel/hall/tmytable.h"

#include "brimvel/shell/records.h"
#include "didizev/decimal.h"
#include "platform/gui/colour.h"

#include <QEvent>
#include <QMouseEvent>

namespace brimvel {

namespace {
constexpr const char* kWaiterFont = "8.MS Sans Serif Bold";
constexpr const char* kNumberFont = "12.Calibri Bold";

bool GradientLook() { return SysApp().Get("Gradient").Logical(); }

// Hands every touch on the button's window to its Touched hook; the
// window's own handling of the press still follows.
class TouchTimes : public QObject {
 public:
  TouchTimes(TMyTable& button, QObject* parent) : QObject(parent), button_(button) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // Qt reports the second press of a quick pair as a double click instead of another press, so
    // both types must pass to hear both touches.
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return false;
    const auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::LeftButton && button_.Touched) button_.Touched(button_, m->timestamp());
    return false;
  }

 private:
  TMyTable& button_;
};
}  // namespace

TMyTable::TMyTable(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                   bool visible)
    : TOwnerButton(parent, owner, pos, size, std::move(pp), visible) {
  // The scheme's parts count from 1 and the array from 0: slot 2, the fill, takes part 3.
  for (int i = 0; i < 5; ++i) ColorSchema[i] = SchemeColour(Status::Free, i + 1);
}

QWidget* TMyTable::MakeWidget(QWidget* parentClient) {
  QWidget* widget = TOwnerButton::MakeWidget(parentClient);
  // The filter is the widget's child, so Qt deletes it with the widget.
  if (widget) widget->installEventFilter(new TouchTimes(*this, widget));
  return widget;
}

TableRef TMyTable::Record() const {
  // The pointer form of any_cast gives null for an empty Cargo or another type, where the
  // reference form would throw.
  const auto* ref = std::any_cast<TableRef>(&Cargo);
  return ref ? *ref : nullptr;
}

CaptionRules TMyTable::Rules() const { return {false, true, 22}; }

void TMyTable::SetColorBg(long colour) {
  if (ColorSchema[2] == colour) return;
  ColorSchema[2] = colour;
  ReDraw();
}

void TMyTable::SetColorFg(long colour) {
  if (ColorSchema[3] == colour) return;
  ColorSchema[3] = colour;
  ReDraw();
}

void TMyTable::DrawFrame(gui::Painter& ps, int mode) {
  const gui::Size s = ps.PageSize();
  const bool gradient = GradientLook();
  ps.SetLineColour(ColorSchema[0]);
  ps.SetAreaColour(gradient ? gui::Colour::White : ColorSchema[2]);
  ps.Box({0, 0}, {s.width - 1, s.height - 1}, gui::Fill::OutlineArea);
  if (!gradient) return;
  // Mode 1 swaps the two ends of the gradient.
  if (mode == 1) {
    FillGradient(ps, s, OffSet, Dir, ColorSchema[1], ColorSchema[2]);
  } else {
    FillGradient(ps, s, OffSet, Dir, ColorSchema[2], ColorSchema[1]);
  }
}

void TMyTable::DrawCaption(gui::Painter& ps, long colour) {
  const gui::Size s = ps.PageSize();
  const double w = s.width, h = s.height;
  ps.SetFont("");
  gui::StringAttr attr = ps.GetStringAttr();
  attr.colour = colour;
  ps.SetStringAttr(attr);
  DrawLines(ps, 8);

  // Stands in when Cargo holds no record, so the text functions below need no null test.
  static const TableRecord kNoRecord;
  const TableRef t = Record();
  const TableRecord& record = t ? *t : kNoRecord;
  ps.SetFont(kWaiterFont);
  CaptionStr(ps, {6, h - 28}, {w - 6, h}, TableWaiterText(record), 5);
  ps.SetFont(kNumberFont);
  CaptionStr(ps, {6, 6}, {34, 22}, TableCountText(record), 5);
  CaptionStr(ps, {38, 6}, {w - 6, 22}, TableAmountText(record), 6);
  ps.SetFont("");
}

std::string TableWaiterText(const TableRecord& t) {
  // For any other status the name is held back, even if the record still carries one.
  return t.status == Status::Own || t.status == Status::Other ? t.konobar : std::string();
}

std::string TableCountText(const TableRecord& t) { return didizev::Transform(didizev::Decimal(t.porudzbina), "999"); }

std::string TableAmountText(const TableRecord& t) { return didizev::Transform(t.iznos, "9,999,999.99"); }

}  // namespace brimvel

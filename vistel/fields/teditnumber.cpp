/*
 * Keeps one amount in two forms: Buffer holds the number, the control its text, grouped by the
 * picture without the focus and bare with it. FilterKey judges a key before it lands, TextChanged
 * the text after it has changed. Show records each text it writes in shown_, which TextChanged
 * puts back when a change is refused.
 */
#include "vistel/fields/teditnumber.h"

#include "didizev/text.h"
#include "vistel/fields/fieldrules.h"

namespace vistel {

using didizev::Decimal;

TEditNumber::TEditNumber(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                         gui::PresParams pp, bool visible)
    : EntryField(parent, owner, pos, size, std::move(pp), visible) {}

bool TEditNumber::Create() {
  SetAlign(2);
  SetBufferLength(static_cast<int>(didizev::Len(Picture)));
  WireFocus();
  // Text that reaches the edit past the key filter (pasted, or a character
  // the keyboard gives no code for) is undone when it is no number that fits.
  Changed = [this] { TextChanged(); };
  if (!gui::Sle::Create()) return false;
  // A Picture assigned before Create takes effect here, since SetData passes it on to SetPicture;
  // an empty one leaves Dec and wholeDigits_ as they were.
  SetData(0, Picture);
  return true;
}

void TEditNumber::SetPicture(const std::string& picture) {
  Picture = picture;
  const NumberPicture p = ReadNumberPicture(picture);
  Dec = p.decimals;
  wholeDigits_ = p.wholeDigits;
  SetBufferLength(p.length);
}

void TEditNumber::SetData(const didizev::Value& value, const std::string& picture) {
  if (!picture.empty()) SetPicture(picture);
  const Decimal number = value.IsText() ? ReadNumber(value.Text()) : value.Number();
  // With Dec 2, 12.345 is stored as 12.35 and -0.005 as -0.01.
  Buffer = number.Round(Dec);
  if (HasInputFocus())
    Show(PlainNumber(Buffer));
  else
    Show(FormatNumber(Buffer, Picture));
}

Decimal TEditNumber::GetData() {
  // Dec is not applied here: rounding is left to SetData.
  Buffer = ReadNumber(gui::Sle::GetData());
  return Buffer;
}

long TEditNumber::FilterKey(long key) const {
  const auto [start, end] = QueryMarked();
  return NumberKeyFilter(key, gui::Sle::GetData(), start, end, wholeDigits_);
}

void TEditNumber::ShowForEditing() {
  Show(PlainNumber(Buffer));
  SetMarked(1, BufferLength() + 1);
}

void TEditNumber::ShowFormatted() { Show(FormatNumber(Buffer, Picture)); }

void TEditNumber::Show(const std::string& text) {
  // Set before the control is written, so a Changed run by that write already finds the new text.
  shown_ = text;
  gui::Sle::SetData(text);
}

// With the picture "9,999.99", pasting "345" after "12" gives five whole digits, so "12" comes
// back.
void TEditNumber::TextChanged() {
  const std::string text = gui::Sle::GetData();
  if (NumberTextFits(text, wholeDigits_))
    shown_ = text;
  else
    gui::Sle::SetData(shown_);
}

}  // namespace vistel

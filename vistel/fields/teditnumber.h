// TEditNumber: the right-aligned number entry field.
//
// A picture of "9" digit places, "," separators and one "." sets the edit
// length, the decimals the value is rounded to, and the form shown without
// the focus; with the focus the bare number is shown, all selected, and
// every touch marks it all again, so digits typed replace the amount. The key
// filter lets through digits, one decimal point (a comma counts as a point),
// a "-" where it begins the number, and the non-character keys. The field
// never holds more digits before the point than its picture has places, so
// an amount is never shown as an overflow and read back as 0. Focus hooks
// and Enter as Tab are those of EntryField.
#pragma once

#include "didizev/decimal.h"
#include "didizev/value.h"
#include "vistel/fields/entryfield.h"

#include <string>

namespace vistel {

class TEditNumber : public EntryField<TEditNumber, didizev::Decimal> {
 public:
  TEditNumber(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
              gui::PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "TEditNumber"; }

  // Assigned after Create it changes only the form shown; Dec and the edit
  // length follow SetPicture.
  std::string Picture = "999,999,999.99";

  // Right-aligned, the focus hooks, then SetData(0, Picture).
  bool Create() override;
  // The picture and the decimals, edit length and digit places it sets.
  void SetPicture(const std::string& picture);
  // A number, or a text read as one (thousands separators ignored); nil is
  // 0. A non-empty picture is set first. The value is rounded to Dec. Runs
  // no hook.
  void SetData(const didizev::Value& value = {}, const std::string& picture = "");
  // The number the control shows.
  didizev::Decimal GetData();

  int Decimals() const { return Dec; }

 protected:
  didizev::Decimal Buffer;
  int Dec = 2;

 private:
  friend class EntryField<TEditNumber, didizev::Decimal>;
  // Every touch in the focused field marks the whole amount: typing
  // replaces it.
  static constexpr FocusedTouch kFocusedTouch = FocusedTouch::Whole;
  long FilterKey(long key) const;
  void ShowForEditing();
  void ShowFormatted();
  void Show(const std::string& text);
  void TextChanged();

  int wholeDigits_ = 9;
  std::string shown_;  // the last text that held a number that fits
};

}  // namespace vistel

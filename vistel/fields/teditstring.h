// TEditString: the single-line text entry field.
//
// A field length (the characters typing can put in, and the width GetData
// pads to), a key filter by picture ("@N" digits only, "@A" no digits, "@!"
// upper case), the focus hooks and Enter as Tab of EntryField. The value is
// read back trimmed and padded to the field length.
#pragma once

#include "vistel/fields/entryfield.h"

#include <optional>
#include <string>

namespace vistel {

class TEditString : public EntryField<TEditString, std::string> {
 public:
  TEditString(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
              gui::PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "TEditString"; }

  std::string Picture;
  // Characters; 0 or less: no fixed length (typing is not limited and
  // GetData gives the text trimmed, unpadded).
  int Length = 30;

  // Left-aligned, the edit length from Length, the focus hooks; starts empty.
  bool Create() override;
  void SetPicture(const std::string& picture) { Picture = picture; }
  // Shows the value as it is; a length given changes the field length for
  // good (also the characters typing can put in). Runs no hook.
  void SetData(const std::string& value = "", std::optional<int> length = std::nullopt);
  // The control's text trimmed and padded (or cut) to Length.
  std::string GetData();
  // The control's text as typed, blanks kept, cut to Length when there is
  // one: for a value whose blanks count (a password).
  std::string Typed();

 protected:
  std::string Buffer;

 private:
  friend class EntryField<TEditString, std::string>;
  // A touch in the focused field places the caret, a double touch marks a
  // word, as in any edit.
  static constexpr FocusedTouch kFocusedTouch = FocusedTouch::Caret;
  long FilterKey(long key) const;
  void ShowForEditing();
  void ShowFormatted();
  void ApplyLength();
};

}  // namespace vistel

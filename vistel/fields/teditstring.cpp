/*
 * Carries a text between Buffer and the control, which shows it without trailing blanks for
 * editing and through Picture otherwise. GetData refreshes Buffer from the control, while Typed
 * leaves Buffer alone.
 */
#include "vistel/fields/teditstring.h"

#include "didizev/decimal.h"
#include "didizev/text.h"
#include "vistel/fields/fieldrules.h"

namespace vistel {

namespace {
// What the edit takes when the field has no fixed length.
constexpr int kUnlimited = 32767;
}  // namespace

TEditString::TEditString(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                         gui::PresParams pp, bool visible)
    : EntryField(parent, owner, pos, size, std::move(pp), visible) {}

bool TEditString::Create() {
  SetAlign(1);
  ApplyLength();
  // Length and hooks are set up before the control exists; the first text follows once it does.
  WireFocus();
  if (!gui::Sle::Create()) return false;
  SetData();
  return true;
}

void TEditString::ApplyLength() { SetBufferLength(Length > 0 ? Length : kUnlimited); }

void TEditString::SetData(const std::string& value, std::optional<int> length) {
  // Without a length, or with the same one, the edit length is left as it is.
  if (length && *length != Length) {
    Length = *length;
    ApplyLength();
  }
  Buffer = value;
  gui::Sle::SetData(Buffer);
}

std::string TEditString::GetData() {
  const std::string text = didizev::AllTrim(gui::Sle::GetData());
  // With Length 5, " ab " is trimmed to "ab" and stored as "ab" and three blanks.
  Buffer = Length > 0 ? didizev::PadR(text, Length) : text;
  return Buffer;
}

std::string TEditString::Typed() {
  const std::string text = gui::Sle::GetData();
  return Length > 0 ? didizev::Left(text, Length) : text;
}

long TEditString::FilterKey(long key) const { return TextKeyFilter(Picture, key); }

void TEditString::ShowForEditing() {
  // Padding left in would fill the edit length, leaving no room to type at the end.
  const std::string text = didizev::RTrim(Buffer);
  gui::Sle::SetData(text);
  // The end mark is one past the last character: "abc" is marked from 1 to 4.
  SetMarked(1, static_cast<int>(didizev::Len(text)) + 1);
}

void TEditString::ShowFormatted() { gui::Sle::SetData(didizev::Transform(Buffer, Picture)); }

}  // namespace vistel

// What the text and the number entry fields share: the highlight while the
// field has the focus, the focus hooks and their order, and the end of the
// key handling.
//
// Focus in: When(value, field) is asked; only when it agrees do OnFocusIn,
// the highlight colour and the editing form of the value follow, all of it
// marked so that the first key typed replaces it, by a touch as by Tab.
// Focus out: the value is taken, the colour and the formatted form are put
// back, shown from its start, then Valid(value, field) is asked; it agreeing
// runs OnFocusOut, refusing gives the focus back to the field.
//
// Keys: the field's filter decides first (typed keys and keys posted by the
// on-screen keypads alike); a key it lets through goes to the caller's hook
// (the window's KeyBoard member) and then to the edit, Enter as Tab so the
// focus moves on to the next control.
#pragma once

#include "platform/gui/app.h"
#include "platform/gui/edit.h"
#include "platform/gui/keys.h"
#include "vistel/fields/touchfocus.h"

#include <QLineEdit>
#include <functional>
#include <utility>

namespace vistel {

// Colour numbers of a field with and without the focus.
inline constexpr long kClrFocused = 7;
inline constexpr long kClrEntryField = -47;

// Self is the field class (it gives GetData, FilterKey, ShowForEditing,
// ShowFormatted and kFocusedTouch), T the type of its value.
template <class Self, class T>
class EntryField : public gui::Sle {
 public:
  using gui::Sle::Sle;
  // The focus changes that destroying the window causes must not reach a
  // field that is half gone.
  ~EntryField() override {
    SetInputFocus = nullptr;
    KillInputFocus = nullptr;
  }

  std::function<void(Self&)> OnFocusIn;
  std::function<void(Self&)> OnFocusOut;
  std::function<bool(const T& value, Self&)> When;
  std::function<bool(const T& value, Self&)> Valid;
  long ClrSelected = kClrFocused;
  long ClrUnSelected = kClrEntryField;

  // Run when the control gains the input focus.
  void FocusIn() {
    focused_ = true;
    const T value = self().GetData();
    if (When && !When(value, self())) return;
    if (OnFocusIn) OnFocusIn(self());
    SetColorBg(ClrSelected);
    self().ShowForEditing();
  }

  // Run when the control loses the input focus.
  void FocusOut() {
    // A loss without a gain: the focus only passed through on its way back
    // to a field whose Valid refused.
    if (!focused_) return;
    focused_ = false;
    self().GetData();
    SetColorBg(ClrUnSelected);
    self().ShowFormatted();
    // Typing left the caret at the end: a field without the focus shows its
    // text from the start.
    if (auto* e = qobject_cast<QLineEdit*>(Widget())) e->setCursorPosition(0);
    const T value = self().GetData();
    if (!Valid || Valid(value, self())) {
      if (OnFocusOut) OnFocusOut(self());
    } else if (Widget() && Widget()->isVisible()) {
      gui::SetAppFocus(this);
    }
  }

  // The current selection of the control, 1-based, end not included; equal
  // positions for a caret.
  std::pair<int, int> QueryMarked() const {
    auto* e = qobject_cast<QLineEdit*>(Widget());
    if (!e) return {1, 1};
    if (!e->hasSelectedText()) return {e->cursorPosition() + 1, e->cursorPosition() + 1};
    return {e->selectionStart() + 1, e->selectionEnd() + 1};
  }

  bool HasInputFocus() const { return Widget() && Widget()->hasFocus(); }

 protected:
  // The edit keeps what focus-in marked through the touch that gave it the
  // focus; a touch in the focused field does what Self::kFocusedTouch says
  // (touchfocus.h).
  QWidget* MakeWidget(QWidget* parentClient) override {
    QWidget* edit = gui::Sle::MakeWidget(parentClient);
    KeepMarkOnTouchFocus(edit, Self::kFocusedTouch);
    return edit;
  }

  // Part of Create: the focus callbacks of the window run the hooks.
  void WireFocus() {
    SetInputFocus = [this] { FocusIn(); };
    KillInputFocus = [this] { FocusOut(); };
  }

  bool HandleKey(long key) override {
    const long code = self().FilterKey(key);
    if (code > 0) {
      if (KeyBoard) KeyBoard(code);
      BaseKey(code == gui::Key::Enter ? gui::Key::Tab : code);
    }
    return true;
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  bool focused_ = false;
};

}  // namespace vistel

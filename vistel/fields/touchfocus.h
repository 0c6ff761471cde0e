// The touch that gives a text or number field the focus, and the touches in
// a field that has it.
//
// The field's focus-in marks its whole text so that the first key typed
// replaces it, whether the focus came by Tab, a function key or a finger.
// The press that gave the focus would then put the caret where the finger
// is and drop that mark; here it keeps the mark instead, and the finger
// sliding while it is down marks nothing. So does the second touch of a
// double touch whose first gave the focus. A field whose focus-in marked
// nothing is touched as any edit is.
//
// A touch in a text field that already has the focus is the edit's own: it
// places the caret, and a double touch marks a word. In a number field every
// touch marks the whole amount again, wherever the finger lands: an amount
// is typed whole, never into the middle of its digits.
#pragma once

class QWidget;

namespace vistel {

// What a touch in a field that has the focus does.
enum class FocusedTouch { Caret, Whole };

// Puts the rule on a field's edit. Called before the window's own handling
// of the edit's events is put on it, so that handling still sees every
// press: the edit's filters run the last put on first.
void KeepMarkOnTouchFocus(QWidget* edit, FocusedTouch focusedTouch);

}  // namespace vistel

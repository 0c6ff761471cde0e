// The boxes through which the fiscal code talks to the user: the system's
// message box (kinds 150 information, 151 warning, 152 error), its question
// box with two buttons, the alert box, and the plain box of the runtime in
// which drivers show their own notices (not logged).
//
// The first three are the system's boxes of the component library; while a
// window-layer Answerer is installed (gui/msgbox.h) they go to it instead, so
// tests answer and record them without a window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gui {
class Window;
}

namespace brimvel {

inline constexpr int kBoxInfo = 150;
inline constexpr int kBoxWarning = 151;
inline constexpr int kBoxError = 152;

// Titles of the message box by kind; any other kind shows as 150.
inline constexpr const char* kTitleInfo = "Obaveštenje";
inline constexpr const char* kTitleWarning = "Upozorenje";
inline constexpr const char* kTitleError = "Greška";
inline constexpr const char* kTitleQuestion = "Upitnik";

void MYMSGBOX(gui::Window* parent, int kind, const std::string& text);
// 1 or 2 for the button chosen, 0 when closed otherwise (Esc).
int MYMSGALERT(gui::Window* parent, const std::string& text, const std::vector<std::string>& buttons);
// The number of the button chosen (from 1), 0 without a choice.
int ALERTBOX(gui::Window* parent, const std::string& title, const std::string& text,
             const std::vector<std::string>& buttons, long sysIcon = 12);
// A text, a title and "Ok".
void PlainBox(const std::string& text, const std::string& title = {});

// While one lives, the notices of the fiscal code (MYMSGBOX and the drivers'
// plain boxes) are gathered in the order they come instead of shown, so that
// one payment tells the waiter what it met in one box rather than in a row of
// boxes each waiting for a touch. A question (MYMSGALERT, ALERTBOX) first
// shows what was gathered so far. When it ends, what was gathered shows as
// one message box over `parent`, the texts apart by an empty line, of the
// gravest kind among them (a plain box counts as a warning).
class OneBox {
 public:
  explicit OneBox(gui::Window* parent);
  ~OneBox();
  OneBox(const OneBox&) = delete;
  OneBox& operator=(const OneBox&) = delete;

  // A notice of the caller's own, after those gathered so far.
  void Add(const std::string& text, int kind = kBoxInfo);
  // Shows what was gathered so far; the gathering goes on.
  void Show();

 private:
  gui::Window* parent_;
  OneBox* outer_;
  std::vector<std::string> texts_;
  int kind_ = kBoxInfo;
};

// Shows what was gathered and held so far, as a question does first: a
// dialog that asks the cashier to choose comes after what led to it.
void ShowGatheredNotices();

// While one lives (one payment or one settling with the device), a notice
// about something the device keeps reporting on every reply (a roll out of
// paper) is told once: the first is held and shown just before the next box
// of the fiscal code, or when the scope ends, and later ones about the same
// subject are dropped. A question that tells the subject itself (the wait for
// paper) says so with Telling first: a notice held about it is dropped, and
// later ones too. An inner scope joins the outer one.
class TellOnce {
 public:
  TellOnce();
  ~TellOnce();
  TellOnce(const TellOnce&) = delete;
  TellOnce& operator=(const TellOnce&) = delete;

  // The caller tells `subject` itself, now.
  static void Telling(std::string_view subject);

 private:
  bool owner_;
};

// A plain box about `subject`: told once while a TellOnce lives, else at once.
void PlainBoxAbout(std::string_view subject, const std::string& text, const std::string& title = {});

}  // namespace brimvel

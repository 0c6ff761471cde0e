/*
 * Shows message boxes and questions, and cuts down how many of them the user meets. A living
 * OneBox collects the texts of notices and shows them as one box; a living TellOnce lets each
 * subject be told once and holds its notice back until another box comes or it ends itself. Both
 * keep their state in function statics shared by all callers, so everything here must run on the
 * GUI thread. Questions first release what was held and gathered. With an answerer set, boxes go
 * to gui::AskBox, otherwise to the vistel dialogs.
 */
#include "brimvel/fiscal/boxes.h"

#include "platform/gui/msgbox.h"
#include "vistel/dialogs/alertbox.h"
#include "vistel/dialogs/msgbox.h"

#include <algorithm>
#include <utility>

namespace brimvel {

namespace {

// The innermost gathering (GUI thread only).
OneBox*& Gathering() {
  static OneBox* current = nullptr;
  return current;
}

// What the TellOnce that lives has told and holds (GUI thread only).
struct Tellings {
  bool active = false;
  // Subjects stay here after their notice has been shown, so a later notice about them is still
  // dropped.
  std::vector<std::string> told;
  struct Notice {
    std::string subject, text, title;
  };
  std::vector<Notice> held;
};

Tellings& Told() {
  static Tellings t;
  return t;
}

bool WasTold(std::string_view subject) {
  const auto& told = Told().told;
  return std::find(told.begin(), told.end(), subject) != told.end();
}

void ShowPlain(const std::string& text, const std::string& title) {
  // A gathered notice counts as a warning and loses its title.
  if (Gathering()) return Gathering()->Add(text, kBoxWarning);
  vistel::PLAINBOX(text, title);
}

// A box shows only after the notices held before it.
void ShowHeld() {
  // The list is emptied before the first box shows, so a call made while that box is open finds
  // nothing to show twice.
  for (const Tellings::Notice& n : std::exchange(Told().held, {})) ShowPlain(n.text, n.title);
}

// A question is not asked before what led to it has been told.
void ShowGathered() {
  ShowHeld();
  if (Gathering()) Gathering()->Show();
}

}  // namespace

void ShowGatheredNotices() { ShowGathered(); }

// Remembers the gathering around it, so gatherings form a stack and must end in reverse order.
OneBox::OneBox(gui::Window* parent) : parent_(parent), outer_(Gathering()) { Gathering() = this; }

OneBox::~OneBox() {
  // Runs while this gathering is still the current one, so the held notices join its text. Show
  // comes after the outer one is back.
  ShowHeld();  // met while gathering
  Gathering() = outer_;
  Show();
}

void OneBox::Add(const std::string& text, int kind) {
  texts_.push_back(text);
  // The highest kind number among the texts decides the kind of the joint box.
  kind_ = std::max(kind_, kind);
}

// Joins the texts with a blank line between them: "A" and "B" become "A\r\n\r\nB". Text and kind
// are reset before the box shows, so later texts start a new box. Inside an outer gathering the
// result is added there as one text.
void OneBox::Show() {
  ShowHeld();
  if (texts_.empty()) return;
  std::string text;
  for (const std::string& t : texts_) text += (text.empty() ? "" : "\r\n\r\n") + t;
  texts_.clear();
  const int kind = std::exchange(kind_, kBoxInfo);
  // While this gathering lives, its own box must not be gathered again.
  OneBox* const current = std::exchange(Gathering(), outer_);
  MYMSGBOX(parent_, kind, text);
  Gathering() = current;
}

void MYMSGBOX(gui::Window* parent, int kind, const std::string& text) {
  ShowHeld();
  // While gathering, the parent given here is dropped; the joint box uses the parent of its
  // OneBox.
  if (Gathering()) return Gathering()->Add(text, kind == kBoxWarning || kind == kBoxError ? kind : kBoxInfo);
  if (!gui::CurrentAnswerer()) return vistel::MYMSGBOX(parent, kind, text);
  gui::BoxRequest r;
  switch (kind) {
    case kBoxWarning:
      r.kind = gui::BoxKind::Warning;
      r.title = kTitleWarning;
      break;
    case kBoxError:
      r.kind = gui::BoxKind::Error;
      r.title = kTitleError;
      break;
    default:
      r.kind = gui::BoxKind::Information;
      r.title = kTitleInfo;
  }
  r.text = text;
  r.owner = parent;
  gui::AskBox(r);
}

int MYMSGALERT(gui::Window* parent, const std::string& text, const std::vector<std::string>& buttons) {
  ShowGathered();
  if (!gui::CurrentAnswerer()) return vistel::MYMSGALERT(parent, text, buttons);
  const int answer = gui::AskBox({gui::BoxKind::Question, kTitleQuestion, text, buttons, parent});
  // An answer other than the first or second button counts as 0, no choice.
  return answer == 1 || answer == 2 ? answer : 0;
}

int ALERTBOX(gui::Window* parent, const std::string& title, const std::string& text,
             const std::vector<std::string>& buttons, long sysIcon) {
  ShowGathered();
  if (!gui::CurrentAnswerer()) return vistel::ALERTBOX(parent, title, text, buttons, sysIcon);
  const gui::BoxKind kind = sysIcon == 12 ? gui::BoxKind::Question : gui::BoxKind::Warning;
  return gui::AskBox({kind, title, text, buttons, parent});
}

void PlainBox(const std::string& text, const std::string& title) {
  ShowHeld();
  ShowPlain(text, title);
}

// Only the outermost one starts a fresh state and clears it at its end; one made inside it shares
// the same subjects.
TellOnce::TellOnce() : owner_(!Told().active) {
  if (owner_) Told() = Tellings{true, {}, {}};
}

TellOnce::~TellOnce() {
  if (!owner_) return;
  ShowHeld();
  Told() = Tellings{};
}

// For a subject that is told in some other way: its held notice is dropped and later ones stay
// silent.
void TellOnce::Telling(std::string_view subject) {
  if (!Told().active) return;
  auto& held = Told().held;
  held.erase(std::remove_if(held.begin(), held.end(), [&](const auto& n) { return n.subject == subject; }), held.end());
  if (!WasTold(subject)) Told().told.emplace_back(subject);
}

// The first notice about a subject wins, and later ones are dropped even if their text differs.
// Without a living TellOnce the box shows at once.
void PlainBoxAbout(std::string_view subject, const std::string& text, const std::string& title) {
  if (!Told().active) return PlainBox(text, title);
  if (WasTold(subject)) return;
  Told().told.emplace_back(subject);
  Told().held.push_back({std::string(subject), text, title});
}

}  // namespace brimvel

#include "brimvel/fiscal/boxes.h"

#include "platform/gui/msgbox.h"

namespace brimvel {

void MYMSGBOX(gui::Window* parent, int kind, const std::string& text) {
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
  const int answer = gui::AskBox({gui::BoxKind::Question, kTitleQuestion, text, buttons, parent});
  return answer == 1 || answer == 2 ? answer : 0;
}

int ALERTBOX(gui::Window* parent, const std::string& title, const std::string& text,
             const std::vector<std::string>& buttons, long sysIcon) {
  const gui::BoxKind kind = sysIcon == 12 ? gui::BoxKind::Question : gui::BoxKind::Warning;
  return gui::AskBox({kind, title, text, buttons, parent});
}

void PlainBox(const std::string& text, const std::string& title) { gui::MsgBox(text, title); }

}  // namespace brimvel

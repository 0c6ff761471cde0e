/*
 * Puts questions to the user as modal message boxes, unless an installed answerer takes them
 * first. ScriptedAnswerer installs itself on construction, records each request and takes its
 * replies from the front of its queues, and puts the former answerer back on destruction.
 */
#include "platform/gui/msgbox.h"

#include "platform/gui/app.h"
#include "platform/gui/caption.h"
#include "platform/gui/window.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace gui {

namespace {

// Not owned: whoever installs an answerer must remove it before it dies.
Answerer* g_answerer = nullptr;

QMessageBox::Icon IconOf(BoxKind kind) {
  switch (kind) {
    case BoxKind::Warning: return QMessageBox::Warning;
    case BoxKind::Error: return QMessageBox::Critical;
    case BoxKind::Question: return QMessageBox::Question;
    case BoxKind::Information: break;
  }
  return QMessageBox::Information;
}

}  // namespace

void SetAnswerer(Answerer* answerer) { g_answerer = answerer; }
Answerer* CurrentAnswerer() { return g_answerer; }

int AskBox(const BoxRequest& request) {
  if (g_answerer) return g_answerer->Answer(request);
  // A request without an owner falls back to the application window; if that is null too, the box
  // has no parent.
  Window* owner = request.owner ? request.owner : SetAppWindow();
  QMessageBox box(IconOf(request.kind), QString::fromStdString(request.title),
                  QString::fromStdString(request.text), QMessageBox::NoButton,
                  owner ? owner->Widget() : nullptr);
  std::vector<QAbstractButton*> buttons;
  const std::vector<std::string> captions =
      request.buttons.empty() ? std::vector<std::string>{"Ok"} : request.buttons;
  for (const auto& c : captions) {
    // All buttons get the same role, so the choice is told by comparing pointers below: the second
    // caption gives 2.
    QPushButton* b = box.addButton(QString::fromStdString(ToQtCaption(c)), QMessageBox::AcceptRole);
    b->setMinimumSize(Pixel(kTouchButton.width), Pixel(kTouchButton.height));
    buttons.push_back(b);
  }
  box.exec();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return static_cast<int>(i) + 1;
  return 0;
}

void MsgBox(const std::string& text, const std::string& title) {
  AskBox(BoxRequest{BoxKind::Information, title, text, {}, nullptr});
}

// The former answerer is read before this one replaces it, so nested ones must end in reverse
// order.
ScriptedAnswerer::ScriptedAnswerer() : previous_(CurrentAnswerer()) { SetAnswerer(this); }
ScriptedAnswerer::~ScriptedAnswerer() { SetAnswerer(previous_); }

int ScriptedAnswerer::Answer(const BoxRequest& request) {
  boxes.push_back(request);
  // The request is already recorded here, even when no answer is left.
  if (answers.empty()) return 0;
  const int a = answers.front();
  answers.pop_front();
  return a;
}

std::optional<std::string> ScriptedAnswerer::ChooseFile(const FileRequest& request) {
  fileRequests.push_back(request);
  // An empty queue and a queued nullopt both read as cancelled.
  if (files.empty()) return std::nullopt;
  auto f = files.front();
  files.pop_front();
  return f;
}

std::optional<std::string> ScriptedAnswerer::ChoosePrinter() {
  ++printerRequests;
  if (printers.empty()) return std::nullopt;
  auto p = printers.front();
  printers.pop_front();
  return p;
}

}  // namespace gui

// The questions the program puts to the user through the platform, behind
// one interface that tests can answer: message boxes and questions, the
// choice of a file and the choice of a printer.
//
// With no Answerer installed the real dialogs are shown. A test installs a
// ScriptedAnswerer (it installs itself for its lifetime): every request is
// written down, and answered from its queue without any window. The system's
// own message-box windows consult CurrentAnswerer() the same way.
// The real boxes' buttons are at least kTouchButton in size, for a finger.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gui {

class Window;

enum class BoxKind { Information, Warning, Error, Question };

struct BoxRequest {
  BoxKind kind = BoxKind::Information;
  std::string title;
  std::string text;
  std::vector<std::string> buttons;  // captions, left to right; empty: "Ok"
  Window* owner = nullptr;
};

struct FileRequest {
  std::string title;
  std::vector<std::pair<std::string, std::string>> filters;  // {name, "*.bmp"}
  std::string start;  // folder or file name to start in
  bool save = false;
};

class Answerer {
 public:
  virtual ~Answerer() = default;
  // The number of the button chosen (from 1), 0 when closed without one.
  virtual int Answer(const BoxRequest& request) = 0;
  // A path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseFile(const FileRequest& request) = 0;
  // A printer name ("" the default printer), or nothing when cancelled.
  virtual std::optional<std::string> ChoosePrinter() = 0;
};

void SetAnswerer(Answerer* answerer);
Answerer* CurrentAnswerer();

// Shows a box (or asks the answerer) and returns the button number.
int AskBox(const BoxRequest& request);
// The plain box: a text, a title and "Ok".
void MsgBox(const std::string& text, const std::string& title = {});

// Answers from queues and writes every request down. Installed while it lives.
class ScriptedAnswerer : public Answerer {
 public:
  ScriptedAnswerer();
  ~ScriptedAnswerer() override;

  std::deque<int> answers;  // an empty queue answers 0
  std::deque<std::optional<std::string>> files;
  std::deque<std::optional<std::string>> printers;

  std::vector<BoxRequest> boxes;
  std::vector<FileRequest> fileRequests;
  int printerRequests = 0;

  int Answer(const BoxRequest& request) override;
  std::optional<std::string> ChooseFile(const FileRequest& request) override;
  std::optional<std::string> ChoosePrinter() override;

 private:
  Answerer* previous_;
};

}  // namespace gui

// Text entry: the single-line edit (Sle) and the multi-line edit (Mle).
//
// Both hold text as UTF-8. Positions and lengths count characters, not bytes.
// A text the program puts in a single-line edit without the focus (a form
// filling its fields as it opens) is shown from its start.
// SetMarked selects from a 1-based start up to, not including, an end.
#pragma once

#include "platform/gui/window.h"

#include <functional>
#include <string>

namespace gui {

class Sle : public Window {
 public:
  Sle(Window* parent, Window* owner, Point pos, Size size, PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "Sle"; }

  void SetData(const std::string& text);
  std::string GetData() const;
  // The most characters typing can put in.
  void SetBufferLength(int length);
  int BufferLength() const { return bufferLength_; }
  void SetEditable(bool on);
  // Shows what is typed as bullets (passwords).
  void SetUnReadable(bool on);
  // 1 left, 2 right, 3 centred.
  void SetAlign(int align);
  void SetMarked(int start, int end);

  // Runs after every change of the text by the user.
  std::function<void()> Changed;

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  void AfterCreate() override { Apply(); }
  bool TakesFocus() const override { return true; }

 private:
  void Apply();
  // Keeps what was typed, changes one setting and puts all back on the widget.
  template <class T>
  void Change(T& setting, T value) {
    text_ = GetData();
    setting = value;
    Apply();
  }
  std::string text_;
  int bufferLength_ = 32767;
  bool editable_ = true;
  bool unReadable_ = false;
  int align_ = 1;
};

class Mle : public Window {
 public:
  Mle(Window* parent, Window* owner, Point pos, Size size, PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "Mle"; }

  void SetData(const std::string& text);
  std::string GetData() const;
  void SetEditable(bool on);
  void SetWordWrap(bool on);
  void SetHorizScroll(bool on);
  // Scrolls so that the character at a 0-based position is in view.
  void SetFirstChar(int position);

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  void AfterCreate() override { Apply(); }
  bool TakesFocus() const override { return true; }

 private:
  void Apply();
  template <class T>
  void Change(T& setting, T value) {
    text_ = GetData();
    setting = value;
    Apply();
  }
  std::string text_;
  bool editable_ = true;
  bool wordWrap_ = true;
  bool horizScroll_ = false;
};

}  // namespace gui

#include "platform/gui/edit.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace gui {

namespace {

// A field shows the program's text from its start (Sle::Apply); once it takes
// the focus without its text marked, the caret goes where the text ends, as
// it stood before, so that typing goes on there. A touch then puts it where
// the finger is.
class CaretToEnd : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* e = qobject_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusIn && e && !e->hasSelectedText()) e->end(false);
    return false;
  }
};

}  // namespace

// ---- Sle ----

Sle::Sle(Window* parent, Window* owner, Point pos, Size size, PresParams pp, bool visible)
    : Window(parent, owner, pos, size, std::move(pp), visible) {}

QWidget* Sle::MakeWidget(QWidget* parentClient) {
  auto* e = new QLineEdit(parentClient);
  e->installEventFilter(new CaretToEnd(e));
  QObject::connect(e, &QLineEdit::textEdited, e, [this, e] {
    if (Window::Of(e) == this && Changed) Changed();
  });
  return e;
}

void Sle::Apply() {
  auto* e = qobject_cast<QLineEdit*>(Widget());
  if (!e) return;
  e->setReadOnly(!editable_);
  e->setEchoMode(unReadable_ ? QLineEdit::Password : QLineEdit::Normal);
  e->setAlignment((align_ == 2 ? Qt::AlignRight : align_ == 3 ? Qt::AlignHCenter : Qt::AlignLeft) |
                  Qt::AlignVCenter);
  // A text the program puts in is shown whole, as the system's fields do;
  // only typing is limited to the buffer length.
  const QString text = QString::fromStdString(text_);
  e->setMaxLength(std::max(bufferLength_, static_cast<int>(text.size())));
  if (e->text() == text) return;
  e->setText(text);
  // setText leaves the caret, and so the view, at the end: a field the user
  // is not typing in shows the text the program put in from its start.
  if (!e->hasFocus()) e->setCursorPosition(0);
}

void Sle::SetData(const std::string& text) {
  text_ = text;
  Apply();
}

std::string Sle::GetData() const {
  if (auto* e = qobject_cast<QLineEdit*>(Widget())) return e->text().toStdString();
  return text_;
}

void Sle::SetBufferLength(int length) { Change(bufferLength_, std::max(length, 0)); }
void Sle::SetEditable(bool on) { Change(editable_, on); }
void Sle::SetUnReadable(bool on) { Change(unReadable_, on); }
void Sle::SetAlign(int align) { Change(align_, align); }

void Sle::SetMarked(int start, int end) {
  if (auto* e = qobject_cast<QLineEdit*>(Widget())) e->setSelection(start - 1, end - start);
}

// ---- Mle ----

Mle::Mle(Window* parent, Window* owner, Point pos, Size size, PresParams pp, bool visible)
    : Window(parent, owner, pos, size, std::move(pp), visible) {}

QWidget* Mle::MakeWidget(QWidget* parentClient) { return new QPlainTextEdit(parentClient); }

void Mle::Apply() {
  auto* e = qobject_cast<QPlainTextEdit*>(Widget());
  if (!e) return;
  e->setReadOnly(!editable_);
  e->setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  e->setHorizontalScrollBarPolicy(horizScroll_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  const QString text = QString::fromStdString(text_);
  if (e->toPlainText() != text) e->setPlainText(text);
}

void Mle::SetData(const std::string& text) {
  text_ = text;
  Apply();
}

std::string Mle::GetData() const {
  if (auto* e = qobject_cast<QPlainTextEdit*>(Widget())) return e->toPlainText().toStdString();
  return text_;
}

void Mle::SetEditable(bool on) { Change(editable_, on); }
void Mle::SetWordWrap(bool on) { Change(wordWrap_, on); }
void Mle::SetHorizScroll(bool on) { Change(horizScroll_, on); }

void Mle::SetFirstChar(int position) {
  auto* e = qobject_cast<QPlainTextEdit*>(Widget());
  if (!e) return;
  QTextCursor c = e->textCursor();
  c.setPosition(std::clamp(position, 0, static_cast<int>(e->document()->characterCount() - 1)));
  e->setTextCursor(c);
  e->ensureCursorVisible();
}

}  // namespace gui

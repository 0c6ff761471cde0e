// A box's long text, the whole box: the message box, the question box and
// the alert box made with the text, grown, centred, shown on the (offscreen)
// screen and painted once, and destroyed, for a word of 100,000 and 400,000
// characters and for as many characters of seven-letter words, as a device's
// text or a reason the server gave may be. Such a text is taller than the
// screen, and the box shows it in a field that scrolls. A device's or the
// server's text is new each time, so every round shows a text the process
// has never shown, and each repetition is one round: the first showing in
// the process is timed too, and nothing measured for an earlier box is found
// kept. Beside each runs its floor in the same round: a plain Qt program
// cutting the same text into lines of the same width in the same font and
// showing them in a scrolling text field of a window as large, painted once.
// Both grow linearly with the text, so their ratio stays about the same from
// 100,000 to 400,000 characters.
#include "bench/rounds.h"
#include "platform/gui/app.h"
#include "platform/gui/textcache.h"
#include "didizev/gui_placement.h"
#include "vistel/dialogs/alertbox.h"
#include "vistel/dialogs/msgbox.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <random>
#include <string>

namespace {

enum class Shape { Word, Words };
enum class Box { Message, Question, Alert };

// Letters of the till's texts, the Serbian ones among them, drawn anew for
// every text of the run: no two texts, and no two of their lines, alike.
std::string Text(Shape shape, long chars) {
  static const std::u32string letters = U"abcdefghijklmnopqrstuvwxyzšđčćžABCDEFGHIJ0123456789";
  static std::mt19937 draw(110);
  std::uniform_int_distribution<size_t> letter(0, letters.size() - 1);
  std::u32string text;
  for (long i = 0; i < chars; ++i) text += shape == Shape::Words && i % 8 == 7 ? U' ' : letters[letter(draw)];
  return QString::fromStdU32String(text).toStdString();
}

// On the screen and painted once, as the user first sees it.
void Shown(QWidget* window) {
  window->show();
  gui::ProcessEvents();
  window->repaint();
}

// The widgets a destroyed window leaves to be deleted go within the round.
void Gone() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

template <class MsgBox>
void ShowMsgBox(const std::string& text) {
  MsgBox box(gui::AppDesktop(), nullptr);
  box.Txt->SetCaption(text);
  box.Create();
  didizev::CENTERTOPARENT(box);
  Shown(box.Widget());
  box.Destroy();
  Gone();
}

void ShowBox(Box box, const std::string& text) {
  if (box == Box::Message) return ShowMsgBox<vistel::TMsgBox>(text);
  if (box == Box::Question) return ShowMsgBox<vistel::TMsgAlert>(text);
  vistel::TAlert alert;
  alert.cText = text;
  alert.aCaption = {"Da", "Ne"};
  alert.Create();
  Shown(alert.Widget());
  alert.Destroy();
  Gone();
}

// The least a plain program does: the text cut into lines as wide as the
// screen, character by character in the box's font, and shown in a scrolling
// field of a window. (Qt's own breaking of the whole text as one paragraph,
// QTextLayout, takes seconds for a word of 400,000 characters: no floor.)
void ShowWithQt(const QString& text, const QFont& font, gui::Size screen) {
  const QFontMetricsF metrics(font);
  const double width = screen.width - 200;
  QString lines;
  lines.reserve(text.size() + text.size() / 32);
  double x = 0;
  for (const QChar c : text) {
    const double w = metrics.horizontalAdvance(c);
    if (x > 0 && x + w > width) {
      lines.append(u'\n');
      x = 0;
    }
    lines.append(c);
    x += w;
  }
  QWidget window;
  window.resize(static_cast<int>(screen.width), static_cast<int>(screen.height));
  auto* field = new QPlainTextEdit(&window);
  field->setFont(font);
  field->setReadOnly(true);
  field->setGeometry(0, 0, window.width(), window.height() - 60);
  field->setPlainText(lines);
  Shown(&window);
}

void BoxText(benchmark::State& state, Box box, Shape shape) {
  const QFont font = gui::FontOf(box == Box::Alert ? "10.MS Sans Serif Bold" : "12.MS Sans Serif").font;
  const gui::Size screen = gui::AppDesktop()->ClientSize();
  bench::Rounds rounds(state);
  for (auto _ : state) {
    // Drawn outside the timing: the round times the box and its floor only.
    const std::string text = Text(shape, state.range(0));
    const QString qtext = QString::fromStdString(text);
    rounds.Round([&] { ShowBox(box, text); }, [&] { ShowWithQt(qtext, font, screen); });
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(BoxText, MessageWord, Box::Message, Shape::Word)
    ->Arg(100000)
    ->Arg(400000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoxText, MessageWords, Box::Message, Shape::Words)
    ->Arg(100000)
    ->Arg(400000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoxText, QuestionWord, Box::Question, Shape::Word)
    ->Arg(100000)
    ->Arg(400000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoxText, QuestionWords, Box::Question, Shape::Words)
    ->Arg(100000)
    ->Arg(400000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoxText, AlertWord, Box::Alert, Shape::Word)
    ->Arg(100000)
    ->Arg(400000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoxText, AlertWords, Box::Alert, Shape::Words)
    ->Arg(100000)
    ->Arg(400000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

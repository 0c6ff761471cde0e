// A box's long text: the message box and the alert box laid out (made,
// their text broken into lines as wide as the screen allows, measured, the
// box grown, and destroyed) for a word of 100,000 and 400,000 characters and
// for as many characters of seven-letter words, as a device's text or a
// reason the server gave may be. Beside each runs its floor in the same
// round: a plain Qt program breaking the same text into lines of the same
// width in the same font (QTextLayout). Both grow linearly with the text, so
// their ratio stays the same from 100,000 to 400,000 characters.
#include "bench/rounds.h"
#include "platform/gui/app.h"
#include "platform/gui/textcache.h"
#include "vistel/dialogs/alertbox.h"
#include "vistel/dialogs/msgbox.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <string>

namespace {

enum class Shape { Word, Words };
enum class Box { Message, Alert };

// Letters of the till's texts, the Serbian ones among them.
std::string Text(Shape shape, long chars) {
  static const std::u32string letters = U"abcdefghijklmnopqrstuvwxyzšđčćžABCDEFGHIJ0123456789";
  std::u32string text;
  for (long i = 0; i < chars; ++i)
    text += shape == Shape::Words && i % 8 == 7 ? U' ' : letters[static_cast<size_t>(i) % letters.size()];
  return QString::fromStdU32String(text).toStdString();
}

void LayOutBox(Box box, const std::string& text) {
  if (box == Box::Message) {
    vistel::TMsgBox msg(gui::AppDesktop(), nullptr);
    msg.Txt->SetCaption(text);
    msg.Create();
    msg.Destroy();
  } else {
    vistel::TAlert alert;
    alert.cText = text;
    alert.aCaption = {"Da", "Ne"};
    alert.Create();
    alert.Destroy();
  }
}

// The least a plain program does: the text broken into lines as wide as the
// screen, in the box's font.
void BreakWithQt(const QString& text, const QFont& font, double width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    ++lines;
  }
  layout.endLayout();
  benchmark::DoNotOptimize(lines);
}

void BoxText(benchmark::State& state, Box box, Shape shape) {
  const std::string text = Text(shape, state.range(0));
  const QString qtext = QString::fromStdString(text);
  const QFont font = gui::FontOf(box == Box::Message ? "12.MS Sans Serif" : "10.MS Sans Serif Bold").font;
  const double width = gui::AppDesktop()->ClientSize().width - 200;
  bench::Rounds rounds(state);
  for (auto _ : state) rounds.Round([&] { LayOutBox(box, text); }, [&] { BreakWithQt(qtext, font, width); });
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(BoxText, MessageWord, Box::Message, Shape::Word)
    ->Arg(100000)
    ->Arg(400000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoxText, MessageWords, Box::Message, Shape::Words)
    ->Arg(100000)
    ->Arg(400000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoxText, AlertWord, Box::Alert, Shape::Word)
    ->Arg(100000)
    ->Arg(400000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoxText, AlertWords, Box::Alert, Shape::Words)
    ->Arg(100000)
    ->Arg(400000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Judging an HCP network reply as large as the driver takes (8 MiB), the way
// the driver judges a receipt-state reply: trimmed, read once, then its
// status, "no receipt started" and running total. Each hostile reply is timed
// beside a flat one of the same size in the same round, the status, the
// total and one element holding a long text, and the ratio of the medians is
// printed with them. The hostile ones are the costliest per byte that the
// reader still reads whole: an element's text broken by an empty element at
// every character, and elements that each carry as many attributes as a
// reply may (the reader checks every attribute against those before it on
// its element). Both must stay a small multiple of the flat reply's time.
#include "bench/rounds.h"
#include "brimvel/fiscal/drivers/hcpmessages.h"
#include "didizev/text.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <string_view>

namespace {

using brimvel::hcp::Reply;

constexpr std::size_t kReplySize = 8u << 20;  // TFpHcpBest::maxReply
const std::string kHead = "<ROOT><ERROR NUMBER='0' DESCRIPTION='OK'/></ROOT><STANJE_RACUNA MEDJUZBIR='12345'/>";

// The head, then `open`, `unit` as often as it fits, line ends up to
// exactly `size` bytes, and `close`.
std::string Filled(std::size_t size, const std::string& open, const std::string& unit, const std::string& close) {
  std::string reply = kHead + open;
  while (reply.size() + unit.size() + close.size() < size) reply += unit;
  reply += std::string(size - reply.size() - close.size(), '\n');
  return reply + close;
}

// Two-letter attribute names, all of one length: each is checked against
// the ones before it in full.
std::string WidestElement() {
  std::string element = "<E";
  for (int n = 0; n < brimvel::hcp::kMaxReplyAttributes; ++n)
    element += std::string(" ") + static_cast<char>('a' + n / 16) + static_cast<char>('a' + n % 16) + "=''";
  return element + "/>";
}

std::string Flat() { return Filled(kReplySize, "<T>", std::string(64, 'x'), "</T>"); }

// As the driver judges a receipt-state reply.
void Judge(std::string_view bytes) {
  const Reply reply(didizev::AllTrim(bytes));
  benchmark::DoNotOptimize(brimvel::hcp::JudgeReply(reply));
  benchmark::DoNotOptimize(brimvel::hcp::NoReceiptStarted(reply));
  benchmark::DoNotOptimize(brimvel::hcp::RunningTotal(reply));
}

void HcpReplyOf8MiB(benchmark::State& state, const std::function<std::string()>& hostile) {
  const std::string worst = hostile(), flat = Flat();
  if (worst.size() != flat.size() || !brimvel::hcp::JudgeReply(worst).ok || !brimvel::hcp::JudgeReply(flat).ok) {
    state.SkipWithError("the replies are not read whole or not of one size");
    return;
  }
  bench::Rounds rounds(state);
  for (auto _ : state) rounds.Round([&] { Judge(worst); }, [&] { Judge(flat); });
  state.SetBytesProcessed(state.iterations() * static_cast<long>(worst.size()));
}
BENCHMARK_CAPTURE(HcpReplyOf8MiB, TextBrokenByElements,
                  [] { return Filled(kReplySize, "<T>", "x<b/>", "</T>"); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(HcpReplyOf8MiB, ElementsOfMostAttributes,
                  [] { return Filled(kReplySize, "<ROWS>", WidestElement(), "</ROWS>"); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

// A ten-line fiscal receipt through the FP600 driver against the device model
// on a pseudo-terminal whose every byte, both ways, takes as long as on a
// 9600-baud line: the driver's wall time against the wire time of the bytes
// exchanged. Goal: no more than 1.05 times the wire time.
#include "brimvel/fiscal/drivers/fp600.h"
#include "brimvel/fiscal/drivers/tests/fp600_device.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono;
using brimvel::testing::Fp600Device;
using brimvel::testing::Request;
using serial::testing::Chunk;
using serial::testing::Reply;

constexpr int kPort = 31;
constexpr double kByteMs = 10.0 * 1000.0 / 9600.0;  // start, eight data bits, stop

class Receipt : public brimvel::TFp600 {
 public:
  Receipt() = default;
  // Header, ten lines, the device's total, payment and close.
  bool Run() {
    if (!TrsHdr(nullptr)) return false;
    for (int n = 0; n < 10; ++n) TrsLine(didizev::Decimal(1 + n % 3), didizev::Decimal(2));
    const brimvel::FpOpenReceipt due = TrsInfo();
    return TrsEnd(due.amount, didizev::Decimal(), didizev::Decimal());
  }
};

// The model's answers sent as a 9600-baud line sends them: after the request
// has taken its time on the line, byte by byte (in small chunks whose pauses
// add up to the line's time).
serial::testing::Model SlowLine(Fp600Device& device, std::size_t& wireBytes) {
  return [&device, &wireBytes, inner = device.AsModel()](std::string_view pending) {
    serial::testing::Step step = inner(pending);
    if (step.consumed == 0) return step;
    std::string bytes;
    for (const Chunk& c : step.reply) bytes += c.bytes;
    wireBytes += step.consumed + bytes.size();
    Reply slow;
    double due = static_cast<double>(step.consumed) * kByteMs;  // the request's own time on the line
    long sent = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
      due += static_cast<double>(std::min<std::size_t>(8, bytes.size() - i)) * kByteMs;
      const long pause = static_cast<long>(due) - sent;
      sent += pause;
      slow.push_back({bytes.substr(i, 8), milliseconds(pause)});
    }
    step.reply = std::move(slow);
    return step;
  };
}

void TenLineReceiptAt9600Baud(benchmark::State& state) {
  Fp600Device device;
  for (long plu = 1; plu <= 3; ++plu) device.plu[plu] = {192, 12000 + plu * 100, "Artikal"};
  std::size_t wireBytes = 0;
  serial::testing::FakeDevice fake;
  Receipt fp;
  const bool started = brimvel::testing::StartOnFake(fp, fake, device, kPort);
  fake.SetModel(SlowLine(device, wireBytes));
  if (!started) {
    state.SkipWithError("the fake device did not open");
    return;
  }
  double wall = 0, wire = 0;
  for (auto _ : state) {
    wireBytes = 0;
    const auto start = steady_clock::now();
    if (!fp.Run()) state.SkipWithError("the receipt failed");
    wall = duration<double, std::milli>(steady_clock::now() - start).count();
    wire = static_cast<double>(wireBytes) * kByteMs;
    std::printf("ten-line receipt: driver %.1f ms, wire %.1f ms (%zu bytes at 9600 baud), ratio %.3f\n", wall, wire,
                wireBytes, wall / wire);
  }
  state.counters["wire_ms"] = wire;
  state.counters["ratio"] = wire > 0 ? wall / wire : 0;
  fp.Close();
}
BENCHMARK(TenLineReceiptAt9600Baud)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Staged reads of one reply: what ends a read, on a clock that only moves when
// the test says so.
#include "platform/serial/framereader.h"

#include "platform/serial/com.h"
#include "platform/serial/testing/fakedevice.h"

#include <gtest/gtest.h>

#include <deque>

using namespace std::chrono_literals;
using serial::FrameStatus;

namespace {

// Each read returns the next scripted piece ("" is a read that found nothing)
// and moves the clock on by 100 ms; after the script the line is silent.
struct Line {
  std::deque<std::string> pieces;
  std::chrono::steady_clock::time_point t{};
  std::string Read() {
    t += 100ms;
    if (pieces.empty()) return "";
    std::string s = pieces.front();
    pieces.pop_front();
    return s;
  }
};

bool EndsWithEtx(std::string_view b) { return !b.empty() && b.back() == '\x03'; }

TEST(FrameReader, EndsOnWholeReplySilenceStallOrLength) {
  struct Case {
    const char* name;
    std::deque<std::string> pieces;
    FrameStatus status;
    std::string bytes;
  };
  const serial::FrameLimits limits{1000ms, 300ms, 8};
  const Case cases[] = {
      {"whole at once", {"\x02" "ab\x03"}, FrameStatus::Complete, "\x02" "ab\x03"},
      {"split with gaps", {"\x02", "", "a", "", "", "b\x03"}, FrameStatus::Complete, "\x02" "ab\x03"},
      {"silent", {}, FrameStatus::Silent, ""},
      {"late first byte", {"", "", "", "", "", "", "", "", "", "", "", "\x02\x03"}, FrameStatus::Silent, ""},
      {"stalls midway", {"\x02" "a", "", "", "", "", "b\x03"}, FrameStatus::Stalled, "\x02" "a"},
      {"garbage without end", {"garbage!", "more"}, FrameStatus::TooLong, "garbage!"},
  };
  for (const Case& c : cases) {
    Line line{c.pieces};
    auto r = serial::ReadFrame([&] { return line.Read(); }, EndsWithEtx, limits, [&] { return line.t; });
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.bytes, c.bytes) << c.name;
  }
}

// On a real port in its default read mode (a read never waits) the reader
// waits on the port between reads: a silent device costs a handful of looks,
// not a spinning core. The looks are counted through the reader's clock, which
// it reads once per read.
TEST(FrameReader, WaitsOnThePortInsteadOfSpinning) {
  constexpr int kPort = 11;
  struct Case {
    const char* name;
    serial::testing::Reply reply;
    FrameStatus status;
    std::string bytes;
  };
  const Case cases[] = {
      {"silent", {}, FrameStatus::Silent, ""},
      {"late reply", {{"\x02" "ab", 60ms}, {"\x03", 60ms}}, FrameStatus::Complete, "\x02" "ab\x03"},
  };
  for (const Case& c : cases) {
    serial::testing::FakeDevice dev(serial::testing::Script({{"?", c.reply}}));
    ASSERT_TRUE(dev.Ok());
    dev.UsePort(kPort);
    ASSERT_TRUE(serial::COM_OPEN(kPort));
    ASSERT_EQ(serial::COM_SEND(kPort, "?"), 0L);
    int looks = 0;
    auto r = serial::ReadFrame(kPort, EndsWithEtx, {300ms, 300ms, 64}, [&looks] {
      ++looks;
      return std::chrono::steady_clock::now();
    });
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.bytes, c.bytes) << c.name;
    EXPECT_LE(looks, 12) << c.name;
    EXPECT_TRUE(serial::COM_CLOSE(kPort));
  }
}

}  // namespace

// Staged reads of one reply: what ends a read, on a clock that only moves when
// the test says so.
#include "platform/serial/framereader.h"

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

}  // namespace

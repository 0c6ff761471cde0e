// The time limits of the web tests: a stage that outlives its limit is
// reported once, one that ends in time is not, and the processes below this
// one are found for the kill.
#include "vistel/web/tests/stage_watch.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vistel::testing {
namespace {

using namespace std::chrono_literals;

struct Overruns {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::pair<std::string, std::chrono::milliseconds>> seen;

  StageWatch::Action Action() {
    return [this](const std::string& stage, std::chrono::milliseconds limit) {
      std::lock_guard lock(mutex);
      seen.emplace_back(stage, limit);
      arrived.notify_all();
    };
  }
  // The overruns seen once `count` have come or `wait` has passed.
  std::vector<std::pair<std::string, std::chrono::milliseconds>> After(size_t count,
                                                                       std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex);
    arrived.wait_for(lock, wait, [&] { return seen.size() >= count; });
    return seen;
  }
};

TEST(StageWatch, AStageOutlivingItsLimitIsReportedOnce) {
  Overruns overruns;
  StageWatch watch(overruns.Action());
  watch.Arm("HtmlTest.LoadsALocalPage", 50ms);
  EXPECT_THAT(overruns.After(1, 5s), ::testing::ElementsAre(std::pair{std::string("HtmlTest.LoadsALocalPage"), 50ms}));
  EXPECT_EQ(overruns.After(2, 300ms).size(), 1u);  // not again while nothing is armed

  watch.Arm("shutdown", 50ms);  // armed again, reported again
  EXPECT_EQ(overruns.After(2, 5s).back().first, "shutdown");
}

TEST(StageWatch, AStageEndedOrReplacedInTimeIsNotReported) {
  Overruns overruns;
  StageWatch watch(overruns.Action());
  watch.Arm("ended", 200ms);
  watch.Disarm();
  watch.Arm("replaced", 200ms);
  watch.Arm("long", 60s);  // the earlier deadline goes with its stage
  EXPECT_TRUE(overruns.After(1, 500ms).empty());
  watch.Disarm();
}

TEST(StageWatch, DestroyedWhileArmedReportsNothing) {
  Overruns overruns;
  {
    StageWatch watch(overruns.Action());
    watch.Arm("left armed", 100ms);
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(overruns.seen.empty());
}

TEST(StageWatch, AStuckProgramSaysWhereAndFails) {
  EXPECT_EXIT(AbandonStuckProgram("HtmlTest.LoadsALocalPage", 120s), ::testing::ExitedWithCode(1),
              "HtmlTest.LoadsALocalPage: no end within 120 s");
}

TEST(Descendants, ChildrenAndTheirChildrenOnly) {
  const std::vector<std::pair<int, int>> parents = {
      {1, 0}, {10, 1}, {11, 10}, {12, 10}, {13, 11}, {14, 13}, {20, 1}, {21, 20}, {30, 99},
  };
  auto below = [&](int pid) {
    auto found = Descendants(pid, parents);
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(below(10), (std::vector<int>{11, 12, 13, 14}));
  EXPECT_EQ(below(13), (std::vector<int>{14}));
  EXPECT_TRUE(below(14).empty());
  EXPECT_TRUE(below(5).empty());  // not in the table
  // A table read while pids are reused can hold a loop; it ends.
  EXPECT_EQ(Descendants(5, {{6, 5}, {5, 6}}), (std::vector<int>{6}));
}

TEST(Descendants, ProcShowsThisProcessUnderItsParent) {
  const auto parents = ProcessParents();
  EXPECT_THAT(parents, ::testing::Contains(std::pair{static_cast<int>(getpid()), static_cast<int>(getppid())}));
  EXPECT_THAT(Descendants(getppid(), parents), ::testing::Contains(static_cast<int>(getpid())));
}

}  // namespace
}  // namespace vistel::testing

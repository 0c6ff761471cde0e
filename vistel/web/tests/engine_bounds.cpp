// Every test of this program, and the web engine's shutdown after the last,
// runs under a time limit: a stalled engine fails the program with a message
// naming the stage instead of holding the test run until its own limit.
//
// The engine is shut down before the program exits. Left running, its threads
// and child processes meet the exit (static destructors, the leak check) half
// way; shut down with the application, Chromium joins its threads and reaps
// its children in order.
//
// That shutdown frees objects of Chromium's own through a pointer of another
// size, which the address sanitizer stops the program for; the check is off in
// this program only (the project's code runs with it in every other test
// program).
#include "platform/gui/tests/qtapp.h"
#include "vistel/web/tests/stage_watch.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

namespace vistel::testing {
namespace {

// Far above a test's few seconds on an idle machine and its half minute on one
// loaded many times over; far below the test runner's own limit.
constexpr std::chrono::seconds kTestLimit{120};
constexpr std::chrono::seconds kShutdownLimit{60};

StageWatch& Watch() {
  // Never destroyed: it watches the program's exit as well.
  static StageWatch* watch = new StageWatch(AbandonStuckProgram);
  return *watch;
}

class TestLimits : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    Watch().Arm(std::string(test.test_suite_name()) + "." + test.name(), kTestLimit);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { Watch().Disarm(); }
};

class EngineShutdown : public ::testing::Environment {
  void TearDown() override {
    Watch().Arm("the web engine's shutdown and the program's exit", kShutdownLimit);
    EndTestApp();
  }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestLimits);
  ::testing::AddGlobalTestEnvironment(new EngineShutdown);
  return true;
}();

}  // namespace
}  // namespace vistel::testing

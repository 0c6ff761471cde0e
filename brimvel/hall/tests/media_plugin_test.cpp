// The heavy Qt modules stay out of the till: the program's libraries hold no
// Qt WebEngine, Qt Charts or Qt Multimedia, and the music player's plugin
// brings Qt Multimedia in only when it is loaded. The web client (libcurl
// and the TLS stack behind it) comes with the first web request, not with
// the program. Each looks at a process of its own, started afresh, as the
// till starts.
#include "brimvel/hall/tmedia.h"
#include "update/loadfromurl.h"

#include "platform/gui/tests/qtapp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

namespace brimvel {
namespace {

// True when a library whose file name holds `name` is mapped into this process.
bool Mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

// What a library's mapping is not as expected, or "".
std::string Check(const std::string& name, bool mapped) {
  return Mapped(name) == mapped ? "" : name + (mapped ? " not mapped\n" : " mapped\n");
}

// Runs `steps` in a process of its own, started afresh from this test program
// (so nothing an earlier test loaded is mapped yet); they return what was not
// as expected, and the test fails with it.
void InAFreshProcess(const std::function<std::string()>& steps) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string wrong = steps();
        std::cerr << wrong;
        std::_Exit(wrong.empty() ? 0 : 1);  // no exit handlers: the test program is cut short
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(MediaPlugin, TheTillLoadsNoHeavyModuleUntilThePlayerIsLoaded) {
  InAFreshProcess([] {
    TestApp();
    // This test program links what the program links.
    std::string wrong;
    for (const char* heavy : {"libQt6WebEngine", "libQt6Charts", "libQt6Multimedia"}) wrong += Check(heavy, false);

    // A strip made as the hall makes it loads nothing yet.
    TMedia strip(nullptr, {0, 0}, {212, 44}, ".");
    if (!strip.Create()) return wrong + "no strip\n";
    wrong += Check("libQt6Multimedia", false);

    const std::unique_ptr<MediaPlayer> player = LoadMediaPlayer(strip.Widget());
    if (player == nullptr) wrong += "no player\n";
    wrong += Check("libQt6Multimedia", true);
    strip.Destroy();
    return wrong;
  });
}

TEST(WebClient, TheTillStartsWithoutItAndARequestLoadsIt) {
  InAFreshProcess([] {
    std::string wrong = Check("libcurl", false);
    // Nothing listens on port 9 of this machine: the request is made and refused.
    update::LoadRequest rq;
    rq.cUrl = "http://127.0.0.1:9/";
    bool made = false;
    rq.bOnRequest = [&made] { made = true; };
    if (!update::IsNil(update::LOADFROMURL(rq))) wrong += "an answer from port 9\n";
    if (!made) wrong += "no request made\n";
    return wrong + Check("libcurl", true);
  });
}

}  // namespace
}  // namespace brimvel

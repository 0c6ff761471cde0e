// The heavy Qt modules stay out of the till: the program's libraries hold no
// Qt WebEngine, Qt Charts or Qt Multimedia, and the music player's plugin
// brings Qt Multimedia in only when it is loaded. The web client (libcurl
// and the TLS stack behind it) comes with the first web request, not with
// the program.
#include "brimvel/hall/tmedia.h"
#include "update/loadfromurl.h"

#include "platform/gui/tests/qtapp.h"

#include <gtest/gtest.h>

#include <fstream>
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

TEST(MediaPlugin, TheTillLoadsNoHeavyModuleUntilThePlayerIsLoaded) {
  TestApp();
  // This test program links what the program links.
  for (const char* heavy : {"libQt6WebEngine", "libQt6Charts", "libQt6Multimedia"})
    EXPECT_FALSE(Mapped(heavy)) << heavy;

  // A strip made as the hall makes it loads nothing yet.
  TMedia strip(nullptr, {0, 0}, {212, 44}, ".");
  ASSERT_TRUE(strip.Create());
  EXPECT_FALSE(Mapped("libQt6Multimedia"));

  const std::unique_ptr<MediaPlayer> player = LoadMediaPlayer(strip.Widget());
  EXPECT_NE(player, nullptr);
  EXPECT_TRUE(Mapped("libQt6Multimedia"));
  strip.Destroy();
}

TEST(WebClient, TheTillStartsWithoutItAndARequestLoadsIt) {
  EXPECT_FALSE(Mapped("libcurl"));
  // Nothing listens on port 9 of this machine: the request is made and refused.
  update::LoadRequest rq;
  rq.cUrl = "http://127.0.0.1:9/";
  bool made = false;
  rq.bOnRequest = [&made] { made = true; };
  EXPECT_TRUE(update::IsNil(update::LOADFROMURL(rq)));
  EXPECT_TRUE(made);
  EXPECT_TRUE(Mapped("libcurl"));
}

}  // namespace
}  // namespace brimvel

// The background-music play list: its text, the addresses the player may be
// given, and the file in the program folder.
#include "brimvel/hall/playlist.h"

#include "brimvel/hall/tmedia.h"

#include "didizev/files.h"
#include "platform/gui/app.h"
#include "platform/gui/tests/qtapp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

namespace brimvel {
namespace {

namespace fs = std::filesystem;

std::vector<std::pair<std::string, std::string>> Pairs(const std::vector<PlayEntry>& entries) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : entries) out.emplace_back(e.caption, e.address);
  return out;
}

TEST(PlayListEntries, SkipsFirstLineAndLinesThatAreNotOnePair) {
  using P = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* text;
    P entries;
  } cases[] = {
      // Blanks around "=": the caption trimmed, the address as written.
      {"[PLAYLIST]\r\n Radio = http://radio.example/a\r\nno pair\r\na=b=c\r\n=http://x.example/\r\n",
       P{{"Radio", " http://radio.example/a"}, {"", "http://x.example/"}}},
      // The marker in any letter case and on any line; the first line is
      // skipped whatever it holds, so an entry there is lost.
      {"Jazz=http://j.example/\n[playlist]\nRock=Muzika\\rock.mp3\n[OTHER]\nPop=pop.mp3",
       P{{"Rock", "Muzika\\rock.mp3"}, {"Pop", "pop.mp3"}}},
      // TABs removed, lone CR ends a line.
      {"[PlayList]\rA\t=\thttp://a.example/\r", P{{"A", "http://a.example/"}}},
      {"Radio=http://radio.example/\nJazz=http://j.example/", P{}},  // no marker
      {"", P{}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pairs(PlayListEntries(c.text)), c.entries) << c.text;
}

class PlayListFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("hall-playlist-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Moduli");
    fs::create_directories(folder / "Muzika");
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST_F(PlayListFolder, OnlyWebAddressesAndFilesInsideTheProgramFolderPlay) {
  const std::string root = folder.string();
  const struct {
    std::string address;
    bool playable;
  } cases[] = {
      {"http://radio.example/stream", true},
      {" HTTPS://radio.example/a.mp3", true},
      {"Muzika\\pesma.mp3", true},
      {"Muzika/../Muzika/pesma.mp3", true},
      {root + "/Muzika/pesma.mp3", true},
      {"../izvan.mp3", false},
      {"Muzika/../../izvan.mp3", false},
      {"/etc/passwd", false},
      {"file:///etc/passwd", false},
      {"smb://server/share/a.mp3", false},
      {"", false},
      {" ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PlayableAddress(c.address, root), c.playable) << c.address;
}

TEST_F(PlayListFolder, LoadsTheFileInCodePage1250AndDropsRefusedEntries) {
  EXPECT_TRUE(LoadPlayList(folder.string()).empty());  // no file
  // "Večernja" in code page 1250: č is 0xE8.
  ASSERT_TRUE(didizev::FILESAVE((folder / "Moduli" / "PlayList.ini").string(),
                                "[PLAYLIST]\r\nVe\xE8" "ernja=Muzika\\vece.mp3\r\nLozinke=/etc/passwd\r\n"
                                "Radio=http://radio.example/\r\n"));
  EXPECT_EQ(Pairs(LoadPlayList(folder.string())),
            (std::vector<std::pair<std::string, std::string>>{{"Večernja", "Muzika\\vece.mp3"},
                                                              {"Radio", "http://radio.example/"}}));
}

TEST_F(PlayListFolder, WithoutTheFileTheServersListIsUsed) {
  int asked = 0;
  const auto server = [&] {
    ++asked;
    return std::string("[PLAYLIST]\r\nRadio=https://radio.example/live\r\nLozinke=/etc/passwd\r\n");
  };
  EXPECT_EQ(Pairs(LoadPlayList(folder.string(), server)),
            (std::vector<std::pair<std::string, std::string>>{{"Radio", "https://radio.example/live"}}));
  EXPECT_EQ(asked, 1);
  ASSERT_TRUE(didizev::FILESAVE((folder / "Moduli" / "PlayList.ini").string(), "[PLAYLIST]\r\nA=a.mp3\r\n"));
  EXPECT_EQ(LoadPlayList(folder.string(), server).size(), 1u);
  EXPECT_EQ(asked, 1);  // the file wins; the server is not asked
}

// Waits, handling events, until `done` holds or five seconds have passed.
bool HandleEventsUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < until) {
    gui::ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

TEST_F(PlayListFolder, TheServersListNeverHoldsUpTheHall) {
  TestApp();
  const std::string text = "[PLAYLIST]\r\nRadio=https://radio.example/live\r\nLozinke=/etc/passwd\r\n";
  // A server that answers only when the test lets it.
  const auto server = [text](std::shared_future<void> answer) {
    return [text, answer] {
      answer.wait();
      return text;
    };
  };
  std::vector<std::vector<PlayEntry>> arrived;
  const auto done = [&](std::vector<PlayEntry> entries) { arrived.push_back(std::move(entries)); };

  std::promise<void> first;
  PlayListFetch fetch(folder.string(), server(first.get_future().share()), done);
  EXPECT_TRUE(fetch.Pending());  // made while the server is silent
  gui::ProcessEvents();
  EXPECT_TRUE(arrived.empty());
  first.set_value();
  ASSERT_TRUE(HandleEventsUntil([&] { return !arrived.empty(); }));
  EXPECT_EQ(Pairs(arrived[0]),
            (std::vector<std::pair<std::string, std::string>>{{"Radio", "https://radio.example/live"}}));
  EXPECT_FALSE(fetch.Pending());

  // Gone before the server answers: nothing arrives.
  std::promise<void> second;
  auto early = std::make_unique<PlayListFetch>(folder.string(), server(second.get_future().share()), done);
  early.reset();
  second.set_value();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  gui::ProcessEvents();
  EXPECT_EQ(arrived.size(), 1u);

  // With the file the list is there at once, and the server is not asked.
  ASSERT_TRUE(didizev::FILESAVE((folder / "Moduli" / "PlayList.ini").string(), "[PLAYLIST]\r\nA=a.mp3\r\n"));
  PlayListFetch local(folder.string(), [] { return std::string("unexpected"); }, done);
  EXPECT_FALSE(local.Pending());
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_EQ(Pairs(arrived[1]), (std::vector<std::pair<std::string, std::string>>{{"A", "a.mp3"}}));
}

// A player that writes down what it is given.
class RecordingPlayer : public MediaPlayer {
 public:
  explicit RecordingPlayer(std::vector<std::string>& played) : played_(played) {}
  void Play(const std::string& source) override { played_.push_back(source); }

 private:
  std::vector<std::string>& played_;
};

TEST_F(PlayListFolder, TheStripPlaysOnlyAddressesThePlayListAccepts) {
  TestApp();
  std::vector<std::string> played;
  const MediaPlayerMaker real = PlayerMaker();
  PlayerMaker() = [&played](QObject*) { return std::make_unique<RecordingPlayer>(played); };
  {
    TMedia strip(nullptr, {0, 0}, {212, 44}, folder.string());
    ASSERT_TRUE(strip.Create());
    strip.Play(" http://radio.example/a");
    strip.Play("../izvan.mp3");
    strip.Play("Muzika\\vece.mp3");
    strip.Destroy();
  }
  PlayerMaker() = real;
  EXPECT_EQ(played, (std::vector<std::string>{
                        "http://radio.example/a", fs::weakly_canonical(folder / "Muzika" / "vece.mp3").string()}));

  // Without a player the strip reports it and plays nothing.
  PlayerMaker() = nullptr;
  TMedia none(nullptr, {0, 0}, {212, 44}, folder.string());
  EXPECT_FALSE(none.Create());
  none.Play("http://radio.example/a");
  none.Destroy();
  PlayerMaker() = real;
}

}  // namespace
}  // namespace brimvel

// The regional and window-border check against a registry store of the test's
// own, with the questions answered and the log-off recorded.
#include "brimvel/app/appinit.h"
#include "didizev/registry.h"
#include "didizev/session.h"
#include "platform/gui/msgbox.h"
#include "sqlgate/statements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace brimvel {
namespace {

constexpr const char* kInternational = "HKEY_CURRENT_USER\\Control Panel\\International";
constexpr const char* kMetrics = "HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics";
constexpr const char* kVersionKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr const char* kRegionalQuestion =
    "Vaša regionalna podešavanja ne odgovaraju zahtevima aplikacije.\r\nŽelite li da aplikacija podesi parametre?";
constexpr const char* kBorderQuestion =
    "Trenutne postavke okvira prozora ne zadovoljavaju potrebe aplikacije.;Želite li da aplikacija podesi paramere?";
constexpr const char* kLogOffNotice = "Aplikacija će Vas odjaviti sa sistema.";

struct RecordingSession : didizev::SessionControl {
  int logOffs = 0;
  bool LogOff() override { return ++logOffs, true; }
  bool Reboot() override { return false; }
  bool PowerOff() override { return false; }
};

class RegionalCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() / ("brimvel-appinit-" + std::to_string(getpid()) + ".json"))
                .string();
    std::filesystem::remove(path_);
    // A fresh store holds the values the program needs.
    didizev::SetDefaultRegistryStore(std::make_shared<didizev::FileRegistryStore>(path_));
    didizev::SetSession(session);
    savedPg_ = sqlgate::oPg;
    sqlgate::oPg = nullptr;  // the log-off's exit run must find nothing to close
  }
  void TearDown() override {
    sqlgate::oPg = savedPg_;
    didizev::SetSession(nullptr);
    didizev::SetDefaultRegistryStore(nullptr);
    std::filesystem::remove(path_);
  }
  static void Write(const char* key, const char* name, const char* text) {
    didizev::REGWRITEENTRY(key, name, didizev::Value(text));
  }
  static std::string Read(const char* key, const char* name) { return didizev::REGREADENTRY(key, name).Text(); }
  std::vector<std::string> Asked() const {
    std::vector<std::string> texts;
    for (const auto& b : answers.boxes) texts.push_back(b.text);
    return texts;
  }

  gui::ScriptedAnswerer answers;
  std::shared_ptr<RecordingSession> session = std::make_shared<RecordingSession>();

 private:
  std::string path_;
  sqlgate::ConnRef savedPg_;
};

TEST_F(RegionalCheck, CorrectValuesAndAnOldSystemAskNothing) {
  Write(kInternational, "sShortDate", "dd.MM.yyyy.");  // begins with the needed text
  Write(kVersionKey, "CurrentVersion", "5.1");
  Write(kMetrics, "PaddedBorderWidth", "4");  // not read on such a system
  APPINIT();
  EXPECT_TRUE(Asked().empty());
  EXPECT_EQ(session->logOffs, 0);
}

TEST_F(RegionalCheck, OneWrongRegionalValueAsksAndYesWritesAllEight) {
  Write(kInternational, "sList", ",");
  Write(kInternational, "sShortDate", "dd.MM.yyyy.");
  answers.answers = {2};  // "Ne": nothing changes
  APPINIT();
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, kRegionalQuestion);
  EXPECT_EQ(answers.boxes[0].buttons, (std::vector<std::string>{"Da", "Ne"}));
  EXPECT_EQ(Read(kInternational, "sList"), ",");

  answers.answers = {1};
  APPINIT();
  EXPECT_EQ(Read(kInternational, "sList"), ";");
  EXPECT_EQ(Read(kInternational, "sShortDate"), "dd.MM.yyyy");  // the correct ones are written too
  APPINIT();  // nothing left to ask
  EXPECT_EQ(Asked(), (std::vector<std::string>{kRegionalQuestion, kRegionalQuestion}));
  EXPECT_EQ(session->logOffs, 0);  // regional values need no log-off
}

TEST_F(RegionalCheck, WrongBordersOnANewerSystemAskAndYesLogsOff) {
  Write(kVersionKey, "CurrentVersion", "6.1");
  Write(kMetrics, "PaddedBorderWidth", "4");
  answers.answers = {2};
  APPINIT();
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].title, "Pažnja");
  EXPECT_EQ(answers.boxes[0].text, kBorderQuestion);
  EXPECT_EQ(Read(kMetrics, "PaddedBorderWidth"), "4");
  EXPECT_EQ(session->logOffs, 0);

  answers.answers = {1, 1};  // "Da", then the notice's "Ok"
  APPINIT();
  EXPECT_EQ(Read(kMetrics, "BorderWidth"), "0");
  EXPECT_EQ(Read(kMetrics, "PaddedBorderWidth"), "0");
  ASSERT_EQ(answers.boxes.size(), 3u);
  EXPECT_EQ(answers.boxes[2].text, kLogOffNotice);
  EXPECT_EQ(answers.boxes[2].title, "Pažnja");
  EXPECT_EQ(session->logOffs, 1);
}

TEST_F(RegionalCheck, MissingValueCountsAsWrong) {
  // A user whose store lacks the value: asked once, then it is there.
  ASSERT_TRUE(didizev::REGDELETEENTRY(kInternational, "sDecimal"));
  answers.answers = {1};
  APPINIT();
  EXPECT_EQ(Asked(), std::vector<std::string>{kRegionalQuestion});
  EXPECT_EQ(Read(kInternational, "sDecimal"), ".");
}

}  // namespace
}  // namespace brimvel

// The shell's pure pieces: the gradient switch, the clock text, the
// connection settings, the master's conninfo, the scrambler, the regional
// check's comparison, the options menu and the login query.
#include "brimvel/app/appinit.h"
#include "brimvel/app/startup.h"
#include "brimvel/app/tmain.h"
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/tlogin.h"
#include "brimvel/shell/updatecmd.h"
#include "brimvel/shell/utilities.h"
#include "didizev/processes.h"
#include "update/tupdate.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace brimvel {
namespace {

// The update compares and replaces the files of the running program and its
// libraries, wherever it was started from.
TEST(ShellUpdate, TheProgramFilesAreThoseOfTheRunningProgram) {
  namespace fs = std::filesystem;
  const update::UpdateContext ctx = UpdateContextFor(nullptr);
  EXPECT_EQ(ctx.path, fs::read_symlink("/proc/self/exe").parent_path().string());
  EXPECT_TRUE(fs::is_regular_file(fs::path(ctx.libraryPath) / "libupdate.so")) << ctx.libraryPath;
  std::vector<std::string> names;
  for (const update::LocalEntry& e : update::ProgramListing(ctx)) names.push_back(e.name);
  EXPECT_NE(std::find(names.begin(), names.end(), "libupdate.so"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), fs::read_symlink("/proc/self/exe").filename().string()),
            names.end());
}

// The program's end, in a child process with an application of its own.
[[noreturn]] void ShowTheDialogAndEnd() {
  static int argc = 1;
  static char name[] = "brimvel_tests";
  static char* argv[] = {name, nullptr};
  {
    QApplication app(argc, argv);
    update::ShowUpdateDialog(UpdateContextFor(nullptr),
                             *update::ReadFileList("{{\"keydeck\",4,\"2030-01-01\",\"08:00:00\"}}"));
    APPEXIT();
  }
  std::exit(0);
}

// The program's end after the update dialog was opened, as main ends it:
// its end routine, then the application goes, then the process exits. A
// dialog left for the process's exit would be destroyed after the
// application and bring the program down.
TEST(ShellUpdate, TheProgramEndsCleanlyAfterTheUpdateDialogWasOpened) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child makes its own application
  EXPECT_EXIT(ShowTheDialogAndEnd(), ::testing::ExitedWithCode(0), "");
}

TEST(ShellStart, GradientOnlyForTrueInAnyCase) {
  const std::pair<const char*, bool> cases[] = {{"", false},    {"false", false}, {"true", true}, {"True", true},
                                                {"TRUE", true}, {"TRUE ", false}, {"yes", false}};
  for (const auto& [arg, want] : cases) EXPECT_EQ(GradientFromArg(arg), want) << '"' << arg << '"';
}

TEST(ShellStart, ClockTextHasTwoDigitDayMonthAndFourDigitYear) {
  EXPECT_EQ(TimerText(2026, 3, 7, 9, 5, 3), "07.03.2026 09:05:03");
  EXPECT_EQ(TimerText(1999, 12, 31, 23, 59, 59), "31.12.1999 23:59:59");
}

class ConnSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"PGHOST", "PGPORT", "PGDATABASE", "PGUSER"}) {
      if (const char* old = std::getenv(v)) saved_.emplace_back(v, old);
      unsetenv(v);
    }
    path_ = (std::filesystem::temp_directory_path() / ("brimvel-conn-" + std::to_string(getpid()))).string();
  }
  void TearDown() override {
    std::filesystem::remove(path_);
    for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
  }
  static std::string Of(const sqlgate::ConnParams& p, const std::string& key) {
    for (const auto& [k, v] : p) {
      if (k == key) return v;
    }
    return "<none>";
  }
  std::vector<std::pair<std::string, std::string>> saved_;
  std::string path_;
};

TEST_F(ConnSettings, BuiltInThenFileThenEnvironment) {
  auto p = ProgramConnParams(path_ + ".missing");
  EXPECT_EQ(Of(p, "host"), "localhost");
  EXPECT_EQ(Of(p, "port"), "5432");
  EXPECT_EQ(Of(p, "dbname"), "kasa");
  EXPECT_EQ(Of(p, "user"), "dorak");
  EXPECT_EQ(Of(p, "password"), "<none>");  // nothing built in

  std::ofstream(path_) << "# the outlet's server\n host = db.local \nport=6543\npassword=s3 cret\n\nbroken line\n";
  setenv("PGPORT", "7777", 1);
  p = ProgramConnParams(path_);
  EXPECT_EQ(Of(p, "host"), "db.local");
  EXPECT_EQ(Of(p, "port"), "7777");
  EXPECT_EQ(Of(p, "dbname"), "kasa");
  EXPECT_EQ(Of(p, "password"), "s3 cret");
}

TEST(ShellStart, MasterConnInfoQuotesEveryValue) {
  EXPECT_EQ(MasterConnInfo({{"host", "h"}, {"port", "5433"}, {"dbname", "db"}, {"user", "u"}, {"password", " p "}}),
            "host='h' port='5433' dbname='db' user='u' password=' p '");
  // A blank, a quote or a backslash in a setting cannot add a parameter.
  EXPECT_EQ(MasterConnInfo({{"host", "h"}, {"password", "x' host='evil\\"}}),
            "host='h' password='x\\' host=\\'evil\\\\'");
}

// The master's connection straight from the settings: the password as
// typed (an older row's padding to the column's width dropped), the port of
// the settings.
TEST(ShellStart, MasterConnectionComesWholeFromTheSettings) {
  const struct {
    const char* stored;
    const char* password;
  } passwords[] = {
      {" pad ", " pad "},
      {"pad       ", "pad"},         // an older row, padded to 10
      {" x;y z=q  ", " x;y z=q  "},  // 10 but led by a blank: no older row starts so
      {"0123456789", "0123456789"},
      {"          ", ""},  // an older row's empty password
  };
  for (const auto& c : passwords) EXPECT_EQ(MasterPassword(c.stored), c.password) << c.stored;

  didizev::TType settings;
  settings.Set("Master_Host", " glavna ");
  settings.Set("Master_Db", "centrala");
  settings.Set("Master_User", "kasa ");
  settings.Set("Master_Pass", " pad ");
  settings.Set("Master_Port", 5433);
  EXPECT_EQ(MasterSettingsParams(settings), (sqlgate::ConnParams{{"host", "glavna"},
                                                                {"port", "5433"},
                                                                {"dbname", "centrala"},
                                                                {"user", "kasa"},
                                                                {"password", " pad "},
                                                                {"client_encoding", "UTF8"}}));
  settings.Set("Master_Port", didizev::Value());
  EXPECT_EQ(MasterSettingsParams(settings)[1], (std::pair<std::string, std::string>{"port", "5432"}));
}

// The master's session keeps the tills' zone from its start; the zone stays
// one value of the one option, whatever it holds.
TEST(ShellUtilities, MasterSessionInTheTillsZone) {
  const sqlgate::ConnParams master{{"host", "glavna"}, {"dbname", "centrala"}};
  const struct {
    const char* zone;
    const char* options;  // nullptr: none
  } cases[] = {
      {"Europe/Belgrade", "-c TimeZone=Europe/Belgrade"},
      {"<+03>-3", "-c TimeZone=<+03>-3"},
      {"UTC -c work_mem=1MB\\", "-c TimeZone=UTC\\ -c\\ work_mem=1MB\\\\"},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    sqlgate::ConnParams expected = master;
    if (c.options) expected.emplace_back("options", c.options);
    EXPECT_EQ(InTimeZone(master, c.zone), expected) << c.zone;
  }
}

TEST(ShellUtilities, ScramblerShiftsTenCharactersByTheKeySum) {
  const std::string a = MYCRYPT("ABC", "k");
  ASSERT_EQ(a.size(), 10u);
  EXPECT_EQ(static_cast<unsigned char>(MYCRYPT("B", "k")[0]) - static_cast<unsigned char>(MYCRYPT("A", "k")[0]), 1);
  // Only the first ten characters of a key count; an empty text is the fill text.
  EXPECT_EQ(MYCRYPT("ABC", "0123456789"), MYCRYPT("ABC", "0123456789XYZ"));
  EXPECT_EQ(MYCRYPT("", "k").size(), 10u);
  EXPECT_NE(MYCRYPT("", "k"), MYCRYPT("", "j"));
}

TEST(ShellStart, RegionalValueCorrectWhenItBeginsWithTheNeededText) {
  EXPECT_TRUE(RegionalCorrect("dd.MM.yyyy", "dd.MM.yyyy"));
  EXPECT_TRUE(RegionalCorrect("dd.MM.yyyy.", "dd.MM.yyyy"));
  EXPECT_FALSE(RegionalCorrect("d.M.yyyy", "dd.MM.yyyy"));
  EXPECT_FALSE(RegionalCorrect("", ";"));
  EXPECT_FALSE(RegionalCorrect("4", "0"));
  ASSERT_EQ(RegionalValues().size(), 8u);
}

TEST(ShellMainWindow, OptionsMenuWithoutAndWithTheMaster) {
  std::vector<std::string> captions;
  for (const auto& e : OpcijeEntries(false)) captions.push_back(e.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Izveštaj prodaje", "", "Dnevni izveštaj", "Presek stanja",
                                                "Periodični izveštaj", "", "Letnje vreme +1h", "Zimsko vreme -1h", "",
                                                "Nadogradnja program"}));
  const auto with = OpcijeEntries(true);
  ASSERT_EQ(with.size(), 15u);
  EXPECT_EQ(with[0].caption, "Sinhronizacija");
  EXPECT_EQ(with[2].command, "OBRACUN");
  EXPECT_EQ(with[5].caption, "Izveštaj stanja");
}

TEST(ShellLogin, QueryChoosesTheKindOfUser) {
  EXPECT_EQ(LoginQuery(true, "9999"),
            "select sifra, ime, prezime, username, jmbg, lkbr\r\nfrom korisnik\r\n"
            "where case when true then sifra='000000' else sifra<>'000000' end and uid=9999 and status=true;\r\n");
  EXPECT_NE(LoginQuery(false, "1111").find("when false then"), std::string::npos);
  EXPECT_NE(LoginQuery(false, "").find("uid=0 "), std::string::npos);
}

}  // namespace
}  // namespace brimvel

namespace brimvel {
namespace {

// The keyboard command toggles: the first touch starts the keyboard program,
// the second ends the one it started.
TEST(ShellKeyboard, OskStartsTheKeyboardThenClosesIt) {
  const auto dir = std::filesystem::temp_directory_path() / ("brimvel-osk-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto program = dir / "keydeck";
  std::ofstream(program) << "#!/bin/sh\nexec sleep 30\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  didizev::SetKeyboardProgram(program.string());

  OSK();
  const auto started = didizev::KeyboardProcess();
  EXPECT_TRUE(started);
  OSK();
  EXPECT_FALSE(didizev::KeyboardProcess());
  OSK();
  EXPECT_TRUE(didizev::KeyboardProcess());
  EXPECT_NE(didizev::KeyboardProcess(), started);
  OSK();

  didizev::SetKeyboardProgram("");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace brimvel

// The pure pieces of the HTTP client and the update: URL parts, header
// buffers, the file list, time keys, which files are new, plain names, the
// date text and the install script (run for real in a folder of its own).
#include "update/loadfromurl.h"
#include "update/tupdate.h"
#include "update/updatecheck.h"
#include "platform/gui/msgbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace update {
namespace {

// y, m and d must name a real day: the optional from FromYmd is dereferenced without a check.
didizev::Date D(int y, int m, int d) { return *didizev::Date::FromYmd(y, m, d); }

TEST(UrlDeref, PartsOfUrls) {
  struct Case {
    const char* url;
    std::optional<std::string> scheme, host;
    std::optional<long> port;
    std::optional<std::string> path;
  };
  // The host keeps its case while the scheme is lowered, a path of "/" alone counts as none, and a
  // colon with no digits gives port 0 rather than no port.
  const Case cases[] = {
      {"HTTPS://Www.Example.rs/a/b?c=1", "https://", "Www.Example.rs", std::nullopt, "/a/b?c=1"},
      {"host.rs:8080/list", std::nullopt, "host.rs", 8080, "/list"},
      {"http://host.rs/", "http://", "host.rs", std::nullopt, std::nullopt},
      {"http://host.rs:/x", "http://", "host.rs", 0, "/x"},
      {"ftp://files.rs/f.zip", "ftp://", "files.rs", std::nullopt, "/f.zip"},
      {"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"a", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      // A byte that is no UTF-8 names no URL: no host cut at it, no scheme
      // dropped, no port read from the rest.
      {"https://upd\xe9te.example/list", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"https://\xffupdate.example/list", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"https://update.example:\x80\x81/list", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"\xc3:1x:2/a", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"h:1:\xbe:", std::nullopt, std::nullopt, std::nullopt, std::nullopt},  // a port read as ":\xbe" would throw
  };
  for (const Case& c : cases) {
    const UrlParts p = URLDEREF(c.url);
    EXPECT_EQ(p.scheme, c.scheme) << c.url;
    EXPECT_EQ(p.host, c.host) << c.url;
    EXPECT_EQ(p.port, c.port) << c.url;
    EXPECT_EQ(p.path, c.path) << c.url;
  }
}

TEST(UrlDeref, HeaderBuffersAndStatus) {
  // The length 7 is given because a plain literal would end at the first NUL. The bytes hold "a",
  // an empty piece, "b" and two spaces after the last NUL; only "a" and "b" come out.
  EXPECT_EQ(HBUFF2ARRAY(std::string("a\0\0b\0  ", 7)), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(HBUFF2ARRAY("no nul here").empty());
  EXPECT_EQ(HttpStatus({"HTTP/1.1 404 Not Found", "X: y"}), 404);
  // 0 stands for no status: no header line at all, or a first line that is no status line.
  EXPECT_EQ(HttpStatus({}), 0);
  EXPECT_EQ(HttpStatus({"garbage"}), 0);
}

TEST(UpdateList, ReadsTheServersLiteral) {
  const auto list = ReadFileList("{{\"libvistel.so\",1024,\"2019-04-30\",\"13:45:10\"},\r\n"
                                 " {\"brimvel\", 2048, \"2019-13-40\", \"09:00:00\"}}\n");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0], (UpdateEntry{"libvistel.so", 1024, D(2019, 4, 30), "13:45:10"}));
  // Month 13 makes no date, yet the entry stays in the list.
  EXPECT_TRUE((*list)[1].date.IsEmpty());  // no date
  EXPECT_EQ(ReadFileList("{}"), std::vector<UpdateEntry>{});
  // One broken entry refuses the whole list. In turn: no list at all, two fields of four, a size
  // in quotes, a time without seconds, and a missing last brace.
  for (const char* bad : {"<html>error</html>", "{{\"a.so\",1}}", "{{\"a.so\",\"x\",\"2019-01-01\",\"10:00:00\"}}",
                          "{{\"a.so\",1,\"2019-01-01\",\"10:00\"}}", "{{\"a.so\",1,\"2019-01-01\",\"10:00:00\"}"})
    EXPECT_FALSE(ReadFileList(bad)) << bad;
  // Names that could leave the update folder are never fetched.
  const auto unsafe = ReadFileList("{{\"../brimvel\",1,\"2019-01-01\",\"10:00:00\"},"
                                   "{\"a/b.so\",1,\"2019-01-01\",\"10:00:00\"},{\"ok.so\",1,\"2019-01-01\",\"10:00:00\"}}");
  // Unlike a broken entry, an unsafe name drops only its own entry: three are sent and one is
  // left.
  ASSERT_TRUE(unsafe);
  ASSERT_EQ(unsafe->size(), 1u);
  EXPECT_EQ((*unsafe)[0].name, "ok.so");
}

TEST(UpdateList, PlainNamesAndProgramFiles) {
  // A plain name may hold a dash or a dot but not begin with one, and has no slash or blank.
  const std::pair<const char*, bool> names[] = {{"libdidizev.so", true}, {"brimvel", true}, {"a-b_c+1.txt", true},
                                                {".hidden", false},      {"-rf", false},     {"a/b", false},
                                                {"..", false},           {"", false},        {"a b", false}};
  for (const auto& [n, ok] : names) EXPECT_EQ(PlainFileName(n), ok) << n;
  // A program file is a library, with or without a number after .so, or a name with no dot.
  const std::pair<const char*, bool> programs[] = {{"libdidizev.so", true}, {"libx.so.2", true}, {"brimvel", true},
                                                   {"notes.txt", false},    {"libx.sox", false}};
  for (const auto& [n, ok] : programs) EXPECT_EQ(IsProgramFile(n), ok) << n;
}

TEST(UpdateList, NewFilesByTimeKeyAndName) {
  // The key runs from year to second in fixed widths, so comparing keys as texts compares times.
  EXPECT_EQ(TimeKey(D(2019, 4, 30), "13:45:10"), "20190430134510");
  // Eight blanks stand for the missing date; a blank sorts below a digit, so this key is lower
  // than that of a real date.
  EXPECT_EQ(TimeKey({}, "13:45:10"), "        134510");
  const std::vector<LocalEntry> local = {{"libA.so", D(2020, 1, 1), "10:00:00"}, {"brimvel", D(2020, 1, 1), "10:00:00"}};
  const std::vector<UpdateEntry> server = {
      {"liba.so", 1, D(2020, 1, 1), "10:00:00"},  // same time, other case: not new
      {"brimvel", 1, D(2020, 1, 1), "10:00:01"},  // one second later
      {"keydeck", 1, D(2000, 1, 1), "10:00:00"},  // missing here
      {"LIBA.SO", 1, D(2019, 1, 1), "10:00:00"},  // older
      {"libB.so", 1, {}, "10:00:00"},             // no date, missing: new
  };
  const auto fresh = NewFiles(server, local);
  ASSERT_EQ(fresh.size(), 3u);
  EXPECT_EQ(fresh[0].name, "brimvel");
  EXPECT_EQ(fresh[1].name, "keydeck");
  EXPECT_EQ(fresh[2].name, "libB.so");
  EXPECT_TRUE(NewFiles({{"libA.so", 1, {}, "23:59:59"}}, local).empty());  // no date never beats a real one
}

TEST(UpdateList, FaultsThatRefuseAList) {
  UpdateLimits limits;
  limits.fileBytes = 1000;
  const didizev::Date day = D(2030, 1, 1);
  // a.so and A.SO differ only in case and count as one file, while a.so.old is another.
  const struct {
    std::vector<UpdateEntry> list;
    std::string fault;
  } cases[] = {
      {{{"a.so", 1000, day, "10:00:00"}, {"b", 0, day, "10:00:00"}}, ""},  // the limit itself is allowed
      {{{"a.so", 1001, day, "10:00:00"}}, "Server za nadogradnju navodi fajl a.so veći od dozvoljenih 1000 bajtova."},
      {{{"a.so", -1, day, "10:00:00"}}, "Odgovor servera za nadogradnju nije ispravan."},
      {{{"a.so", 1, day, "10:00:00"}, {"a.so.old", 1, day, "10:00:00"}}, ""},
      {{{"a.so", 1, day, "10:00:00"}, {"A.SO", 1, day, "11:00:00"}}, "Server za nadogradnju navodi fajl A.SO više puta."},
  };
  for (const auto& c : cases) EXPECT_EQ(ListFault(c.list, limits), c.fault) << c.list.front().name;
  // One byte over the default limit, which the message gives in MB, where the limit of 1000 above
  // is given in bytes.
  EXPECT_EQ(ListFault({{"a", UpdateLimits().fileBytes + 1, day, "10:00:00"}}, UpdateLimits()),
            "Server za nadogradnju navodi fajl a veći od dozvoljenih 64 MB.");
}

TEST(UpdateScript, DateTextOnTheTwelveHourClock) {
  // The hour is taken modulo 12 and 0 is written as 12: 13 gives 01 PM, 12 gives 12 PM and 0 gives
  // 12 AM.
  const std::pair<const char*, const char*> cases[] = {{"13:45:10", "2019/04/30 01:45:10 PM"},
                                                       {"12:05:00", "2019/04/30 12:05:00 PM"},
                                                       {"00:15:00", "2019/04/30 12:15:00 AM"},
                                                       {"09:30:00", "2019/04/30 09:30:00 AM"}};
  for (const auto& [t, want] : cases) EXPECT_EQ(ToDateTime(D(2019, 4, 30), t), want) << t;
}

// Runs the script as the program's exit does, in a program folder of its own.
TEST(UpdateScript, DatesThenReplacesOnlyProgramFiles) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("update-script-" + std::to_string(getpid()));
  fs::create_directories(dir / "Update");
  std::ofstream(dir / "libold.so") << "old";
  std::ofstream(dir / "Update" / "libold.so") << "new";
  std::ofstream(dir / "Update" / "brimvel") << "prog";
  // The quote in this name has to come through the script's own quoting, where it is written '\''.
  std::ofstream(dir / "Update" / "it's.txt") << "text";
  const std::vector<UpdateEntry> list = {{"libold.so", 3, D(2019, 4, 30), "13:45:10"},
                                         {"brimvel", 4, D(2019, 4, 30), "00:15:00"},
                                         {"it's.txt", 4, D(2019, 4, 30), "12:00:00"}};
  UpdateContext ctx;
  ctx.path = dir.string();
  // RUNUPDATESCRIPT looks for this very name, and the temporary stream closes with the statement,
  // so the script is complete before it runs.
  std::ofstream(dir / "Update" / "Update.sh") << InstallScript(ctx, list);
  gui::ScriptedAnswerer answers;
  // True means only that there was a script to deal with, as a failed install returns it too; the
  // box text below proves success.
  EXPECT_TRUE(RUNUPDATESCRIPT(dir.string()));
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Nadogradnja programa završena");

  std::ifstream lib(dir / "libold.so");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lib), {}), "new");
  EXPECT_TRUE(fs::exists(dir / "brimvel"));
  EXPECT_FALSE(fs::exists(dir / "it's.txt"));  // dated, never copied
  struct stat st {};
  ASSERT_EQ(stat((dir / "libold.so").c_str(), &st), 0);
  std::tm tm{};
  // touch read the script's dates as local time, so the check goes back through localtime_r; cp -p
  // and mv carried the date to the installed file.
  localtime_r(&st.st_mtime, &tm);
  EXPECT_EQ(tm.tm_hour, 13);
  EXPECT_EQ(tm.tm_year + 1900, 2019);
  ASSERT_EQ(stat((dir / "brimvel").c_str(), &st), 0);
  // The name has no dot, so the script made its staged copy executable.
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  localtime_r(&st.st_mtime, &tm);
  // 00:15:00 went to touch as 12:15:00 AM, which is hour 0 again.
  EXPECT_EQ(tm.tm_hour, 0);
  EXPECT_FALSE(fs::exists(dir / "Update" / "Update.sh"));  // runs once
  // With the script gone there is nothing to run, and the answer is false without a box.
  EXPECT_FALSE(RUNUPDATESCRIPT(dir.string()));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace update

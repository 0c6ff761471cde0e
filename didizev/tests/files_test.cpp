/*
 * Checks on real files that saved bytes come back unchanged, that failed reads, writes, copies and
 * deletes are reported, and that text is split into lines or turned into an SQL values query. The
 * disk tests share a fixture that gives each test a fresh temporary folder and removes it
 * afterwards; the text conversions need no folder. The test of new files changes what stands at a
 * name between making, writing, closing and renaming, because the order of those steps decides the
 * outcome.
 */
#include "didizev/files.h"
#include "didizev/value.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace didizev;
using namespace std::string_literals;
using Lines = std::vector<std::string>;

namespace {

class FilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/files-test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    // A test may have left the folder at mode 0555, in which nobody but root can remove entries,
    // so the owner's rights come back before remove_all.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

}  // namespace

TEST_F(FilesTest, SaveAndLoadKeepEveryByte) {
  std::string binary;
  for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
  // The s suffix builds the string from the literal's full length; without it the text would end
  // at the first zero byte.
  binary += "\r\n\0\0end"s;
  ASSERT_TRUE(FILESAVE(path("bin"), binary));
  EXPECT_EQ(FILELOAD(path("bin")), binary);

  ASSERT_TRUE(FILESAVE(path("bin"), ""));
  // The file held 263 bytes before this save. The size is checked as well as the content, since an
  // empty load would also follow from a file that could not be read.
  EXPECT_EQ(std::filesystem::file_size(path("bin")), 0u) << "an existing file is cut to length 0";
  EXPECT_EQ(FILELOAD(path("bin")), "");
}

TEST_F(FilesTest, LoadOfWhatCannotBeReadIsEmpty) {
  // A failed load gives the same empty string as an empty file, so the result alone does not tell
  // a caller which of the two happened.
  EXPECT_EQ(FILELOAD(path("missing")), "");
  EXPECT_EQ(FILELOAD(dir_), "") << "a folder";
}

TEST_F(FilesTest, SaveReportsFailure) {
  ASSERT_TRUE(FILESAVE(path("plain"), "x"));
  const std::string targets[] = {
      "/proc/files-test-never-there",  // a read-only folder, even for root
      path("no-such-folder/file"),
      path("plain/file"),  // the folder is a file
      "/dev/full",         // nothing of the content is written
  };
  // /dev/full opens normally and fails with "no space" when bytes are written out, so a save that
  // checked just the opening would wrongly report success here.
  for (const std::string& target : targets) EXPECT_FALSE(FILESAVE(target, "content")) << target;

  if (geteuid() != 0) {  // root writes into any folder whatever its mode
    // Mode 0555 still lets the folder be listed and entered but takes away the right to create
    // entries in it.
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    EXPECT_FALSE(FILESAVE(path("new"), "content"));
  }
}

TEST_F(FilesTest, DeleteAndCopy) {
  ASSERT_TRUE(FILESAVE(path("a"), "abc"));
  EXPECT_TRUE(FILECOPY(path("a"), path("b")));
  // The old content is longer than the new one on purpose: a copy that did not cut the target
  // would leave "abcger old content".
  ASSERT_TRUE(FILESAVE(path("c"), "longer old content"));
  EXPECT_TRUE(FILECOPY(path("a"), path("c"))) << "an existing target is replaced";
  EXPECT_EQ(FILELOAD(path("c")), "abc");
  EXPECT_FALSE(FILECOPY(path("missing"), path("d")));

  EXPECT_TRUE(FILEDELETE(path("a")));
  EXPECT_FALSE(std::filesystem::exists(path("a")));
  EXPECT_FALSE(FILEDELETE(path("a"))) << "already gone";
  EXPECT_FALSE(FILEDELETE(dir_)) << "a folder is not a file";
  // The copy has to hold its own content: it is still readable after the source is deleted.
  EXPECT_EQ(FILELOAD(path("b")), "abc");
}

// A new file takes its final name only while its own name still holds it:
// what was put there meanwhile, before or after the writing closed, is never
// moved into place, and a link stays what it was, its target untouched. A
// file made at the name after the close likely gets the number the closed
// file freed, were it let go: rounds make that likely.
TEST_F(FilesTest, ANewFileIsRenamedOnlyWhileItsNameHoldsIt) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    const char* putThere;  // at its name after it was made: "link", "file", "gone", or "" (nothing)
    bool afterClose;       // put there once the writing closed
    bool renamed;
  } cases[] = {
      {"its own file", "", false, true},
      {"a link to a file elsewhere", "link", false, false},
      {"another file", "file", false, false},
      {"nothing", "gone", false, false},
      {"another file after the close", "file", true, false},
      {"a link after the close", "link", true, false},
  };
  for (int round = 0; round < 5; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // Clears what the case before left at both names. Removing a link takes away the link
      // itself, so the outside file is not touched by it.
      fs::remove(path("new"));
      fs::remove(path("final"));
      // Written afresh for each case, so that the later check of "secret" shows whether this case
      // wrote through the link.
      ASSERT_TRUE(FILESAVE(path("outside"), "secret"));
      NewFile file(path("new"));
      ASSERT_TRUE(file.Opened());
      const std::string put = c.putThere;
      const auto putIt = [&] {
        // The name must be free first: create_symlink fails on an existing name, and saving over
        // it would refill the very file that NewFile made, which would then still be its own.
        if (!put.empty()) fs::remove(path("new"));
        if (put == "link") fs::create_symlink(path("outside"), path("new"));
        if (put == "file") {
          ASSERT_TRUE(FILESAVE(path("new"), "other"));
        }
      };
      if (!c.afterClose) putIt();
      // Writing and closing succeed even when the name was already taken away or replaced, because
      // an open file on POSIX outlives its name. The change shows up at the rename.
      EXPECT_TRUE(file.Write("written"));
      EXPECT_TRUE(file.Close());
      if (c.afterClose) putIt();
      EXPECT_EQ(file.Rename(path("final")), c.renamed);
      EXPECT_EQ(FILELOAD(path("final")), c.renamed ? "written" : "");
      // An empty load could also mean an empty or unreadable file, so the absence of the name is
      // checked too. symlink_status does not follow links, so a link moved to the final name would
      // be noticed as well.
      EXPECT_EQ(fs::exists(fs::symlink_status(path("final"))), c.renamed);
      EXPECT_EQ(FILELOAD(path("outside")), "secret");
      EXPECT_EQ(fs::is_symlink(path("new")), put == "link");
    }
  }
}

TEST(FileToArray, LineBreaks) {
  struct Case {
    std::string text;
    Lines lines;
  };
  // A "\r\n" pair counts as one break and a lone "\r" or "\n" as one each, so "\n\r" makes two
  // breaks with an empty line between them. A break at the end opens no further line. Tabs are
  // dropped by default, which is why a last line holding just a tab vanishes.
  const Case cases[] = {
      {"", {}},
      {"x", {"x"}},
      {"\r", {""}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\n", {"a"}},
      {"x\ty", {"xy"}},
      {"a\r\n\t", {"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FILETOARRAY(c.text), c.lines) << c.text;
  // With false as the second argument the tab stays in the line.
  EXPECT_EQ(FILETOARRAY("x\ty", false), Lines{"x\ty"});
}

TEST(FileToArray, ManyLinesInOrder) {
  std::string text;
  Lines expected;
  for (int i = 1; i <= 120; ++i) {
    text += "line " + std::to_string(i) + "\r\n";
    expected.push_back("line " + std::to_string(i));
  }
  EXPECT_EQ(FILETOARRAY(text), expected);
}

TEST(CsvToSqlTable, BuildsAValuesQuery) {
  const std::vector<std::string> names = {"sifra", "naziv"};
  const std::string text = "k1;k2\r\na;b\r\nc;d";
  // The first line is taken for a header and left out unless the fourth argument is false.
  EXPECT_EQ(CSVTOSQLTABLE(text, names, ";"),
            "select column1 as sifra, column2 as naziv from ( values ('a','b'),('c','d') ) r");
  EXPECT_EQ(CSVTOSQLTABLE(text, names, ";", false),
            "select column1 as sifra, column2 as naziv from ( values "
            "('k1','k2'),('a','b'),('c','d') ) r");
  // Without a separator argument the fields are split at tabs. The number of names need not match
  // the number of fields: one name stands here against three values.
  EXPECT_EQ(CSVTOSQLTABLE("h\r\na\tb\tc", {"x"}),
            "select column1 as x from ( values ('a','b','c') ) r");
  EXPECT_EQ(CSVTOSQLTABLE("h\na;;c\n", {"x"}, ";"),
            "select column1 as x from ( values ('a','','c') ) r");
  // With no data lines the query is still built, with nothing between the two spaces after
  // "values".
  EXPECT_EQ(CSVTOSQLTABLE("header only", {"x"}), "select column1 as x from ( values  ) r");
}

TEST(CsvToSqlTable, OutsideTextCannotLeaveItsLiteral) {
  // A single quote inside a field is doubled, so x') comes out as x'') and the text after it stays
  // within the same literal.
  EXPECT_EQ(CSVTOSQLTABLE("O'Brien\tx'); drop table artikli; --", {"a", "b"}, "\t", false),
            "select column1 as a, column2 as b from ( values "
            "('O''Brien','x''); drop table artikli; --') ) r");
  // A plain lower-case name goes in bare. A name with a capital, a quote or a letter outside ASCII
  // is put in double quotes, and a double quote inside it is doubled.
  EXPECT_EQ(CSVTOSQLTABLE("h\n1", {"Naziv", "x\" from t; --", "šifra"}),
            "select column1 as \"Naziv\", column2 as \"x\"\" from t; --\", column3 as \"šifra\" "
            "from ( values ('1') ) r");
}

TEST(CsvToSqlTable, ColumnNamesAsAValue) {
  const std::string text = "k1;k2\r\na;b";
  const std::string expected = "select column1 as sifra, column2 as naziv from ( values ('a','b') ) r";
  // The names may come as the text of an array literal or as an array value, with the same query
  // as the result.
  EXPECT_EQ(CSVTOSQLTABLE(text, Value("{'sifra','naziv'}"), ";"), expected);
  EXPECT_EQ(CSVTOSQLTABLE(text, Value::MakeArray({"sifra", "naziv"}), ";"), expected);
  // An array with a member that is not text, a plain word, a call expression and a number are each
  // refused with an empty result instead of a partial query.
  for (const Value& bad : {Value("{'sifra', 1}"), Value("sifra"), Value("Upper('x')"), Value(5)})
    EXPECT_EQ(CSVTOSQLTABLE(text, bad, ";"), "") << Var2Char(bad);
}

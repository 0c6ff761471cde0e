/*
 * Checks how INI text becomes an ordered list of sections with their key and value pairs, and how
 * a lookup by predicate takes the first match. The readers are compared with literal data, and two
 * small helpers build the predicates for the lookups.
 */
#include "didizev/ini.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "didizev/files.h"

using namespace didizev;
using Pairs = std::vector<IniPair>;

namespace {

auto sectionNamed(const std::string& name) {
  // The name is captured by copy, so the predicate does not depend on the argument that it was
  // built from.
  return [name](const IniSection& s) { return s.name == name; };
}
auto keyNamed(const std::string& key) {
  return [key](const IniPair& p) { return p.key == key; };
}

}  // namespace

TEST(IniReader, SectionsAndPairs) {
  struct Case {
    std::string text;
    IniData data;
  };
  // Keys are trimmed and upper-cased, letters such as "č" included, while values are trimmed and
  // keep their case. Section names stay as written, spaces too. A line is split at its first "=",
  // so "a=b=c" gives "b=c". Repeated keys and sections are kept in order. Lines without "=" and
  // pairs before the first section are dropped, and a semicolon starts no comment.
  const Case cases[] = {
      {"[PLAYLIST]\r\nsong = a.mp3\r\nSong=b.mp3\r\n",
       {{"PLAYLIST", {{"SONG", "a.mp3"}, {"SONG", "b.mp3"}}}}},
      {"[A ]\r\n[ A ]", {{"A ", {}}, {" A ", {}}}},
      {"[S]\r\na=b=c\r\nv=\r\n=w", {{"S", {{"A", "b=c"}, {"V", ""}, {"", "w"}}}}},
      {"[S]\r\nx=[y]", {{"S", {{"X", "[y]"}}}}},
      {"  [S]\r\nkey", {{"S", {}}}},
      {"[a=b]\r\nc=d", {{"a=b", {{"C", "d"}}}}},
      {"[S]\r\n; note = ignored?\r\n", {{"S", {{"; NOTE", "ignored?"}}}}},
      {"[S]\r\nk=v\r\n\r\n  \r\n\r\n", {{"S", {{"K", "v"}}}}},
      {"k=before any section\r\n[S]\r\nčaša = šljiva", {{"S", {{"ČAŠA", "šljiva"}}}}},
      {"[S]\r\nk=1\r\n[S]\r\nk=2", {{"S", {{"K", "1"}}}, {"S", {{"K", "2"}}}}},
      {"", {}},
      {"   \r\n ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(INIREAD(c.text), c.data) << c.text;
    EXPECT_EQ(INIREADDATA(c.text), c.data) << c.text;
  }
}

// Runs of blank lines take time in proportion to the text: this many would
// take minutes otherwise.
TEST(IniReader, LongRunsOfBlankLines) {
  std::string blank;
  for (int i = 0; i < 250000; ++i) blank += i % 2 ? "  \r\n" : "\r\n";
  // The run begins with a bare line break, which ends the line it is added to, so "v" and "[T]"
  // pick up nothing from it.
  EXPECT_EQ(INIREAD("[S]\r\n" + blank + "k = v" + blank), (IniData{{"S", {{"K", "v"}}}}));
  EXPECT_EQ(INIREAD(blank + "[T]" + blank + "[U]"), (IniData{{"T", {}}, {"U", {}}}));
}

TEST(IniReader, LookupTakesTheFirstMatch) {
  IniData data = INIREAD("[A]\r\nk=1\r\nk=2\r\n[B]\r\nk=3\r\n[A]\r\nk=4\r\n");
  // The second section "A" is not merged in, so its k=4 does not show up.
  Pairs a = INIREADSECTION(data, sectionNamed("A"));
  EXPECT_EQ(a, (Pairs{{"K", "1"}, {"K", "2"}}));
  EXPECT_EQ(INIREADVAR(a, keyNamed("K")), "1");
  // A missing key gives nullopt and not an empty text, which would be the value of a key such as
  // "v=".
  EXPECT_EQ(INIREADVAR(a, keyNamed("X")), std::nullopt);
  EXPECT_EQ(INIREADVAR(data[1].pairs, keyNamed("K")), "3");
  EXPECT_TRUE(INIREADSECTION(data, sectionNamed("C")).empty());
}

TEST(IniReader, ReadsAFile) {
  char name[] = "/tmp/ini-test.XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  // mkstemp has already made the file, and it is then written by name, so the descriptor is not
  // needed any more.
  close(fd);
  ASSERT_TRUE(FILESAVE(name, "[PLAYLIST]\r\nsong = a.mp3\r\n"));
  EXPECT_EQ(INIREADFILE(name), (IniData{{"PLAYLIST", {{"SONG", "a.mp3"}}}}));
  std::remove(name);
  EXPECT_TRUE(INIREADFILE(name).empty());
}

// The host lines of the server's access file: reading them into the three
// rows and rewriting the IPv4 block, over Debian's stock file and the odd
// lines an administrator may have left there.
#include "brimvel/settings/hba_rules.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

using namespace std::string_literals;

// As pg_createcluster writes it (LF line ends).
const std::string kHead =
    "# Database administrative login by Unix domain socket\n"
    "local   all             postgres                                peer\n"
    "\n"
    "# TYPE  DATABASE        USER            ADDRESS                 METHOD\n"
    "\n"
    "# \"local\" is for Unix domain socket connections only\n"
    "local   all             all                                     peer\n";
const std::string kTail =
    "# IPv6 local connections:\n"
    "host    all             all             ::1/128                 scram-sha-256\n"
    "# Allow replication connections from localhost, by a user with the\n"
    "# replication privilege.\n"
    "local   replication     all                                     peer\n"
    "host    replication     all             127.0.0.1/32            scram-sha-256\n"
    "host    replication     all             ::1/128                 scram-sha-256\n";
const std::string kStock = kHead + "# IPv4 local connections:\n" +
                           "host    all             all             127.0.0.1/32            scram-sha-256\n" + kTail;

const std::string kLokLine = "host    all    all    127.0.0.1/32    md5\n";

HbaRow Row(std::array<std::string, 4> parts, std::string mask) {
  HbaRow r;
  r.on = true;
  r.parts = std::move(parts);
  r.mask = std::move(mask);
  return r;
}

std::string Rewritten(const std::string& text, const HbaRows& rows) {
  const HbaRewrite r = RewriteHba(text, rows);
  EXPECT_EQ(r.fault, HbaFault::None);
  return r.text;
}

TEST(HbaRules, StockFileFillsTheLocalRowOnly) {
  const HbaRows rows = ReadHbaRows(kStock);
  EXPECT_TRUE(rows[kHbaLok].on);
  EXPECT_EQ(rows[kHbaLok].parts, (std::array<std::string, 4>{"127", "0", "0", "1"}));
  EXPECT_EQ(rows[kHbaLok].mask, "/32");
  for (int i : {kHbaNet, kHbaAll}) {
    EXPECT_FALSE(rows[i].on);
    EXPECT_EQ(rows[i].parts, (std::array<std::string, 4>{}));
  }
  EXPECT_EQ(rows[kHbaNet].mask, "/24");
  EXPECT_EQ(rows[kHbaAll].mask, "/0");
}

TEST(HbaRules, StockFileSavedUnchangedKeepsEverythingOutsideTheBlock) {
  EXPECT_EQ(Rewritten(kStock, ReadHbaRows(kStock)), kHead + "# IPv4 local connections:\n" + kLokLine + kTail);
}

TEST(HbaRules, RowsAreWrittenInTheirOrderWithTheFilesLineEnds) {
  const std::string crlf = "# a\r\n# IPv4 local connections:\r\nhost all all 127.0.0.1/32 md5\r\n# IPv6 local connections:\r\n";
  HbaRows rows = ReadHbaRows(crlf);
  rows[kHbaLok].on = false;
  EXPECT_EQ(Rewritten(crlf, rows), "# a\r\n# IPv4 local connections:\r\n# IPv6 local connections:\r\n");
  rows[kHbaAll] = Row({"0", "0", "0", "0"}, "/0");
  rows[kHbaNet] = Row({" 10", "0", "1 ", "0"}, "/16");
  rows[kHbaLok].on = true;
  EXPECT_EQ(Rewritten(crlf, rows),
            "# a\r\n# IPv4 local connections:\r\n"
            "host    all    all    127.0.0.1/32    md5\r\n"
            "host    all    all    10.0.1.0/16    md5\r\n"
            "host    all    all    0.0.0.0/0    md5\r\n"
            "# IPv6 local connections:\r\n");
}

// How each line reads: the row it fills, or a grant no row shows, or
// neither (comments, the local socket, reject, loopback only).
TEST(HbaRules, LinesAreReadAsTheServerReadsThem) {
  enum { kNone = -1, kHidden = -2 };
  struct Case {
    const char* name;
    std::string text;
    int row;  // the row filled, kNone or kHidden
    std::array<std::string, 4> parts;
    std::string mask;
  } cases[] = {
      {"network", "host all all 192.168.1.0/24 md5\n", kHbaNet, {"192", "168", "1", "0"}, "/24"},
      {"tabs, scram", "host\tall\t\tall\t0.0.0.0/0\tscram-sha-256\n", kHbaAll, {"0", "0", "0", "0"}, "/0"},
      {"trailing comment", "host all all 10.0.0.0/8 md5 # ours\n", kHbaNet, {"10", "0", "0", "0"}, "/8"},
      {"lone CR is a blank", "# off\rhost all all 0.0.0.0/0 md5\n", kNone, {}, ""},
      {"joined comment", "# off \\\nhost all all 0.0.0.0/0 md5\n", kNone, {}, ""},
      {"NUL runs into the next line", "# off\0x\nhost all all 0.0.0.0/0 md5\n"s, kNone, {}, ""},
      {"joined line", "host all all \\\r\n10.0.0.0/8 md5\n", kHbaNet, {"10", "0", "0", "0"}, "/8"},
      {"ipv6 loopback", "host all all ::1/128 md5\n", kNone, {}, ""},
      {"loopback trust", "host all all 127.0.0.1/32 trust\n", kNone, {}, ""},
      {"loopback replication", "host replication all 127.0.0.1/32 md5\n", kNone, {}, ""},
      {"loopback as mask", "host all all 127.0.0.1 255.255.255.255 trust\n", kNone, {}, ""},
      {"reject", "host all all 0.0.0.0/0 reject\n", kNone, {}, ""},
      {"quoted reject", "host all all 0.0.0.0/0 \"reject\"\n", kNone, {}, ""},
      {"local", "local all all peer\n", kNone, {}, ""},
      {"comment after blanks", "   # host all all 10.0.0.0/8 md5\n", kNone, {}, ""},
      {"trust", "host all all 192.168.1.0/24 trust\n", kHidden, {}, ""},
      {"replication", "host replication all 10.0.0.0/8 md5\n", kHidden, {}, ""},
      {"one database", "host kasa all 10.0.0.0/8 md5\n", kHidden, {}, ""},
      {"quoted all", "host \"all\" all 10.0.0.0/8 md5\n", kHidden, {}, ""},
      {"list with all", "host all all, kasa 10.0.0.0/8 md5\n", kHidden, {}, ""},
      {"hostssl", "hostssl all all 10.0.0.0/8 md5\n", kHidden, {}, ""},
      {"other mask", "host all all 10.1.0.0/12 md5\n", kHidden, {}, ""},
      {"octal part", "host all all 192.168.010.0/24 md5\n", kHidden, {}, ""},
      {"unreadable part", "host all all 192.168.08.0/24 md5\n", kHidden, {}, ""},
      {"short address", "host all all 10/32 md5\n", kHidden, {}, ""},
      {"mask apart", "host all all 10.0.0.0 255.0.0.0 md5\n", kHidden, {}, ""},
      {"keyword all", "host all all all md5\n", kHidden, {}, ""},
      {"samenet", "host all all samenet md5\n", kHidden, {}, ""},
      {"host name", "host all all .example.com md5\n", kHidden, {}, ""},
      {"loopback with a short mask", "host all all 127.0.0.1/0 trust\n", kHidden, {}, ""},
      {"ipv6 network", "host all all ::/0 md5\n", kHidden, {}, ""},
      {"unknown type", "hots all all 10.0.0.0/8 md5\n", kHidden, {}, ""},
      {"options", "host all all 10.0.0.0/8 md5 clientcert=verify-ca\n", kHidden, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HbaRows rows = ReadHbaRows(c.text);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(rows[i].on, i == c.row);
      if (i == c.row) {
        EXPECT_EQ(rows[i].parts, c.parts);
        EXPECT_EQ(rows[i].mask, c.mask);
      }
    }
    const std::vector<std::string> hidden = HbaHiddenGrants(c.text);
    EXPECT_EQ(hidden.size(), c.row == kHidden ? 1u : 0u);
  }
  // A row's later line wins; the earlier one is hidden.
  const std::string two = "host all all 10.0.0.0/8 md5\r\nhost all all 10.1.0.0/16 md5\n";
  EXPECT_EQ(ReadHbaRows(two)[kHbaNet].parts, (std::array<std::string, 4>{"10", "1", "0", "0"}));
  EXPECT_EQ(HbaHiddenGrants(two), std::vector<std::string>{"host all all 10.0.0.0/8 md5"});
}

// Hidden grants are commented out wherever they stand; a network row line
// outside the block gives way to the rows, a loopback one stays; reject,
// loopback and comment lines of the block stay.
TEST(HbaRules, ASaveLeavesOnlyWhatTheRowsShow) {
  const std::string text =
      "host all all 0.0.0.0/0 trust\n"
      "host all all 172.16.0.0/16 md5\n"
      "# IPv4 local connections:\n"
      "host all all 10.0.0.0/8 md5\n"
      "host all all 10.1.0.0/16 reject\n"
      "# ours\n"
      "host all all 127.0.0.1/32 trust\n"
      "host all all 192.168.1.0/24 md5\n"
      "# IPv6 local connections:\n"
      "host all all ::1/128 md5\n"
      "host all all 127.0.0.1/32 md5\n"
      "host all all \\\n ::/0 md5\n";
  HbaRows rows = ReadHbaRows(text);
  ASSERT_TRUE(rows[kHbaLok].on);
  ASSERT_EQ(rows[kHbaNet].parts[0], "192");
  ASSERT_FALSE(rows[kHbaAll].on);
  EXPECT_EQ(HbaHiddenGrants(text), (std::vector<std::string>{"host all all 0.0.0.0/0 trust",
                                                              "host all all 172.16.0.0/16 md5",
                                                              "host all all 10.0.0.0/8 md5",
                                                              "host all all \\\n ::/0 md5"}));
  rows[kHbaNet].on = false;
  const std::string saved = Rewritten(text, rows);
  EXPECT_EQ(saved,
            "#host all all 0.0.0.0/0 trust\n"
            "#host all all 172.16.0.0/16 md5\n"
            "# IPv4 local connections:\n" +
                kLokLine +
                "#host all all 10.0.0.0/8 md5\n"
                "host all all 10.1.0.0/16 reject\n"
                "# ours\n"
                "host all all 127.0.0.1/32 trust\n"
                "# IPv6 local connections:\n"
                "host all all ::1/128 md5\n"
                "host all all 127.0.0.1/32 md5\n"
                "#host all all \\\n ::/0 md5\n");
  // What the save wrote reads back as the rows it was given.
  EXPECT_TRUE(HbaHiddenGrants(saved).empty());
  const HbaRows back = ReadHbaRows(saved);
  EXPECT_TRUE(back[kHbaLok].on);
  EXPECT_FALSE(back[kHbaNet].on);
  EXPECT_EQ(Rewritten(saved, back), saved);
}

TEST(HbaRules, LocalLineAfterTheIpv6CommentIsWrittenIntoTheBlockAndKept) {
  const std::string text = "# IPv4 local connections:\n# IPv6 local connections:\nhost all all 127.0.0.1/32 md5\n";
  EXPECT_EQ(Rewritten(text, ReadHbaRows(text)),
            "# IPv4 local connections:\n" + kLokLine + "# IPv6 local connections:\nhost all all 127.0.0.1/32 md5\n");
}

TEST(HbaRules, WithoutAnIpv6CommentTheBlockRunsToTheEnd) {
  EXPECT_EQ(Rewritten("# x\n# IPv4 local connections:\nhost all all 127.0.0.1/32 md5\n",
                      ReadHbaRows("host all all 127.0.0.1/32 md5")),
            "# x\n# IPv4 local connections:\n" + kLokLine);
}

TEST(HbaRules, FaultsWriteNothing) {
  HbaRows rows = HbaStartRows();
  EXPECT_EQ(RewriteHba("", rows).fault, HbaFault::NoIpv4Block);
  EXPECT_EQ(RewriteHba("# IPv6 local connections:\n", rows).fault, HbaFault::NoIpv4Block);
  // The comment counts only at the start of a line.
  EXPECT_EQ(RewriteHba("host all all 0.0.0.0/0 trust # IPv4 local connections:\n", rows).fault,
            HbaFault::NoIpv4Block);
  for (const auto& [parts, mask] : std::vector<std::pair<std::array<std::string, 4>, std::string>>{
           {{"10", "0", "0", ""}, "/8"},
           {{"10", "0", "0", "256"}, "/8"},
           {{"10", "0", "0", "1a"}, "/8"},
           {{"10", "0", "0", "0001"}, "/8"},
           {{"10", "0", "0", "0"}, ""},
           {{"10", "0", "0", "0"}, "/12"}}) {
    rows[kHbaNet] = Row(parts, mask);
    const HbaRewrite r = RewriteHba(kStock, rows);
    EXPECT_EQ(r.fault, HbaFault::BadAddress) << parts[3] << mask;
    EXPECT_EQ(r.row, kHbaNet);
    EXPECT_TRUE(r.text.empty());
  }
  // An unticked row is not looked at.
  rows[kHbaNet].on = false;
  EXPECT_EQ(RewriteHba(kStock, rows).fault, HbaFault::None);
}

// Each part is written as its decimal number: the server would read a
// leading 0 as octal (010 as 8) and refuse 08 and 09.
TEST(HbaRules, PartsAreWrittenAsTheirNumbers) {
  const struct {
    std::array<std::string, 4> parts;
    const char* line;
  } cases[] = {
      {{"10", "0", "0", "0"}, "host    all    all    10.0.0.0/8    md5\n"},
      {{"192", "168", "010", "0"}, "host    all    all    192.168.10.0/8    md5\n"},
      {{"010", " 09", "00", "008 "}, "host    all    all    10.9.0.8/8    md5\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(HbaHostLine(Row(c.parts, "/8"), "\n"), c.line);
}

// The server's rules against the rows: only rejects, the local socket,
// loopback and the ticked rows' own lines pass.
TEST(HbaRules, ServerRulesBeyondTheRowsAreFound) {
  HbaRows rows = HbaStartRows();
  rows[kHbaNet] = Row({"192", "168", "01", "0"}, "/24");
  const struct {
    HbaServerRule rule;
    bool shown;
  } cases[] = {
      {{"host", "{all}", "{all}", "192.168.1.0", "255.255.255.0", "md5"}, true},
      {{"local", "{all}", "{all}", "", "", "trust"}, true},
      {{"host", "{all}", "{all}", "0.0.0.0", "0.0.0.0", "reject"}, true},
      {{"host", "{all}", "{all}", "127.0.0.1", "255.255.255.255", "trust"}, true},
      {{"host", "{replication}", "{all}", "127.0.0.0", "255.0.0.0", "trust"}, true},
      {{"host", "{all}", "{all}", "::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "md5"}, true},
      {{"host", "{all}", "{all}", "192.168.1.0", "255.255.255.0", "trust"}, false},
      {{"hostssl", "{all}", "{all}", "192.168.1.0", "255.255.255.0", "md5"}, false},
      {{"host", "{all,kasa}", "{all}", "192.168.1.0", "255.255.255.0", "md5"}, false},
      {{"host", "{all}", "{all}", "192.168.1.0", "255.255.0.0", "md5"}, false},
      {{"host", "{all}", "{all}", "127.0.0.1", "0.0.0.0", "md5"}, false},
      {{"host", "{all}", "{all}", "127.example.com", "", "md5"}, false},
      {{"host", "{all}", "{all}", "all", "", "md5"}, false},
      {{"host", "{all}", "{all}", "::", "::", "md5"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(HbaRuleShown(c.rule, rows), c.shown) << c.rule.address << " " << c.rule.method;
  rows[kHbaNet].on = false;
  EXPECT_FALSE(HbaRuleShown(cases[0].rule, rows));
}

}  // namespace
}  // namespace brimvel

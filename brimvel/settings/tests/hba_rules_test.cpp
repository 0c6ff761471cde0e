// The host lines of the server's access file: reading them into the three
// rows and rewriting the IPv4 block, over Debian's stock file and the odd
// lines an administrator may have left there.
#include "brimvel/settings/hba_rules.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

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
  const std::string crlf = "a\r\n# IPv4 local connections:\r\nhost all all 127.0.0.1/32 md5\r\n# IPv6 local connections:\r\n";
  HbaRows rows = ReadHbaRows(crlf);
  rows[kHbaLok].on = false;
  EXPECT_EQ(Rewritten(crlf, rows), "a\r\n# IPv4 local connections:\r\n# IPv6 local connections:\r\n");
  rows[kHbaAll] = Row({"0", "0", "0", "0"}, "/0");
  rows[kHbaNet] = Row({" 10", "0", "1 ", "0"}, "/16");
  rows[kHbaLok].on = true;
  EXPECT_EQ(Rewritten(crlf, rows),
            "a\r\n# IPv4 local connections:\r\n"
            "host    all    all    127.0.0.1/32    md5\r\n"
            "host    all    all    10.0.1.0/16    md5\r\n"
            "host    all    all    0.0.0.0/0    md5\r\n"
            "# IPv6 local connections:\r\n");
}

TEST(HbaRules, LinesAreReadIntoTheirRows) {
  struct Case {
    const char* name;
    std::string text;
    int row;  // -1: no row filled
    std::array<std::string, 4> parts;
    std::string mask;
  } cases[] = {
      {"trust network", "host all all 192.168.1.0/24 trust\n", kHbaNet, {"192", "168", "1", "0"}, "/24"},
      {"tabs", "host\tall\t\tall\t0.0.0.0/0\tmd5\n", kHbaAll, {"0", "0", "0", "0"}, "/0"},
      {"later line wins", "host all all 10.0.0.0/8 md5\nhost all all 192.168.1.0/24 md5\n", kHbaNet,
       {"192", "168", "1", "0"}, "/24"},
      {"unknown mask", "host all all 10.1.0.0/12 md5\n", kHbaNet, {"10", "1", "0", "0"}, ""},
      {"ipv6", "host all all ::1/128 md5\n", -1, {}, ""},
      {"replication", "host replication all 10.0.0.0/8 md5\n", -1, {}, ""},
      {"one database", "host kasa all 10.0.0.0/8 md5\n", -1, {}, ""},
      {"local", "local all all peer\n", -1, {}, ""},
      {"comment after blanks", "   # host all all 10.0.0.0/8 md5\n", -1, {}, ""},
      {"mask apart", "host all all 10.0.0.0 255.0.0.0 md5\n", -1, {}, ""},
      {"host name", "host all all .example.com md5\n", -1, {}, ""},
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
  }
}

TEST(HbaRules, OtherLinesOfTheBlockStay) {
  const std::string text =
      "# IPv4 local connections:\n"
      "host all all 10.0.0.0/8 md5\n"
      "local all all peer\n"
      "# ours\n"
      "host replication all 192.168.1.0/24 md5\n"
      "host all all 192.168.1.0/24 trust\n"
      "# IPv6 local connections:\n";
  HbaRows rows = ReadHbaRows(text);
  ASSERT_EQ(rows[kHbaNet].parts[0], "192");
  // The row shows the second network line; the first is not dropped with it.
  EXPECT_EQ(Rewritten(text, rows),
            "# IPv4 local connections:\n"
            "host    all    all    192.168.1.0/24    md5\n"
            "host all all 10.0.0.0/8 md5\n"
            "local all all peer\n"
            "# ours\n"
            "host replication all 192.168.1.0/24 md5\n"
            "# IPv6 local connections:\n");
  rows[kHbaNet].on = false;
  EXPECT_EQ(Rewritten(text, rows),
            "# IPv4 local connections:\n"
            "host all all 10.0.0.0/8 md5\n"
            "local all all peer\n"
            "# ours\n"
            "host replication all 192.168.1.0/24 md5\n"
            "# IPv6 local connections:\n");
}

TEST(HbaRules, LocalLineAfterTheIpv6CommentIsWrittenIntoTheBlockAndKept) {
  const std::string text = "# IPv4 local connections:\n# IPv6 local connections:\nhost all all 127.0.0.1/32 md5\n";
  EXPECT_EQ(Rewritten(text, ReadHbaRows(text)),
            "# IPv4 local connections:\n" + kLokLine + "# IPv6 local connections:\nhost all all 127.0.0.1/32 md5\n");
}

TEST(HbaRules, WithoutAnIpv6CommentTheBlockRunsToTheEnd) {
  EXPECT_EQ(Rewritten("x\n# IPv4 local connections:\nhost all all 127.0.0.1/32 md5\n",
                      ReadHbaRows("host all all 127.0.0.1/32 md5")),
            "x\n# IPv4 local connections:\n" + kLokLine);
}

TEST(HbaRules, FaultsWriteNothing) {
  HbaRows rows = HbaStartRows();
  EXPECT_EQ(RewriteHba("", rows).fault, HbaFault::NoIpv4Block);
  EXPECT_EQ(RewriteHba("# IPv6 local connections:\n", rows).fault, HbaFault::NoIpv4Block);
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
  // Short parts are written as typed.
  rows[kHbaNet] = Row({"10", "0", "0", "0"}, "/8");
  EXPECT_NE(RewriteHba(kStock, rows).text.find("host    all    all    10.0.0.0/8    md5\n"), std::string::npos);
}

}  // namespace
}  // namespace brimvel

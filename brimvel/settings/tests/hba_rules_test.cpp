// The host lines of the server's access file: reading them into the three
// rows and rewriting the IPv4 block, over Debian's stock file and the odd
// lines an administrator may have left there.
#include "brimvel/settings/hba_rules.h"

#include <gtest/gtest.h>

#include <functional>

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

HbaRow Row(std::array<std::string, 4> parts, std::string mask) {
  HbaRow r;
  r.on = true;
  r.parts = std::move(parts);
  r.mask = std::move(mask);
  return r;
}

// The file saved after `change` was made to the rows read from it.
std::string Saved(const std::string& text, const std::function<void(HbaRows&)>& change = {}) {
  const HbaRows was = ReadHbaRows(text);
  HbaRows now = was;
  if (change) change(now);
  const HbaRewrite r = RewriteHba(text, was, now);
  EXPECT_EQ(r.fault, HbaFault::None);
  return r.text;
}

TEST(HbaRules, StockFileFillsTheLocalRowOnly) {
  const HbaRows rows = ReadHbaRows(kStock);
  EXPECT_TRUE(rows[kHbaLok].on);
  EXPECT_EQ(rows[kHbaLok].parts, (std::array<std::string, 4>{"127", "0", "0", "1"}));
  EXPECT_EQ(rows[kHbaLok].mask, "/32");
  EXPECT_EQ(rows[kHbaLok].method, "scram-sha-256");
  for (int i : {kHbaNet, kHbaAll}) {
    EXPECT_FALSE(rows[i].on);
    EXPECT_EQ(rows[i].parts, (std::array<std::string, 4>{}));
  }
  EXPECT_EQ(rows[kHbaNet].mask, "/24");
  EXPECT_EQ(rows[kHbaAll].mask, "/0");
}

// Whatever the file holds, a save that changes no row gives it back byte
// for byte; so does one where the user typed a row's address anew.
TEST(HbaRules, AnUnchangedSaveGivesBackTheFile) {
  const std::string files[] = {
      kStock,
      "# a\r\n# IPv4 local connections:\r\nhost all all 10.0.0.0/8 trust\r\n# IPv6 local connections:\r\n",
      "host all all 127.0.0.2/32 reject\n# IPv4 local connections:\nhost all all 192.168.1.13/32 reject\n"
      "host all all 192.168.1.0/24 md5\nhost all all 0.0.0.0/0 scram-sha-256\nhostssl all all 0.0.0.0/0 md5\n"
      "host replication all 10.0.0.0/8 md5\nhost kasa all 10.1.0.0/16 trust\n# IPv6 local connections:\n"
      "host all all 127.0.0.0/8 password\nhost all all \\\n 10.2.0.0/16 md5",
  };
  for (const std::string& text : files) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Saved(text), text);
    EXPECT_EQ(Saved(text, [](HbaRows& r) { r[kHbaLok].parts[0] = "127 "; r[kHbaLok].parts[1] = "00"; }), text);
    EXPECT_EQ(Saved(text, [](HbaRows& rows) { for (HbaRow& r : rows) if (!r.on) r.parts[3] = "9"; }), text) << "a cleared row is not looked at";
  }
}

// How each line reads: the row it fills (with the line's method), or a
// grant no row shows, or neither (comments, the local socket, reject,
// loopback only).
TEST(HbaRules, LinesAreReadAsTheServerReadsThem) {
  enum { kNone = -1, kHidden = -2 };
  struct Case {
    const char* name;
    std::string text;
    int row;  // the row filled, kNone or kHidden
    std::array<std::string, 4> parts;
    std::string mask, method;
  } cases[] = {
      {"network", "host all all 192.168.1.0/24 md5\n", kHbaNet, {"192", "168", "1", "0"}, "/24", "md5"},
      {"tabs, scram", "host\tall\t\tall\t0.0.0.0/0\tscram-sha-256\n", kHbaAll, {"0", "0", "0", "0"}, "/0",
       "scram-sha-256"},
      {"trailing comment", "host all all 10.0.0.0/8 md5 # ours\n", kHbaNet, {"10", "0", "0", "0"}, "/8", "md5"},
      {"trust", "host all all 192.168.1.0/24 trust\n", kHbaNet, {"192", "168", "1", "0"}, "/24", "trust"},
      {"loopback trust", "host all all 127.0.0.1/32 trust\n", kHbaLok, {"127", "0", "0", "1"}, "/32", "trust"},
      {"loopback with a short mask", "host all all 127.0.0.1/0 trust\n", kHbaLok, {"127", "0", "0", "1"}, "/0",
       "trust"},
      {"lone CR is a blank", "# off\rhost all all 0.0.0.0/0 md5\n", kNone, {}, "", ""},
      {"joined comment", "# off \\\nhost all all 0.0.0.0/0 md5\n", kNone, {}, "", ""},
      {"NUL runs into the next line", "# off\0x\nhost all all 0.0.0.0/0 md5\n"s, kNone, {}, "", ""},
      {"joined line", "host all all \\\r\n10.0.0.0/8 md5\n", kHbaNet, {"10", "0", "0", "0"}, "/8", "md5"},
      {"ipv6 loopback", "host all all ::1/128 md5\n", kNone, {}, "", ""},
      {"loopback replication", "host replication all 127.0.0.1/32 md5\n", kNone, {}, "", ""},
      {"loopback as mask", "host all all 127.0.0.1 255.255.255.255 trust\n", kNone, {}, "", ""},
      {"reject", "host all all 0.0.0.0/0 reject\n", kNone, {}, "", ""},
      {"quoted reject", "host all all 0.0.0.0/0 \"reject\"\n", kNone, {}, "", ""},
      {"local", "local all all peer\n", kNone, {}, "", ""},
      {"comment after blanks", "   # host all all 10.0.0.0/8 md5\n", kNone, {}, "", ""},
      {"replication", "host replication all 10.0.0.0/8 md5\n", kHidden, {}, "", ""},
      {"one database", "host kasa all 10.0.0.0/8 md5\n", kHidden, {}, "", ""},
      {"quoted all", "host \"all\" all 10.0.0.0/8 md5\n", kHidden, {}, "", ""},
      {"list with all", "host all all, kasa 10.0.0.0/8 md5\n", kHidden, {}, "", ""},
      {"hostssl", "hostssl all all 10.0.0.0/8 md5\n", kHidden, {}, "", ""},
      {"other mask", "host all all 10.1.0.0/12 md5\n", kHidden, {}, "", ""},
      {"octal part", "host all all 192.168.010.0/24 md5\n", kHidden, {}, "", ""},
      {"unreadable part", "host all all 192.168.08.0/24 md5\n", kHidden, {}, "", ""},
      {"short address", "host all all 10/32 md5\n", kHidden, {}, "", ""},
      {"mask apart", "host all all 10.0.0.0 255.0.0.0 md5\n", kHidden, {}, "", ""},
      {"keyword all", "host all all all md5\n", kHidden, {}, "", ""},
      {"samenet", "host all all samenet md5\n", kHidden, {}, "", ""},
      {"host name", "host all all .example.com md5\n", kHidden, {}, "", ""},
      {"ipv6 network", "host all all ::/0 md5\n", kHidden, {}, "", ""},
      {"unknown type", "hots all all 10.0.0.0/8 md5\n", kHidden, {}, "", ""},
      {"options", "host all all 10.0.0.0/8 md5 clientcert=verify-ca\n", kHidden, {}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HbaRows rows = ReadHbaRows(c.text);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(rows[i].on, i == c.row);
      if (i == c.row) {
        EXPECT_EQ(rows[i].parts, c.parts);
        EXPECT_EQ(rows[i].mask, c.mask);
        EXPECT_EQ(rows[i].method, c.method);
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

// A changed row edits its own line where it stands and nothing else: reject
// lines keep their place ahead of the rows, hidden grants stay, a line keeps
// its method and line end, and a new row's line goes into the IPv4 block
// behind every line already there but ahead of a later row's line.
TEST(HbaRules, AChangedRowEditsOnlyItsOwnLine) {
  const std::string head = "host all all 0.0.0.0/0 trust\n# IPv4 local connections:\r\n";
  const std::string rejects = "host all all 127.0.0.2/32 reject\nhost all all 192.168.1.13/32 reject\n";
  const std::string tail = "# ours\n# IPv6 local connections:\nhost all all ::1/128 md5\n";
  const std::string text = head + rejects + "host all all 127.0.0.0/8 scram-sha-256\r\n" +
                           "host replication all 10.0.0.0/8 md5\n" + "host\tall all 0.0.0.0/0 trust\n" + tail;
  const struct {
    const char* name;
    std::function<void(HbaRows&)> change;
    std::string saved;
  } cases[] = {
      {"local address", [](HbaRows& r) { r[kHbaLok].parts[3] = "1"; r[kHbaLok].mask = "/32"; },
       head + rejects + "host    all    all    127.0.0.1/32    scram-sha-256\r\n" +
           "host replication all 10.0.0.0/8 md5\nhost\tall all 0.0.0.0/0 trust\n" + tail},
      {"local cleared", [](HbaRows& r) { r[kHbaLok].on = false; },
       head + rejects + "host replication all 10.0.0.0/8 md5\nhost\tall all 0.0.0.0/0 trust\n" + tail},
      {"network added ahead of the all-networks line",
       [](HbaRows& r) { r[kHbaNet] = Row({"192", "168", "1", "0"}, "/24"); },
       head + rejects + "host all all 127.0.0.0/8 scram-sha-256\r\nhost replication all 10.0.0.0/8 md5\n" +
           "host    all    all    192.168.1.0/24    md5\r\nhost\tall all 0.0.0.0/0 trust\n" + tail},
      {"all networks cleared, network added behind the block's lines",
       [](HbaRows& r) {
         r[kHbaAll].on = false;
         r[kHbaNet] = Row({"10", "1", "0", "0"}, "/16");
       },
       head + rejects + "host all all 127.0.0.0/8 scram-sha-256\r\nhost replication all 10.0.0.0/8 md5\n" +
           "host    all    all    10.1.0.0/16    md5\r\n" + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Saved(text, c.change), c.saved);
  }
  EXPECT_EQ(HbaHiddenGrants(text),
            (std::vector<std::string>{"host all all 0.0.0.0/0 trust", "host replication all 10.0.0.0/8 md5"}));
}

// A row's line outside the block is edited where it stands; cleared, it is
// commented out there, so the rest of the file keeps its line numbers.
TEST(HbaRules, ARowsLineOutsideTheBlockIsEditedWhereItStands) {
  const std::string text = "# IPv4 local connections:\n# IPv6 local connections:\nhost all all \\\n127.0.0.1/32 md5\n"
                           "host all all ::1/128 md5\n";
  EXPECT_EQ(Saved(text, [](HbaRows& r) { r[kHbaLok].parts[3] = "2"; }),
            "# IPv4 local connections:\n# IPv6 local connections:\nhost    all    all    127.0.0.2/32    md5\n"
            "host all all ::1/128 md5\n");
  EXPECT_EQ(Saved(text, [](HbaRows& r) { r[kHbaLok].on = false; }),
            "# IPv4 local connections:\n# IPv6 local connections:\n#host all all \\\n127.0.0.1/32 md5\n"
            "host all all ::1/128 md5\n");
}

// A new row's line goes behind every reject line whose addresses meet its
// own, wherever that stands, so the reject still refuses what it refused;
// the rewrite names those lines, also one already ahead. A keyword or host
// name may stand for any address. A reject of other addresses leaves the
// line where the rows' order puts it.
TEST(HbaRules, ANewRowsLineGoesBehindTheRejectsItMeets) {
  const std::string v4 = "# IPv4 local connections:\n";
  const std::string v6 = "# IPv6 local connections:\n";
  const HbaRow net8 = Row({"10", "0", "0", "0"}, "/8");
  const struct {
    const char* name;
    std::string before, after;  // the file: the new line goes between them
    int index;
    HbaRow row;
    std::vector<std::string> named;
  } cases[] = {
      {"reject behind a later row's line",
       v4 + "host all all 192.168.1.0/24 md5\nhost all all 127.0.0.1/32 reject\n",
       "host all all 127.0.0.0 255.0.0.0 md5\n" + v6, kHbaLok, Row({"127", "0", "0", "0"}, "/24"),
       {"host all all 127.0.0.1/32 reject"}},
      {"one address of the row's range, other type and database",
       "host all all 10.0.0.0/16 reject\n" + v4 + "host all all 0.0.0.0/0 md5\nhostssl kasa all 10.1.2.3/32 reject\n",
       v6, kHbaNet, net8, {"host all all 10.0.0.0/16 reject", "hostssl kasa all 10.1.2.3/32 reject"}},
      {"behind the IPv6 comment, with the mask apart",
       v4 + "host all all 0.0.0.0/0 md5\n" + v6 + "host all all 10.9.0.0 255.255.0.0 reject\n",
       "host all all ::1/128 md5\n", kHbaNet, net8, {"host all all 10.9.0.0 255.255.0.0 reject"}},
      {"keyword and host name", v4 + "host all all 0.0.0.0/0 md5\nhost all all .example.com reject\n"
                                     "host all all samenet reject\n",
       v6, kHbaNet, net8, {"host all all .example.com reject", "host all all samenet reject"}},
      {"loopback reject with the mask apart", v4 + v6 + "host all all 127.0.0.0 255.0.0.0 reject\n",
       "host all all ::1/128 md5\n", kHbaLok, Row({"127", "0", "0", "1"}, "/32"),
       {"host all all 127.0.0.0 255.0.0.0 reject"}},
      {"other addresses", v4, "host all all 0.0.0.0/0 md5\nhost all all 11.0.0.0/8 reject\n"
                              "host all all 11.0.0.1 255.0.0.255 reject\nhost all all ::/0 reject\n"
                              "local all all reject\n" + v6,
       kHbaNet, net8, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HbaRows was = ReadHbaRows(c.before + c.after);
    HbaRows now = was;
    now[c.index] = c.row;
    const HbaRewrite r = RewriteHba(c.before + c.after, was, now);
    EXPECT_EQ(r.text, c.before + HbaHostLine(c.row, "\n") + c.after);
    EXPECT_EQ(r.rejects, c.named);
  }
}

// A changed row's line stays where it stands; the rewrite names each reject
// line behind it that refused some of what the line now lets in: where it
// meets the new addresses outside the old ones. A reject ahead of the line,
// or one the old line already overtook, is not named; nor is one when the
// row is narrowed.
TEST(HbaRules, AChangedRowNamesTheRejectsItsLineWouldOvertake) {
  const std::string v4 = "# IPv4 local connections:\n";
  const std::string v6 = "# IPv6 local connections:\nhost all all ::1/128 md5\n";
  const std::string r2 = "host all all 127.0.0.2/32 reject\n";
  const struct {
    const char* name;
    std::string before, line, after;  // the file: the row's line between them
    int index;
    std::function<void(HbaRow&)> change;
    std::vector<std::string> named;
  } cases[] = {
      {"local mask widened", v4, "host all all 127.0.0.1/32 md5\n", r2 + v6, kHbaLok,
       [](HbaRow& r) { r.mask = "/8"; }, {"host all all 127.0.0.2/32 reject"}},
      {"local address moved", v4, "host all all 127.0.0.1/32 md5\n", r2 + v6, kHbaLok,
       [](HbaRow& r) { r.parts[3] = "2"; }, {"host all all 127.0.0.2/32 reject"}},
      {"network address moved, rejects past the block with the mask apart, keyword",
       v4, "host all all 192.168.1.0/24 md5\n",
       "host all all 192.168.2.7/32 reject\nhost all all 192.168.1.9/32 reject\n" + v6 +
           "host all all 192.168.0.0 255.255.0.0 reject\nhost all all samenet reject\n",
       kHbaNet, [](HbaRow& r) { r.parts[2] = "2"; },
       {"host all all 192.168.2.7/32 reject", "host all all 192.168.0.0 255.255.0.0 reject",
        "host all all samenet reject"}},
      {"network mask widened past a reject of other addresses", v4, "host all all 192.168.1.0/24 md5\n",
       "host all all 192.168.1.9/32 reject\nhost all all 10.0.0.0/8 reject\nhost all all 192.168.7.0/24 reject\n" + v6,
       kHbaNet, [](HbaRow& r) { r.mask = "/16"; }, {"host all all 192.168.7.0/24 reject"}},
      {"reject ahead", v4 + r2, "host all all 127.0.0.1/32 md5\n", v6, kHbaLok, [](HbaRow& r) { r.mask = "/8"; },
       {}},
      {"reject the old line already overtook", v4, "host all all 127.0.0.0/24 md5\n", r2 + v6, kHbaLok,
       [](HbaRow& r) { r.mask = "/8"; }, {}},
      {"network mask widened over the zeros of its address", v4, "host all all 192.168.0.0/24 md5\n",
       "host all all 192.168.0.0/16 reject\n" + v6, kHbaNet, [](HbaRow& r) { r.mask = "/16"; },
       {"host all all 192.168.0.0/16 reject"}},
      {"narrowed", v4, "host all all 127.0.0.0/8 md5\n", "host all all 127.0.0.0/16 reject\n" + v6, kHbaLok,
       [](HbaRow& r) { r.parts[3] = "1"; r.mask = "/32"; }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.before + c.line + c.after;
    const HbaRows was = ReadHbaRows(text);
    HbaRows now = was;
    c.change(now[c.index]);
    const HbaRewrite r = RewriteHba(text, was, now);
    EXPECT_EQ(r.text, c.before + HbaHostLine(now[c.index], "\n") + c.after);
    EXPECT_EQ(r.overtaken, c.named);
    EXPECT_TRUE(r.rejects.empty());
  }
}

// A new line starts a line of its own as the server reads it: after a last
// line that would run on into it (a backslash at its end, a NUL, both, no
// line end) come as many line ends as end that line, which keeps its rule;
// the new line's rule is at the line the server counts (a NUL's run-on is
// not counted).
TEST(HbaRules, ANewLineNeverRunsOnFromTheLineBeforeIt) {
  const std::string head = "local all all trust\n# IPv4 local connections:\n";
  const struct {
    const char* name;
    std::string last, ends;
    int line;
  } cases[] = {
      {"backslash", "host all all 10.0.0.0/8 md5 \\\n", "\n", 5},
      {"backslash without a line end", "host all all 10.0.0.0/8 md5 \\", "\n\n", 5},
      {"NUL", "host all all 10.0.0.0/8 md5\0 off\n"s, "\n", 4},
      {"NUL after a backslash", "host all all 10.0.0.0/8 md5 \\\0 off\n"s, "\n\n", 5},
      {"plain", "host all all 10.0.0.0/8 md5\n", "", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HbaRows was = ReadHbaRows(head + c.last);
    ASSERT_TRUE(was[kHbaNet].on);
    HbaRows now = was;
    now[kHbaAll] = Row({"0", "0", "0", "0"}, "/0");
    const HbaRewrite r = RewriteHba(head + c.last, was, now);
    EXPECT_EQ(r.text, head + c.last + c.ends + "host    all    all    0.0.0.0/0    md5\n");
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_EQ(r.written[0].line, c.line);
    EXPECT_EQ(ReadHbaRows(r.text)[kHbaNet].parts, was[kHbaNet].parts);
  }
}

TEST(HbaRules, NewRowsTakeTheirOrderAndTheCommentsLineEnd) {
  const std::string crlf = "# a\r\n# IPv4 local connections:\r\n# IPv6 local connections:\r\n";
  EXPECT_EQ(Saved(crlf,
                  [](HbaRows& r) {
                    r[kHbaAll] = Row({"0", "0", "0", "0"}, "/0");
                    r[kHbaNet] = Row({" 10", "0", "1 ", "0"}, "/16");
                    r[kHbaLok] = Row({"127", "0", "0", "1"}, "/32");
                  }),
            "# a\r\n# IPv4 local connections:\r\n"
            "host    all    all    127.0.0.1/32    md5\r\n"
            "host    all    all    10.0.1.0/16    md5\r\n"
            "host    all    all    0.0.0.0/0    md5\r\n"
            "# IPv6 local connections:\r\n");
  // Without an IPv6 comment the block runs to the end; a last line without
  // its line end gets one before the new line.
  EXPECT_EQ(Saved("# IPv4 local connections:\nhost all all 10.0.0.0/8 reject",
                  [](HbaRows& r) { r[kHbaLok] = Row({"127", "0", "0", "1"}, "/32"); }),
            "# IPv4 local connections:\nhost all all 10.0.0.0/8 reject\nhost    all    all    127.0.0.1/32    md5\n");
}

// Lone CRs are blanks to the server, not line ends: a comment line that
// ends in them (or in nothing) has no line end, and a new line after it
// first gives it a CR LF. A site's damaged file, whose save never ended
// when the new lines took the CRs for their line end.
TEST(HbaRules, ACommentLineEndingInLoneCrsGetsARealLineEnd) {
  const std::string damaged = std::string(46, 'H') + "# TYPE  TATABASE        " + std::string(8, '\xff') +
                              "et connections only\nlocal hostongs          all \xac" + std::string(30, ' ') +
                              "2    peer\n# IPv4 local connections:host   " + std::string(23, '\r') +
                              "\xf6\x8eost   " + std::string(70, '\r');
  const std::string v4 = "local all all trust\n# IPv4 local connections:";
  const std::string net = "host    all    all    192.168.1.0/24    md5";
  const struct {
    const char* name;
    std::string text, saved;
    int line;  // the server's line of the new rule
  } cases[] = {
      {"damaged file", damaged, damaged + "\r\n" + net + "\r\n", 4},
      {"lone CR at the end", v4 + "\r", v4 + "\r\r\n" + net + "\r\n", 3},
      {"CRs before the LF", v4 + "\r\r\n# IPv6 local connections:\n",
       v4 + "\r\r\n" + net + "\r\n# IPv6 local connections:\n", 3},
      {"IPv6 comment behind a lone CR", v4 + "\r# IPv6 local connections:\n",
       v4 + "\r# IPv6 local connections:\n" + net + "\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HbaRows was = ReadHbaRows(c.text);
    ASSERT_FALSE(was[kHbaNet].on);
    HbaRows now = was;
    now[kHbaNet] = Row({"192", "168", "1", "0"}, "/24");
    const HbaRewrite r = RewriteHba(c.text, was, now);
    ASSERT_EQ(r.fault, HbaFault::None);
    EXPECT_EQ(r.text, c.saved);
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_EQ(r.written[0].line, c.line);
    EXPECT_EQ(ReadHbaRows(r.text)[kHbaNet].parts, now[kHbaNet].parts);
  }
}

TEST(HbaRules, FaultsWriteNothing) {
  const HbaRows start = HbaStartRows();
  EXPECT_EQ(RewriteHba("", start, start).fault, HbaFault::NoIpv4Block);
  EXPECT_EQ(RewriteHba("# IPv6 local connections:\n", start, start).fault, HbaFault::NoIpv4Block);
  // The comment counts only at the start of a line.
  EXPECT_EQ(RewriteHba("host all all 0.0.0.0/0 trust # IPv4 local connections:\n", start, start).fault,
            HbaFault::NoIpv4Block);
  HbaRows rows = start;
  for (const auto& [parts, mask] : std::vector<std::pair<std::array<std::string, 4>, std::string>>{
           {{"10", "0", "0", ""}, "/8"},
           {{"10", "0", "0", "256"}, "/8"},
           {{"10", "0", "0", "1a"}, "/8"},
           {{"10", "0", "0", "0001"}, "/8"},
           {{"10", "0", "0", "0"}, ""},
           {{"10", "0", "0", "0"}, "/12"}}) {
    rows[kHbaNet] = Row(parts, mask);
    const HbaRewrite r = RewriteHba(kStock, start, rows);
    EXPECT_EQ(r.fault, HbaFault::BadAddress) << parts[3] << mask;
    EXPECT_EQ(r.row, kHbaNet);
    EXPECT_TRUE(r.text.empty());
  }
  // An unticked row is not looked at.
  rows[kHbaNet].on = false;
  EXPECT_EQ(RewriteHba(kStock, start, rows).fault, HbaFault::None);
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

// The server's rules after a save against those before it: the kept lines'
// rules at their new lines, and the changed rows' lines, and nothing else.
TEST(HbaRules, OnlyTheChangedRowsExplainANewRule) {
  const std::string text = "local all all trust\n# IPv4 local connections:\nhost all all 127.0.0.2/32 reject\n"
                           "host all all 127.0.0.0/8 md5\n# IPv6 local connections:\nhost all all ::1/128 md5\n";
  const HbaRows was = ReadHbaRows(text);
  HbaRows now = was;
  now[kHbaLok].on = false;
  now[kHbaAll] = Row({"0", "0", "0", "0"}, "/0");
  const HbaRewrite r = RewriteHba(text, was, now);
  ASSERT_EQ(r.text, "local all all trust\n# IPv4 local connections:\nhost all all 127.0.0.2/32 reject\n"
                    "host    all    all    0.0.0.0/0    md5\n# IPv6 local connections:\nhost all all ::1/128 md5\n");
  const HbaServerRule local{1, "local", "{all}", "{all}", "", "", "trust", "", ""};
  const HbaServerRule reject{3, "host", "{all}", "{all}", "127.0.0.2", "255.255.255.255", "reject", "", ""};
  const HbaServerRule lok{4, "host", "{all}", "{all}", "127.0.0.0", "255.0.0.0", "md5", "", ""};
  const HbaServerRule all{4, "host", "{all}", "{all}", "0.0.0.0", "0.0.0.0", "md5", "", ""};
  const HbaServerRule v6{6, "host", "{all}", "{all}", "::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "md5", "", ""};
  const std::vector<HbaServerRule> before = {local, reject, lok, v6};
  auto with = [](HbaServerRule rule, const std::function<void(HbaServerRule&)>& f) {
    f(rule);
    return rule;
  };
  const struct {
    const char* name;
    std::vector<HbaServerRule> after;
    bool explained;
  } cases[] = {
      {"as written", {local, reject, all, v6}, true},
      {"server's own options on the new line", {local, reject, with(all, [](auto& x) { x.options = "{a=b}"; }), v6},
       true},
      {"old line still there", {local, reject, lok, all, v6}, false},
      {"reject gone", {local, all, v6}, false},
      {"new line ahead of the reject", {local, with(all, [](auto& x) { x.line = 3; }),
                                        with(reject, [](auto& x) { x.line = 4; }), v6}, false},
      {"other method", {local, reject, with(all, [](auto& x) { x.method = "trust"; }), v6}, false},
      {"a kept line reads otherwise", {local, reject, all, with(v6, [](auto& x) { x.method = "trust"; })}, false},
      {"a warning on a kept line", {local, reject, all, with(v6, [](auto& x) { x.error = "w"; })}, false},
      {"a line the server cannot take", {local, reject, all, v6, {7, "", "", "", "", "", "", "", "bad"}}, false},
      {"nothing read", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(HbaRulesExplained(before, c.after, r), c.explained) << c.name;
  // A line the server could not take before still fails the save: the server
  // would not load the new file.
  const HbaServerRule bad{1, "", "", "", "", "", "", "", "bad"};
  EXPECT_FALSE(HbaRulesExplained({bad, reject, lok, v6}, {bad, reject, all, v6}, r));
}

}  // namespace
}  // namespace brimvel

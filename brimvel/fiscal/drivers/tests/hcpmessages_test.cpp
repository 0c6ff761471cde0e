// The HCP service's texts without a socket: requests byte for byte, the
// number forms, reading replies, judging their status and the error box.
#include "brimvel/fiscal/drivers/hcpmessages.h"
#include "didizev/text.h"
#include "platform/net/tcp.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cerrno>

#include <netdb.h>

namespace brimvel::hcp {
namespace {

using didizev::Decimal;
using Strings = std::vector<std::string>;

Decimal D(const char* text) { return *Decimal::Parse(text); }

const std::string kDecl = "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\r\n";

TEST(HcpRequests, AreBuiltByteForByte) {
  const struct {
    const char* name;
    std::string built;
    std::string expected;
  } cases[] = {
      {"command", Command("STANJE_KASE"), kDecl + "<KOMANDE>\r\n<DATA CMD='STANJE_KASE'/>\r\n</KOMANDE>\r\n"},
      {"periodic report",
       Command({{"CMD", "PERIODICNI_IZVESTAJ"},
                {"FROM", DdMmYy(*didizev::Date::FromYmd(2012, 5, 1))},
                {"TO", DdMmYy(*didizev::Date::FromYmd(2012, 5, 31))}}),
       kDecl + "<KOMANDE>\r\n<DATA CMD='PERIODICNI_IZVESTAJ' FROM='010512' TO='310512'/>\r\n</KOMANDE>\r\n"},
      {"receipt form: TAB lines, no end after the root",
       Request("RACUN", {DataElement({{"BCR", "7"}, {"PRC", "12.50"}, {"AMN", "2.000"}}), DataElement({{"PAY", "G"}})},
               true),
       kDecl + "<RACUN>\r\n\t<DATA BCR='7' PRC='12.50' AMN='2.000'/>\r\n\t<DATA PAY='G'/>\r\n</RACUN>"},
      {"receipt without lines", Request("RACUN", {}, true), kDecl + "<RACUN>\r\n</RACUN>"},
      {"values trimmed, empty kept", DataElement({{"DESC", "  Kafa  "}, {"VAT", ""}}), "<DATA DESC='Kafa' VAT=''/>"},
      // A name that looks like more attributes stays one value.
      {"values escaped", DataElement({{"DESC", "O' CMD='D <&> \"x\""}, {"CMD", "N"}}),
       "<DATA DESC='O&apos; CMD=&apos;D &lt;&amp;&gt; &quot;x&quot;' CMD='N'/>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
}

// The DESC values of a request as a strict XML reader reads them; "error"
// when it refuses the request.
std::vector<std::string> ReadDescriptions(const std::string& request) {
  QXmlStreamReader xml(QByteArray::fromStdString(request));
  std::vector<std::string> values;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.attributes().hasAttribute("DESC"))
      values.push_back(xml.attributes().value("DESC").toString().toStdString());
  if (xml.hasError()) return {"error"};
  return values;
}

TEST(HcpRequests, ControlCharactersGoAsBlanks) {
  // A GS between the fields of a scanned code, a DEL, a TAB, a line end.
  const struct {
    std::string value, sent, read;
  } cases[] = {
      {"0104\x1d" "10AB", "0104 10AB", "0104 10AB"},
      {"Kafa\x7F", "Kafa", "Kafa"},
      {"\x01Sok\t0,2\r\nl\x1b", "Sok 0,2  l", "Sok 0,2  l"},
      {"Čaj <&>", "Čaj &lt;&amp;&gt;", "Čaj <&>"},
  };
  for (const auto& c : cases) {
    const std::string line = DataElement({{"DESC", c.value}});
    EXPECT_EQ(line, "<DATA DESC='" + c.sent + "'/>") << c.value;
    EXPECT_EQ(ReadDescriptions(Request("RACUN", {line}, true)), Strings{c.read}) << c.value;
  }
  std::string controls = "\x7F";
  for (int b = 1; b < 0x20; ++b) controls += static_cast<char>(b);
  EXPECT_EQ(ReadDescriptions(Command({{"CMD", "X"}, {"DESC", "a" + controls + "b"}})),
            Strings{"a" + std::string(32, ' ') + "b"});
}

// Every text of a request goes through DataElement. What no XML document
// may hold (U+FFFE, U+FFFF, a surrogate's bytes, bytes that are no UTF-8, a
// code beyond U+10FFFF) goes as a blank, so a strict reader takes the request
// whole; the characters XML allows stay.
TEST(HcpRequests, CarryNoCharacterXmlForbids) {
  const struct {
    std::string value, read;
  } cases[] = {
      {"Sok\xEF\xBF\xBE" "0,2\xEF\xBF\xBF", "Sok 0,2"},
      {"a\xED\xA0\x80" "b", "a   b"},                      // the bytes of U+D800
      {"a\xC0\xAF" "b\xF4\x90\x80\x80" "c", "a  b    c"},  // an overlong "/", past U+10FFFF
      {"\xEF\xBF\xBD \xF4\x8F\xBF\xBF \xEF\xBF\xBC", "\xEF\xBF\xBD \xF4\x8F\xBF\xBF \xEF\xBF\xBC"},
  };
  for (const auto& c : cases) {
    const std::string line = DataElement({{"DESC", c.value}});
    for (const std::string& request : {Request("RACUN", {line}, true), Command({{"CMD", "X"}, {"DESC", c.value}})}) {
      EXPECT_EQ(request.find("\xEF\xBF\xBE"), std::string::npos) << c.value;
      EXPECT_EQ(request.find("\xEF\xBF\xBF"), std::string::npos) << c.value;
      EXPECT_EQ(ReadDescriptions(request), Strings{c.read}) << c.value;
    }
  }
}

TEST(HcpRequests, WriteNumbersAsTheServiceTakesThem) {
  const struct {
    const char* amount;
    const char* hundredths;
    const char* two;
    const char* three;
  } cases[] = {
      {"12.5", "1250", "12.50", "12.500"}, {"1.15", "115", "1.15", "1.150"}, {"1.159", "115", "1.16", "1.159"},
      {"0", "0", "0.00", "0.000"},         {"2", "200", "2.00", "2.000"},    {"-3.5", "-350", "-3.50", "-3.500"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hundredths(D(c.amount)), c.hundredths) << c.amount;
    EXPECT_EQ(Fixed(D(c.amount), 2), c.two) << c.amount;
    EXPECT_EQ(Fixed(D(c.amount), 3), c.three) << c.amount;
  }
  EXPECT_EQ(FixedField(didizev::Value(), 2), "");
  EXPECT_EQ(FixedField(didizev::Value("12.5"), 2), "12.50");
  EXPECT_EQ(DdMmYy(didizev::Date()), "");
}

TEST(HcpReplies, AreReadByTopLevelElement) {
  const std::string reply =
      "<?xml version=\"1.0\"?>\r\n<ROOT><E NUMBER=\"0\"/></ROOT>\r\n"
      "<ARTICAL><A PLU=\"1\" DESC=\"Kafa\"/><A PLU=\"2\"/></ARTICAL>\r\n"
      "<ARTICAL><A PLU=\"3\" DESC=\"Čaj\"/></ARTICAL><artical><A PLU=\"9\"/></artical>";
  EXPECT_EQ(ChildRows(reply, "ARTICAL", {"PLU", "DESC"}),
            (std::vector<Row>{{"1", "Kafa"}, {"2", ""}, {"3", "Čaj"}}));
  EXPECT_EQ(TagRows(reply, "ARTICAL", {"X"}), (std::vector<Row>{{""}, {""}}));
  EXPECT_EQ(TagRows("<STANJE_KASE VREME='2012-05-01 08:09:10'/>", "STANJE_KASE", {"VREME"}),
            (std::vector<Row>{{"2012-05-01 08:09:10"}}));
  EXPECT_TRUE(TagRows(reply, "STANJE_KASE", {"VREME"}).empty());
  EXPECT_TRUE(ChildRows("<ARTICAL/>", "ARTICAL", {"PLU"}).empty());
  EXPECT_TRUE(ChildRows("<ARTICAL><A PLU='1'/>", "ARTICAL", {"PLU"}).empty());  // not XML
}

// The status element as the service writes it, with its number.
std::string Status(const std::string& number) {
  return "<ROOT><E NUMBER='" + number + "' DESCRIPTION='x'/></ROOT>";
}

TEST(HcpReplies, SucceedOnlyWithAGoodStatus) {
  const struct {
    std::string reply;
    bool ok;
    long serviceError;
  } cases[] = {
      {"<ROOT><E NUMBER='0' DESCRIPTION='OK'/></ROOT>", true, 0},
      // The status is the number the row read, not its text.
      {Status("00"), true, 0},
      {Status("+0"), true, 0},
      {Status(" 0"), true, 0},
      {Status("0 "), true, 0},
      // No receipt started, to a line, a payment or a close: the receipt is
      // not on the device.
      {"<ROOT><E NUMBER='38' DESCRIPTION='ERROR_FISCAL_BILL_NOT_STARTED'/></ROOT>", false, 38},
      {Status("038"), false, 38},
      {Status("18"), false, 18},
      {"<ROOT><E NUMBER='45' DESCRIPTION=''/><E NUMBER='0' DESCRIPTION='OK'/></ROOT>", false, 45},  // the first counts
      {"<ROOT><E NUMBER='0' DESCRIPTION='OK'/><E NUMBER='18' DESCRIPTION='x'/></ROOT>", true, 0},
      {Status("x1"), false, 0},
      // A damaged number names no refusal: the request may have been carried out.
      {Status("18x"), false, 0},
      {Status("-1"), false, 0},
      {Status(""), false, 0},
      {Status("99999999999999999999"), false, 0},
      {Status("+18"), false, 18},
      {"<ROOT><E/></ROOT>", false, 0},
      {"<ROOT/>", false, 0},                   // no status
      {"<STANJE_KASE VREME='x'/>", false, 0},  // no status
      {"", false, 0},
      {"<ROOT><E NUMBER='0' DESCRIPTION='OK'/>", false, 0},  // cut short
  };
  for (const auto& c : cases) {
    const ReplyStatus s = JudgeReply(c.reply);
    EXPECT_EQ(s.ok, c.ok) << c.reply;
    EXPECT_EQ(s.serviceError, c.serviceError) << c.reply;
  }
  // To the receipt-state query, 38 says that no receipt is open: success.
  const struct {
    std::string number;
    bool ok;
    long serviceError;
  } toState[] = {{"38", true, 0}, {"038", true, 0}, {"+38", true, 0}, {"0", true, 0},
                 {"18", false, 18}, {"39", false, 39}, {"38x", false, 0}};
  for (const auto& c : toState) {
    const ReplyStatus s = JudgeReply(Status(c.number), Asked::ReceiptState);
    EXPECT_EQ(s.ok, c.ok) << c.number;
    EXPECT_EQ(s.serviceError, c.serviceError) << c.number;
  }
}

// Each element a verdict rests on is read whole through its row: exactly its
// attributes, each in its form and range, or nothing of that row at all.
TEST(HcpReplies, AreReadWholeThroughTheirRows) {
  const struct {
    const char* status;  // the status element's attributes
    bool ok;
    long serviceError;
  } statuses[] = {
      {"NUMBER='0' DESCRIPTION=''", true, 0},
      {"DESCRIPTION='OK' NUMBER='18'", false, 18},  // in any order
      {"NUMBER='2147483647' DESCRIPTION='x'", false, 2147483647},
      {"NUMBER='0'", false, 0},  // an attribute fewer
      {"DESCRIPTION='OK'", false, 0},
      {"NUMBER='0' DESCRIPTION='OK' X='1'", false, 0},  // an attribute more
      {"NUMBER='2147483648' DESCRIPTION='x'", false, 0},  // past the range
      {"NUMBER='18,00' DESCRIPTION='x'", false, 0},
  };
  for (const auto& c : statuses) {
    const ReplyStatus s = JudgeReply(std::string("<ROOT><E ") + c.status + "/></ROOT>");
    EXPECT_EQ(s.ok, c.ok) << c.status;
    EXPECT_EQ(s.serviceError, c.serviceError) << c.status;
  }
  // A status element after the first that fails its row: no status either.
  EXPECT_FALSE(JudgeReply("<ROOT><E NUMBER='0' DESCRIPTION='OK'/><E NUMBER='-1' DESCRIPTION='x'/></ROOT>").ok);

  const std::optional<Decimal> none;
  const struct {
    const char* state;  // the STANJE_RACUNA element's attributes
    std::optional<Decimal> total;
  } totals[] = {
      {"MEDJUZBIR='162000'", D("1620.00")},
      {"MEDJUZBIR='0'", D("0.00")},
      {"MEDJUZBIR='99999999999999'", D("999999999999.99")},  // the most a stored amount holds
      {"MEDJUZBIR='-1'", none},                 // below the range
      {"MEDJUZBIR='100000000000000'", none},    // past it
      {"MEDJUZBIR='1620,00'", none},            // a decimal comma
      {"MEDJUZBIR='1620.00'", none},            // hundredths carry no point
      {"MEDJUZBIR='162000' X='1'", none},       // an attribute more
      {"", none},                               // an attribute fewer
  };
  for (const auto& c : totals)
    EXPECT_EQ(RunningTotal(std::string("<ROOT><E NUMBER='0' DESCRIPTION='OK'/></ROOT><STANJE_RACUNA ") + c.state +
                           "/>"),
              c.total)
        << c.state;

  // The article list: one article out of its row, and none is read.
  const auto list = [](const std::string& second) {
    return Reply("<ARTICAL><A PLU='1' DESC='T5 Caj' VAT='2' PRC='12035'/><A " + second + "/></ARTICAL>");
  };
  const auto read = HeldArticles(list("PLU='00017' DESC='' VAT='0' PRC='0'"));
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ(read->front().plu, 1);
  EXPECT_EQ(read->front().name, "T5 Caj");
  EXPECT_EQ(read->front().vat, 2);
  EXPECT_EQ(read->front().price, Decimal(12035));
  EXPECT_EQ(read->back().plu, 17);
  EXPECT_TRUE(HeldArticles(Reply("<ROOT><E NUMBER='0' DESCRIPTION='OK'/></ROOT>"))->empty());
  for (const char* second :
       {"PLU='-1' DESC='' VAT='0' PRC='0'", "PLU='2147483648' DESC='' VAT='0' PRC='0'",
        "PLU='17' DESC='' VAT='100' PRC='0'", "PLU='17' DESC='' VAT='0' PRC='-1'",
        "PLU='17' DESC='' VAT='0' PRC='1620,00'", "PLU='17' DESC='' VAT='0' PRC='100000000000000'",
        "PLU='17' DESC='' VAT='0' PRC='0' BCR='-1'", "PLU='17' DESC='' VAT='0'"})
    EXPECT_FALSE(HeldArticles(list(second)).has_value()) << second;

  // The clock: one element with its one attribute.
  EXPECT_EQ(ClockText(Reply("<STANJE_KASE VREME='2012-05-01 08:09:10'/>")), "2012-05-01 08:09:10");
  EXPECT_EQ(ClockText(Reply("<STANJE_KASE VREME='2012-05-01 08:09:10' X='1'/>")), "");
  EXPECT_EQ(ClockText(Reply("<STANJE_KASE/>")), "");
  EXPECT_EQ(ClockText(Reply("<STANJE_KASE VREME='a'/><STANJE_KASE VREME='b'/>")), "");
}

// A reply that is not well-formed says nothing, and "no receipt started" is
// the word of an element, not of a comment beside one.
TEST(HcpReplies, AreJudgedByTheirWellFormedElements) {
  const std::string total = "<STANJE_RACUNA MEDJUZBIR='204'/>";
  const struct {
    std::string reply;
    bool notStarted;
    std::optional<didizev::Decimal> total;
  } cases[] = {
      {"<ROOT><E NUMBER='38' DESCRIPTION='ERROR_FISCAL_BILL_NOT_STARTED'/></ROOT>", true, std::nullopt},
      {"<ROOT><E NUMBER='38'>ERROR_FISCAL_BILL_NOT_STARTED</E></ROOT>", true, std::nullopt},
      {"<ROOT><E NUMBER='0' DESCRIPTION='OK'/></ROOT><!-- ERROR_FISCAL_BILL_NOT_STARTED -->" + total, false, didizev::Decimal(204) / 100},
      {"<?ERROR_FISCAL_BILL_NOT_STARTED?><ERROR_FISCAL_BILL_NOT_STARTED/>" + total, false, didizev::Decimal(204) / 100},
      {"<STANJE_RACUNA MEDJUZBIR='204' MEDJUZBIR=\"-5\"/>", false, std::nullopt},
      {"<ROOT><E DESCRIPTION='ERROR_FISCAL_BILL_NOT_STARTED' DESCRIPTION='x'/></ROOT>", false, std::nullopt},
      {"<ROOT><E DESCRIPTION='ERROR_FISCAL_BILL_NOT_STARTED'/></ROOT>" + total + "<X>", false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NoReceiptStarted(c.reply), c.notStarted) << c.reply;
    EXPECT_EQ(RunningTotal(c.reply), c.total) << c.reply;
  }
  // Not well-formed: no status, no rows.
  const std::string twice = "<ROOT><E NUMBER='0' NUMBER='18'/></ROOT><STANJE_KASE VREME='a' VREME='b'/>";
  EXPECT_FALSE(JudgeReply(twice).ok);
  EXPECT_TRUE(TagRows(twice, "STANJE_KASE", {"VREME"}).empty());
}

// Nothing comes out of the reply: no status, no running total, no "no
// receipt started", no rows.
void ExpectNothingFrom(const std::string& reply, const char* name) {
  EXPECT_FALSE(JudgeReply(reply).ok) << name;
  EXPECT_FALSE(RunningTotal(reply).has_value()) << name;
  EXPECT_FALSE(NoReceiptStarted(reply)) << name;
  EXPECT_TRUE(TagRows(reply, "STANJE_RACUNA", {"MEDJUZBIR"}).empty()) << name;
  EXPECT_TRUE(ChildRows(reply, "ROOT", {"NUMBER", "DESCRIPTION"}).empty()) << name;
}

// Only a reply that a conforming XML reader takes whole is read: an XML
// declaration at most, then the service's top-level elements with nothing
// but white space, comments and processing instructions around them. Any
// other reply gives no status, no running total, no "no receipt started" and
// no rows, however much of it looks right.
TEST(HcpReplies, NothingComesOutOfAReplyThatIsNotWellFormed) {
  const std::string ok = "<ROOT><E NUMBER='0' DESCRIPTION='OK'/></ROOT>";
  const std::string total = "<STANJE_RACUNA MEDJUZBIR='12345'/>";
  const std::string notStarted = "<ROOT><ERROR DESCRIPTION='ERROR_FISCAL_BILL_NOT_STARTED'/></ROOT>";
  const auto withNote = [&](const std::string& note) { return ok + total + "<NOTE TEXT='" + note + "'/>"; };
  // Read whole, a total, "no receipt started" and success.
  const std::string stateReply =
      "<ROOT><E NUMBER='38' DESCRIPTION='ERROR_FISCAL_BILL_NOT_STARTED'/></ROOT><STANJE_RACUNA MEDJUZBIR='204'/>";
  const struct {
    const char* name;
    std::string reply;
  } cases[] = {
      {"a control byte after the total", ok + total + "\x01"},
      {"a byte that is no UTF-8 after it", ok + total + "\xFF"},
      {"a stray ampersand after it", ok + total + "&"},
      {"'<' in an attribute value", withNote("a<b")},
      {"no receipt started, then a control byte", notStarted + "\x01"},
      {"the words alone, no element", "ERROR_FISCAL_BILL_NOT_STARTED"},
      {"the words as text beside the elements", ok + total + " ERROR_FISCAL_BILL_NOT_STARTED"},
      {"the words in a CDATA section beside them", ok + total + "<![CDATA[ERROR_FISCAL_BILL_NOT_STARTED]]>"},
      {"a blank CDATA section beside them", ok + total + "<![CDATA[ ]]>"},
      {"text before the first element", "x" + ok + total},
      {"a NUL byte", ok + total + std::string(1, '\0')},
      {"U+FFFE in a value", withNote("\xEF\xBF\xBE")},
      {"U+FFFF in a value", withNote("\xEF\xBF\xBF")},
      {"a reference to a control character", withNote("&#1;")},
      {"an entity never declared", withNote("&bill;")},
      {"a letter cut short", withNote("\xC4")},
      {"Latin-2 bytes where UTF-8 is declared", kDecl + ok + total + "<N V='\xC8" "aj'/>"},
      {"'--' inside a comment", ok + total + "<!-- a -- b -->"},
      {"a declaration that is not at the start", ok + total + "<?xml version='1.0'?>"},
      {"an element cut short", ok + "<STANJE_RACUNA MEDJUZBIR='12345'"},
      // Well-formed, but what a document type declares (entities, default
      // values) would go unread: refused as well.
      {"a document type", "<!DOCTYPE STANJE_RACUNA>" + total},
      // A letter cut short at the reply's very end, and a second byte-order
      // mark, which a decoder left to itself passes over.
      {"a two-byte letter cut short at the end", stateReply + "\xC9"},
      {"a three-byte letter cut short at the end", stateReply + "\xEF\xBB"},
      {"a four-byte letter cut short at the end", stateReply + "\xF0\x9F\x98"},
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + stateReply},
      {"two byte-order marks and a declaration", "\xEF\xBB\xBF\xEF\xBB\xBF<?xml version='1.0'?>" + stateReply},
  };
  for (const auto& c : cases) ExpectNothingFrom(c.reply, c.name);

  // Replies as the service sends them still read.
  const std::optional<Decimal> none;
  const struct {
    const char* name;
    std::string reply;
    std::optional<Decimal> total;
    bool notStarted;
  } good[] = {
      {"status and total", ok + total, D("123.45"), false},
      {"the declaration the driver sends, lines between", kDecl + ok + "\r\n" + total + "\r\n", D("123.45"), false},
      {"no receipt started", "<ROOT><E NUMBER='38' DESCRIPTION='ERROR_FISCAL_BILL_NOT_STARTED'/></ROOT>", none, true},
      {"comments, instructions and references",
       "<!-- x --><?note y?>\t" + ok + "<STANJE_RACUNA MEDJUZBIR='&#49;2345'/><N V='&lt;&amp;&#x10C;'/><!---->",
       D("123.45"), false},
      {"a byte-order mark and a declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n" + ok + total, D("123.45"), false},
      {"CDATA inside an element", ok + "<X><![CDATA[<&>]]></X>" + total, D("123.45"), false},
      {"DEL, C1 and U+FFFD, which XML allows", withNote("\x7F\xC2\x85\xEF\xBF\xBD"), D("123.45"), false},
      {"whole letters of two to four bytes", stateReply + "<!-- \xC3\xA9 \xF0\x9F\x98\x80 -->", D("2.04"), true},
  };
  for (const auto& c : good) {
    EXPECT_TRUE(JudgeReply(c.reply, Asked::ReceiptState).ok) << c.name;
    EXPECT_EQ(RunningTotal(c.reply), c.total) << c.name;
    EXPECT_EQ(NoReceiptStarted(c.reply), c.notStarted) << c.name;
  }
  // A declared Latin-1 reply reads as it did: its letters come out in UTF-8.
  const std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?>" + ok + "<A DESC='Caf\xE9'/>";
  EXPECT_TRUE(JudgeReply(latin1).ok);
  EXPECT_EQ(TagRows(latin1, "A", {"DESC"}), (std::vector<Row>{{"Caf\xC3\xA9"}}));
}

// `depth` elements, each inside the one before, the innermost holding `text`.
std::string Nested(int depth, const std::string& text = {}) {
  return didizev::Replicate("<a>", depth) + text + didizev::Replicate("</a>", depth);
}

// However deep a reply nests, reading it costs no deeper a stack: a reply
// nested deeper than any the service sends is refused whole, well-formed or
// not (a million levels, 7 MB, is inside the size a reply may have).
TEST(HcpReplies, NestedDeeperThanAnyReplyGiveNothing) {
  const std::string ok = "<ROOT><E NUMBER='0' DESCRIPTION='OK'/></ROOT>";
  const std::string total = "<STANJE_RACUNA MEDJUZBIR='12345'/>";
  const std::string words = "ERROR_FISCAL_BILL_NOT_STARTED";
  const struct {
    const char* name;
    std::string reply;
  } cases[] = {
      {"one level past the limit", ok + total + Nested(kMaxReplyDepth + 1, words)},
      {"150,000 levels in the status", "<ROOT><E NUMBER='0'>" + Nested(150'000) + "</E></ROOT>" + total},
      {"a million levels after the total", ok + total + Nested(1'000'000, words)},
      {"a million levels, never closed", ok + total + Nested(1'000'000).substr(0, 3'000'000)},
  };
  for (const auto& c : cases) ExpectNothingFrom(c.reply, c.name);

  // At the limit the reply reads, to its innermost text.
  const std::string deepest = ok + total + Nested(kMaxReplyDepth, words);
  EXPECT_TRUE(JudgeReply(deepest).ok);
  EXPECT_EQ(RunningTotal(deepest), D("123.45"));
  EXPECT_TRUE(NoReceiptStarted(deepest));
  EXPECT_EQ(ChildRows("<ROOT>" + Nested(kMaxReplyDepth - 1) + "</ROOT>", "ROOT", {"X"}), (std::vector<Row>{{""}}));
}

// `count` attributes " a0=''", " a1=''"...
std::string ManyAttributes(long count) {
  std::string text;
  for (long n = 0; n < count; ++n) text += " a" + std::to_string(n) + "=''";
  return text;
}

// An element with more attributes than any reply carries, or a document
// type, is refused from the reply's bytes before the reader sees it: the
// reader checks each attribute against every one before it on its element,
// and each attribute a document type declares against the ones before, and
// took minutes over the 400,000 attributes below. Each reply here is
// well-formed and would otherwise read.
TEST(HcpReplies, AnElementWiderThanAnyReplyGivesNothing) {
  const std::string ok = "<ROOT><ERROR NUMBER='0' DESCRIPTION='OK'/></ROOT>";
  const std::string total = "<STANJE_RACUNA MEDJUZBIR='12345'/>";
  const std::string words = "<X>ERROR_FISCAL_BILL_NOT_STARTED</X>";
  std::string declarations;
  for (long n = 0; n < 200'000; ++n) declarations += "<!ATTLIST E a" + std::to_string(n) + " CDATA 'x'>";
  const struct {
    const char* name;
    std::string reply;
  } cases[] = {
      {"400,000 attributes, 4.3 MB", ok + "<E" + ManyAttributes(400'000) + "/>"},
      {"one past the bound after the total", ok + total + words + "<E" + ManyAttributes(kMaxReplyAttributes + 1) + "/>"},
      {"one past the bound on the status",
       "<ROOT><ERROR NUMBER='0'" + ManyAttributes(kMaxReplyAttributes) + "/></ROOT>" + total + words},
      {"one past the bound in a row, blanks around the signs",
       ok + total + words + "<ARTICAL><A" + didizev::StrTran(ManyAttributes(kMaxReplyAttributes + 1), "=", " = ") +
           "></A></ARTICAL>"},
      // A ">" or an equals sign in a value ends no tag and starts no value.
      {"one past the bound behind '>' in a value",
       ok + total + words + "<E v='>' w=\"'>\"" + ManyAttributes(kMaxReplyAttributes - 1) + "/>"},
      {"a document type declaring 200,000 attributes", "<!DOCTYPE E [" + declarations + "]>" + ok + total + words},
  };
  for (const auto& c : cases) ExpectNothingFrom(c.reply, c.name);

  // At the bound a reply reads; signs, quotes and ">" in values, text,
  // comments, instructions and CDATA sections are no attributes.
  const std::string marks = "<!-- ' = = --><?p ' = = ?><X>it's = \" > </X><Y><![CDATA[' = = <]]></Y>";
  const struct {
    const char* name;
    std::string reply;
  } good[] = {
      {"ROOT at the bound", "<ROOT" + ManyAttributes(kMaxReplyAttributes) +
                                "><ERROR NUMBER='0' DESCRIPTION='OK'/></ROOT>" + total + words},
      {"many elements at the bound",
       ok + total + words + didizev::Replicate("<E" + ManyAttributes(kMaxReplyAttributes) + "/>", 100)},
      {"marks around elements at the bound",
       didizev::Replicate(marks, 50) + ok + total + words + "<E v='= > \"' w=\"'=\"" +
           ManyAttributes(kMaxReplyAttributes - 2) + "/>" + didizev::Replicate(marks, 50)},
  };
  for (const auto& c : good) {
    EXPECT_TRUE(JudgeReply(c.reply).ok) << c.name;
    EXPECT_EQ(RunningTotal(c.reply), D("123.45")) << c.name;
    EXPECT_TRUE(NoReceiptStarted(c.reply)) << c.name;
  }
}

// A reading asked several things answers as the reply's text does.
TEST(HcpReplies, OneReadingAnswersEveryQuestion) {
  const Reply reply("<ROOT><E NUMBER='38' DESCRIPTION='ERROR_FISCAL_BILL_NOT_STARTED'/></ROOT>"
                    "<STANJE_RACUNA MEDJUZBIR='204'/><ARTICAL><A PLU='1'/><A PLU='2'/></ARTICAL>");
  EXPECT_TRUE(JudgeReply(reply, Asked::ReceiptState).ok);
  EXPECT_TRUE(NoReceiptStarted(reply));
  EXPECT_EQ(RunningTotal(reply), D("2.04"));
  EXPECT_EQ(TagRows(reply, "STANJE_RACUNA", {"MEDJUZBIR"}), (std::vector<Row>{{"204"}}));
  EXPECT_EQ(ChildRows(reply, "ARTICAL", {"PLU"}), (std::vector<Row>{{"1"}, {"2"}}));
  EXPECT_TRUE(Reply().Elements().empty());
}

// A reply is read as the check read it: from the characters its declared
// encoding gives, with every name an XML name. In UTF-7 the bytes below are
// one comment ("+ADwAIQAtAC0-" is "<!--", "+AC0ALQA+-" is "-->"); read as
// they stand they would be a status, a total and "no receipt started". Only
// UTF-8 and the ISO-8859 pages are read; a name holding a character XML
// forbids in one, or a control character, refuses the whole reply.
TEST(HcpReplies, AreReadOnlyAsTheirCheckReadThem) {
  const std::string ok = "<ROOT><E NUMBER='0' DESCRIPTION='OK'/></ROOT>";
  const std::string total = "<STANJE_RACUNA MEDJUZBIR='12345'/>";
  const std::string data = ok + total + "<X>ERROR_FISCAL_BILL_NOT_STARTED</X>";
  const auto named = [&](const std::string& name) {
    return ok + total + "<N " + name + "='1'/><X>ERROR_FISCAL_BILL_NOT_STARTED</X>";
  };
  const struct {
    const char* name;
    std::string reply;
  } cases[] = {
      {"UTF-7: all one comment", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>+ADwAIQAtAC0-" + data + "+AC0ALQA+-"},
      {"UTF-7, the declaration in apostrophes", "<?xml version='1.0' encoding='utf-7'?>+ADwAIQAtAC0-" + data + "+AC0ALQA+-"},
      {"another encoding, its bytes as ASCII's", "<?xml version='1.0' encoding='windows-1250'?>" + data},
      {"a byte-order mark before a declared ISO-8859 page",
       "\xEF\xBB\xBF<?xml version='1.0' encoding='ISO-8859-1'?>" + data},
      {"a multiplication sign in an attribute's name", named("A\xC3\x97")},
      {"a middle dot starting an attribute's name", named("\xC2\xB7" "A")},
      {"a combining accent starting an attribute's name", named("\xCC\x80" "A")},
      {"a control byte in an instruction's target", data + "<?a\x01?>"},
      {"a C1 control as an instruction's target", data + "<?\xC2\x85?>"},
      {"a line separator in an instruction's target", data + "<?a\xE2\x80\xA8" "b?>"},
  };
  for (const auto& c : cases) ExpectNothingFrom(c.reply, c.name);

  // UTF-8, declared or not, and the ISO-8859 pages read, their letters in
  // UTF-8.
  const struct {
    const char* name;
    std::string declaration, letters, read;
  } good[] = {
      {"no declaration", "", "\xC4\x8C" "aj", "Čaj"},
      {"UTF-8 after a byte-order mark", "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>", "\xC4\x8C" "aj", "Čaj"},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "Caf\xE9", "Café"},
      {"ISO-8859-2", "<?xml version='1.0' encoding='ISO-8859-2' standalone='yes'?>", "\xC8" "aj", "Čaj"},
      {"iso-8859-5", "<?xml version='1.0' encoding = 'iso-8859-5'?>", "\xC7\xD0\xF8", "Чај"},
  };
  for (const auto& c : good) {
    const std::string reply = c.declaration + data + "<A DESC='" + c.letters + "'/>";
    EXPECT_TRUE(JudgeReply(reply).ok) << c.name;
    EXPECT_EQ(RunningTotal(reply), D("123.45")) << c.name;
    EXPECT_TRUE(NoReceiptStarted(reply)) << c.name;
    EXPECT_EQ(TagRows(reply, "A", {"DESC"}), (std::vector<Row>{{c.read}})) << c.name;
  }
}

// The XML declaration is read as a conforming reader reads it: the version,
// then the encoding and the standalone flag, each at most once and in that
// order, nothing else. Qt's reader takes a pseudo-attribute twice; the reply
// reader promises only what a conforming reader takes whole.
TEST(HcpReplies, ADeclarationAConformingReaderRefusesGivesNothing) {
  const std::string data = "<ROOT><E NUMBER='0' DESCRIPTION='OK'/></ROOT><STANJE_RACUNA MEDJUZBIR='162000'/>"
                           "<X>ERROR_FISCAL_BILL_NOT_STARTED</X>";
  const char* const refused[] = {
      "<?xml version='1.0' encoding='UTF-8' encoding='UTF-8'?>",
      "<?xml version='1.0' standalone='yes' standalone='yes'?>",
      "<?xml version='1.0' encoding='UTF-8' standalone='yes' standalone='no'?>",
      "<?xml version='1.0' version='1.0'?>",
      "<?xml version='1.0' encoding='UTF-8' note='x'?>",
      "<?xml version='1.0' standalone='yes' encoding='UTF-8'?>",
      "<?xml encoding='UTF-8' version='1.0'?>",
      "<?xml encoding='UTF-8'?>",
      "<?xml version='1.0'encoding='UTF-8'?>",
      "<?xml version='1.0\" encoding='UTF-8'?>",
      "<?xml version='2.0'?>",
      "<?xml version='1.0' encoding='8859-2'?>",
      "<?xml version='1.0' standalone='maybe'?>",
  };
  for (const char* declaration : refused) ExpectNothingFrom(declaration + data, declaration);

  const char* const read[] = {
      "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>",
      "<?xml version=\"1.0\" standalone=\"no\" ?>",
      "<?xml\tversion = '1.0'\r\n encoding\t=\t\"utf-8\"?>",
      "<?xml version='1.0'?>",
  };
  for (const char* declaration : read) {
    EXPECT_TRUE(JudgeReply(declaration + data).ok) << declaration;
    EXPECT_EQ(RunningTotal(declaration + data), D("1620.00")) << declaration;
  }
}

TEST(HcpErrors, TheBoxShowsThreeNumbersWithTheirTexts) {
  EXPECT_EQ(ErrorMessage(40, 0, 18), "Kod:[40] FP greška\r\nNet:[0] \r\nFpp:[18] Nepostojeći artikal.");
  EXPECT_EQ(ErrorMessage(14, 10061, 45), "Kod:[14] Port se ne može otvoriti\r\nNet:[10061] Konekcija odbijena\r\nFpp:[45] ");
  EXPECT_EQ(ErrorMessage(30, 10009, 235), "Kod:[30] Socket greška\r\nNet:[10009] \r\nFpp:[235] Mora se izvršiti reset.");
  EXPECT_EQ(DriverErrors().size(), 8u);
  EXPECT_EQ(ServiceErrors().size(), 60u);
  EXPECT_EQ(SocketErrors().size(), 51u);
}

TEST(HcpErrors, SocketErrorsTakeTheNumbersOfTheTexts) {
  const struct {
    net::NetError error;
    long number;
  } cases[] = {
      {{0, false}, 0},
      {{ECONNREFUSED, false}, 10061},
      {{ETIMEDOUT, false}, 10060},
      {{ECONNRESET, false}, 10054},
      {{EPIPE, false}, 10058},
      {{EMSGSIZE, false}, 10040},
      {{EHOSTUNREACH, false}, 10065},
      {{EAI_NONAME, true}, 11001},
      {{EAI_AGAIN, true}, 11002},
      {{EAI_FAIL, true}, 11003},
  };
  for (const auto& c : cases) EXPECT_EQ(SocketErrorNumber(c.error), c.number) << c.error.code;
}

}  // namespace
}  // namespace brimvel::hcp

// The HCP network driver against a scripted fiscal service on 127.0.0.1:
// each request compared byte for byte, replies given whole, in pieces,
// slowly, cut short, malformed or not at all, and the error box's three
// numbers for every way an exchange fails.
#include "brimvel/fiscal/drivers/fphcpbest.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "didizev/text.h"
#include "didizev/thash.h"
#include "platform/gui/tests/qtapp.h"
#include "platform/net/testing/fakepeer.h"
#include "vistel/dialogs/progbar.h"

#include <string_view>

namespace brimvel::testing {
namespace {

using namespace std::chrono_literals;
using didizev::Value;
using net::testing::FakePeer;
using net::testing::PeerStep;
using Strings = std::vector<std::string>;

// Requests are compared byte for byte, so the declaration's single quotes and its CRLF are part of
// what the driver has to send.
const std::string kDecl = "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\r\n";
// Replies below append further elements after this closing ROOT, so a good reply can have several
// top-level elements and is not a single-rooted XML document.
const std::string kOk = "<ROOT><ERROR NUMBER='0' DESCRIPTION='OK'/></ROOT>";

// Wrapper for commands to the device; the article test and the single-article deletion go in the
// ARTICAL wrapper below instead, and payments in RACUN.
std::string Command(const std::string& data) { return kDecl + "<KOMANDE>\r\n" + data + "\r\n</KOMANDE>\r\n"; }
std::string Article(const std::string& data) { return kDecl + "<ARTICAL>\r\n" + data + "\r\n</ARTICAL>\r\n"; }
// DESCRIPTION is a bare 'x', so a text shown for an error number in the box must come from the
// driver's own table and not from the reply.
std::string ServiceError(int number) {
  return "<ROOT><ERROR NUMBER='" + std::to_string(number) + "' DESCRIPTION='x'/></ROOT>";
}

// The peer plays the service and fp is the driver under test. One test may call Serve or Aim
// several times, which sets the same driver up again for the next exchange. The message boxes come
// from the base fixture and pile up until a test clears them.
class HcpTest : public FiscalTest {
 protected:
  // A driver made as the settings make it, aimed at the peer.
  void Serve(std::vector<PeerStep> script) {
    // The new peer is built before the old one is destroyed. From here on Requests() covers just
    // this script, so each Serve starts the list of requests afresh.
    peer = std::make_unique<FakePeer>(std::move(script));
    Aim(peer->Port());
  }
  // Runs Init and Create again on the same driver. A failed ASSERT leaves this helper but not the
  // test that called it.
  void Aim(int port) {
    ASSERT_FALSE(fp.Init(Value(), "127.0.0.1", port, Value(), Value(false)));
    ASSERT_FALSE(fp.Create());
    // Set on every Aim, so a test that wants a shorter limit must set it after Serve or Aim, or it
    // is overwritten with 5 s.
    fp.replyLimit = 5s;
  }
  // Without a peer, as when the driver is aimed at a refusing port from the start, the list is
  // empty.
  Strings Requests() const { return peer ? peer->Requests() : Strings{}; }

  std::unique_ptr<FakePeer> peer;
  TFpHcpBest fp;
};

TEST_F(HcpTest, TakesItsDefaultsOnlyForMissingSettings) {
  TFpHcpBest d;
  ASSERT_FALSE(d.Init(Value(), Value(), Value(), Value(), Value()));
  EXPECT_EQ(d.Host(), "localhost");
  EXPECT_EQ(d.Port(), 3535);
  // An empty host is a setting that was given, so it stays empty; just a nil value brings in
  // "localhost" and 3535.
  ASSERT_FALSE(d.Init(Value(), "", 4000, Value(), Value()));
  EXPECT_EQ(d.Host(), "");
  EXPECT_EQ(d.Port(), 4000);

  didizev::TType settings;
  // The blanks around the name are deliberate: the lookup has to find the driver in spite of them.
  settings.Set("Pos_Driver", " FpHcpBest ");
  const MadeDriver made = MakeDriver(settings);
  ASSERT_TRUE(made.driver);
  EXPECT_NE(dynamic_cast<TFpHcpBest*>(made.driver.get()), nullptr);
  // No peer is started in this test, so opening and closing must succeed without a scripted
  // service behind them.
  EXPECT_TRUE(made.driver->Open());
  EXPECT_TRUE(made.driver->Close());
  EXPECT_TRUE(made.driver->OffersArtikalBrisi());
}

TEST_F(HcpTest, ReadsTheWholeReplyHoweverItArrives) {
  const std::string tail = "<STANJE_KASE VREME='2012-05-01 08:09:10'/>";
  const struct {
    const char* name;
    std::string reply;  // what the service means to say, before blanks
    // Turns the text into a peer step. The padding is worked out from the lengths: 300 bytes make
    // one full piece of 256 and a short one of 44, while 512 make two full pieces with no short
    // one to mark the end. There the filler stands before the clock element, so losing the second
    // piece would lose the clock.
    std::function<PeerStep(std::string)> how;
  } cases[] = {
      {"whole", kOk + tail, net::testing::Reply},
      {"300 bytes in 256 and 44", kOk + tail + std::string(300 - kOk.size() - tail.size(), ' '),
       [](std::string r) { return net::testing::Chunks(std::move(r), 256); }},
      {"exactly 512 bytes", kOk + std::string(512 - kOk.size() - tail.size(), '\n') + tail,
       [](std::string r) { return net::testing::Chunks(std::move(r), 256); }},
      {"slowly, in short pieces", "  " + kOk + "\r\n" + tail + "  ",
       [](std::string r) { return net::testing::Chunks(std::move(r), 7, 5ms); }},
  };
  for (const auto& c : cases) {
    Serve({c.how(c.reply)});
    const FpClock clock = fp.Vreme({}, "");
    EXPECT_EQ(Requests(), Strings{Command("<DATA CMD='STANJE_KASE'/>")}) << c.name;
    // Blanks at the ends are trimmed, but those between the elements stay, as in the 512-byte case
    // with its newlines in the middle.
    EXPECT_EQ(fp.Buffer(), didizev::AllTrim(c.reply)) << c.name;
    EXPECT_EQ(clock.date, *didizev::Date::FromYmd(2012, 5, 1)) << c.name;
    EXPECT_EQ(clock.time, "08:09:10") << c.name;
    // The connection lasts for one exchange and is closed again after a good reply too.
    EXPECT_FALSE(fp.lConnected);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(HcpTest, ShowsEveryFailedExchangeWithItsThreeNumbers) {
  const struct {
    const char* name;
    std::vector<PeerStep> script;  // empty: nothing listens
    // Kod is the driver's own code, Net the socket error and Fpp the service's number. A reply
    // that is cut short or malformed gives Kod 40 with Fpp 0, because no service number could be
    // read from it.
    const char* box;
  } cases[] = {
      {"refused", {}, "Kod:[14] Port se ne može otvoriti\r\nNet:[10061] Konekcija odbijena\r\nFpp:[0] "},
      {"service error", {net::testing::Reply(ServiceError(18))},
       "Kod:[40] FP greška\r\nNet:[0] \r\nFpp:[18] Nepostojeći artikal."},
      {"unknown service error", {net::testing::Reply(ServiceError(45))}, "Kod:[40] FP greška\r\nNet:[0] \r\nFpp:[45] "},
      {"malformed", {net::testing::Reply("<ROOT><ERROR NUMBER='0'")}, "Kod:[40] FP greška\r\nNet:[0] \r\nFpp:[0] "},
      {"closed before the reply", {net::testing::CloseEarly(kOk, 0)}, "Kod:[40] FP greška\r\nNet:[0] \r\nFpp:[0] "},
      {"closed halfway", {net::testing::CloseEarly(kOk, 20)}, "Kod:[40] FP greška\r\nNet:[0] \r\nFpp:[0] "},
      {"silent", {net::testing::Silent()},
       "Kod:[30] Socket greška\r\nNet:[10060] Istek vremena konekcije\r\nFpp:[0] "},
  };
  for (const auto& c : cases) {
    boxes.boxes.clear();
    peer.reset();
    if (c.script.empty())
      Aim(net::testing::RefusingPort());
    else
      Serve(c.script);
    // Only the silent service is waited out, briefly; a reply keeps the
    // fixture's 5 s, so that a busy machine never turns it into silence.
    if (std::string_view(c.name) == "silent") fp.replyLimit = 300ms;
    EXPECT_FALSE(fp.ArtikalTest()) << c.name;
    // Exactly one box for each failure; the ASSERT also guards the indexing that follows.
    ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes.boxes[0].text, c.box) << c.name;
    EXPECT_EQ(boxes.boxes[0].title, "Greska") << c.name;
    EXPECT_FALSE(fp.lConnected) << c.name;
    // One request on the peer shows that a failed exchange is not sent again. The refused case has
    // no peer to count on.
    if (!c.script.empty()) {
      EXPECT_EQ(Requests().size(), 1u) << c.name;
    }
  }
  // A service error keeps the reply; a socket failure leaves none.
  Serve({net::testing::Reply(ServiceError(18))});
  // Message is called directly here, so the reply it leaves in Buffer can be looked at without an
  // operation around it.
  EXPECT_FALSE(fp.Message(Command("<DATA CMD='ARTIKLI'/>")));
  EXPECT_EQ(fp.Buffer(), ServiceError(18));
  Serve({net::testing::Silent()});
  fp.replyLimit = 300ms;
  EXPECT_FALSE(fp.Message(Command("<DATA CMD='ARTIKLI'/>")));
  EXPECT_EQ(fp.Buffer(), "");
}

// A silent service holds the exchange up to its time limit, and the wait
// shows the seconds left.
TEST_F(HcpTest, AWaitForTheServiceShowsTheSecondsLeft) {
  RecordedWaits waits;
  Serve({net::testing::Silent()});
  // Just under 1.5 s remain when the wait is first shown, and the text says 1 s: the part of a
  // second is not rounded up. A limit of a whole second would make the expected figure depend on
  // timing.
  fp.replyLimit = 1500ms;
  EXPECT_FALSE(fp.Message(Command("<DATA CMD='ARTIKLI'/>")));
  ASSERT_FALSE(waits.shown.empty());
  EXPECT_EQ(waits.shown.front(), "Čekam fiskalni uređaj... još 1 s");
  // The last text is empty, which takes the wait off the screen even though the exchange failed.
  EXPECT_EQ(waits.shown.back(), "");
}

// The sending lamp goes out before the receiving lamp is lit, and each is switched once on and
// once off in an exchange.
TEST_F(HcpTest, LampsFollowSendingAndReceiving) {
  Serve({net::testing::Reply(kOk)});
  Strings lamps;
  fp.SetTx = [&](bool on) { lamps.push_back(on ? "tx" : "-tx"); };
  fp.SetRx = [&](bool on) { lamps.push_back(on ? "rx" : "-rx"); };
  EXPECT_TRUE(fp.ArtikleBrisi());
  EXPECT_EQ(lamps, (Strings{"tx", "-tx", "rx", "-rx"}));
  EXPECT_EQ(Requests(), Strings{Command("<DATA CMD='OBRISI_SVE_ARTIKLE'/>")});
}

TEST_F(HcpTest, ArticleCommands) {
  Serve({net::testing::Reply(kOk), net::testing::Reply(kOk), net::testing::Reply(ServiceError(18))});
  // The flag decides the tax group of the test article: VAT is 3 when it is true and 0 when it is
  // false. The two expected requests differ in nothing else.
  SysPos().Set("Kli_Obveznik", true);
  EXPECT_TRUE(fp.ArtikalTest());
  SysPos().Set("Kli_Obveznik", false);
  EXPECT_TRUE(fp.ArtikalTest());
  // The name carries a quote and a forged CMD, yet the expected request has an empty DESC:
  // deletion goes by PLU alone. A refusal by the service gives an optional holding false, not an
  // empty one.
  EXPECT_EQ(fp.ArtikalBrisi(17, "Kafa' CMD='N"), std::optional<bool>(false));
  const std::string test = "<DATA PLU='32000' DESC='*** TEST ARTIKAL ***' VAT='%' BCR='-1' PRC='100' DEP='0' "
                           "MES='0' AMN='0' CMD='N'/>";
  EXPECT_EQ(Requests(), (Strings{Article(didizev::StrTran(test, "%", "3")), Article(didizev::StrTran(test, "%", "0")),
                                 Article("<DATA PLU='17' DESC='' VAT='-1' BCR='-1' PRC='-1' DEP='-1' MES='-1' "
                                         "AMN='-1' CMD='D'/>")}));
}

TEST_F(HcpTest, ArticleListFillsTheDialog) {
  TestApp();
  TFpArtikli dlg;
  dlg.Create();
  // The articles come in two ARTICAL blocks, and both must be read. The entry without a PLU is
  // skipped, which leaves two rows out of three entries.
  Serve({net::testing::Reply(kOk + "<ARTICAL><A PLU='00017' DESC='Kafa' VAT='3' PRC='1250'/>"
                                   "<A DESC='no number'/></ARTICAL>"
                                   "<ARTICAL><A PLU='18' DESC='Čaj &amp; med' VAT='0' PRC='99'/></ARTICAL>")});
  fp.ArtikleCitaj(&dlg);
  EXPECT_EQ(Requests(), Strings{Command("<DATA CMD='ARTIKLI'/>")});
  ASSERT_EQ(dlg.Hs->RowCount(), 2);
  dlg.Hs->GoTop();
  // Leading zeros are dropped: '00017' is article 17.
  EXPECT_EQ(dlg.Hs->Get("sifra").Number(), D("17"));
  EXPECT_EQ(didizev::AllTrim(dlg.Hs->Get("naziv").Text()), "Kafa");
  EXPECT_EQ(dlg.Hs->Get("tarifa").Number(), D("3"));
  // The service gives prices in hundredths, so 1250 becomes 12.50.
  EXPECT_EQ(dlg.Hs->Get("cena").Number(), D("12.50"));
  dlg.Hs->Skip();
  EXPECT_EQ(didizev::AllTrim(dlg.Hs->Get("naziv").Text()), "Čaj & med");
  // The progress bar's maximum counts the two articles taken, not the three entries in the reply.
  EXPECT_EQ(dlg.ProgBar->GetMax(), 2);

  // The list is emptied also when the service cannot be reached.
  Aim(net::testing::RefusingPort());
  fp.ArtikleCitaj(&dlg);
  EXPECT_EQ(dlg.Hs->RowCount(), 0);
  dlg.Destroy();
}

TEST_F(HcpTest, ClockFailuresGiveTheBlankDate) {
  // Two clock elements are refused although the first is a good one, and month 13 is refused
  // rather than carried into the next year.
  const struct {
    const char* name;
    std::string reply;
  } cases[] = {
      {"service error", ServiceError(100)},
      {"no clock element", kOk},
      {"two clock elements", kOk + "<STANJE_KASE VREME='2012-05-01 08:09:10'/><STANJE_KASE VREME='x'/>"},
      {"not a date", kOk + "<STANJE_KASE VREME='2012-13-01 08:09:10'/>"},
  };
  for (const auto& c : cases) {
    Serve({net::testing::Reply(c.reply)});
    // A real date and time are passed in, so the blank date that comes back shows that the
    // caller's values are not returned as if the device had given them.
    const FpClock clock = fp.Vreme(*didizev::Date::FromYmd(2020, 1, 1), "10:00:00");
    EXPECT_TRUE(clock.date.IsEmpty()) << c.name;
  }
}

TEST_F(HcpTest, ReportsSendTheirCommands) {
  const didizev::Date from = *didizev::Date::FromYmd(2012, 5, 1), to = *didizev::Date::FromYmd(2012, 5, 31);
  // Five replies for the five commands expected to reach the service: P, R, A, the refused D and
  // the accepted D.
  Serve({net::testing::Reply(kOk), net::testing::Reply(kOk), net::testing::Reply(kOk),
         net::testing::Reply(ServiceError(39)), net::testing::Reply(kOk)});
  EXPECT_TRUE(fp.Izvestaj(nullptr, "P"));
  // The dates go out as day, month and two-digit year: 1 May 2012 is 010512.
  EXPECT_TRUE(fp.Izvestaj(nullptr, "R", from, to));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "A"));
  // Kinds are matched with their case, so "d" is not "D". An unknown or empty kind still returns
  // true, so true does not prove that a report was made.
  EXPECT_TRUE(fp.Izvestaj(nullptr, "d"));  // no such kind: nothing sent
  EXPECT_TRUE(fp.Izvestaj(nullptr, ""));
  // Answers count buttons from 1, and "Ne" is the first. No command to clear the articles follows
  // in the expected requests.
  boxes.answers = {1};                     // "Ne": the articles stay
  EXPECT_FALSE(fp.Izvestaj(nullptr, "D"));  // refused by the service: no question
  EXPECT_TRUE(fp.Izvestaj(nullptr, "D"));
  EXPECT_EQ(Requests(), (Strings{Command("<DATA CMD='PRESEK_STANJA'/>"),
                                 Command("<DATA CMD='PERIODICNI_IZVESTAJ' FROM='010512' TO='310512'/>"),
                                 Command("<DATA CMD='PRODATI_ARTIKLI'/>"), Command("<DATA CMD='DNEVNI_IZVESTAJ'/>"),
                                 Command("<DATA CMD='DNEVNI_IZVESTAJ'/>")}));
  // The refused daily report gives two boxes, the exchange's error and then the report's own; the
  // accepted one gives just the question about the articles.
  ASSERT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(boxes.boxes[0].text, "Kod:[40] FP greška\r\nNet:[0] \r\nFpp:[39] Mora se uraditi dnevni izveštaj.");
  EXPECT_EQ(boxes.boxes[1].text, "Komanda dnevnog izvestaja neuspesno izvedena.");
  EXPECT_EQ(boxes.boxes[1].title, "Paznja");
  EXPECT_EQ(boxes.boxes[2].text, "Obrisati artikle iz FP-a ?");
  EXPECT_EQ(boxes.boxes[2].buttons, (Strings{"Ne", "Da"}));

  // Each report names its own failure.
  boxes.boxes.clear();
  Aim(net::testing::RefusingPort());
  EXPECT_FALSE(fp.Izvestaj(nullptr, "P"));
  EXPECT_FALSE(fp.Izvestaj(nullptr, "R", from, to));
  EXPECT_FALSE(fp.Izvestaj(nullptr, "A"));
  // Every failed report adds two boxes, the connection error first, so the reports' own texts
  // stand at 1, 3 and 5.
  EXPECT_EQ(Texts()[1], "Komanda preseka neuspesno izvedena.");
  EXPECT_EQ(Texts()[3], "Komanda periodicnog neuspesno izvedena.");
  EXPECT_EQ(Texts()[5], "Komanda prodatih artikala neuspesno izvedena.");
}

TEST_F(HcpTest, ClockChangesAreNotOfferedAndSaySo) {
  // With nothing listening, an attempt to reach the service would put up a connection error box.
  // The exact box counts below therefore show that none of these calls tries to connect.
  Aim(net::testing::RefusingPort());
  EXPECT_FALSE(fp.Letnje());
  EXPECT_FALSE(fp.Zimsko());
  EXPECT_EQ(Texts(), (Strings(2, "Fiskalni uređaj ne podržava promenu letnjeg i zimskog vremena.")));
  // The operations the service has no command for send nothing.
  EXPECT_TRUE(fp.Poruka("a", "b"));
  EXPECT_TRUE(fp.Papir(1));
  EXPECT_EQ(boxes.boxes.size(), 2u);
}

// No receipt started, to a payment: the receipt is not on the device, and
// the service refused the payment; shown as its refusal.
TEST_F(HcpTest, NoReceiptStartedRefusesAPayment) {
  // The refusal comes in an E element instead of ERROR, and the driver has to take its number all
  // the same.
  Serve({net::testing::Reply("<ROOT><E NUMBER='38' DESCRIPTION='ERROR_FISCAL_BILL_NOT_STARTED'/></ROOT>")});
  EXPECT_FALSE(fp.RacunPlati(D("99.5")));
  EXPECT_EQ(fp.ServiceError(), 38);
  EXPECT_EQ(Texts(), Strings{"Kod:[40] FP greška\r\nNet:[0] \r\nFpp:[38] Nije započet račun."});
}

TEST_F(HcpTest, OpenReceiptStateAndPayment) {
  const std::string state = Command("<DATA CMD='STANJE_RACUNA'/>");
  // The replies in order: no receipt started, an open receipt with its total, a plain OK without a
  // total, then one for each of the two payments.
  Serve({net::testing::Reply("<ROOT><E NUMBER='38' DESCRIPTION='ERROR_FISCAL_BILL_NOT_STARTED'/></ROOT>"),
         net::testing::Reply(kOk + "<STANJE_RACUNA MEDJUZBIR='12345'/>"), net::testing::Reply(kOk),
         net::testing::Reply(kOk), net::testing::Reply(kOk)});
  FpOpenReceipt info = fp.RacunInfo();
  EXPECT_FALSE(info.open);
  // Error 38 in answer to the state query means no open receipt, so no box is shown; the same
  // error in answer to a payment is a failure.
  EXPECT_TRUE(boxes.boxes.empty());
  info = fp.RacunInfo();
  EXPECT_TRUE(info.open);
  // The running total is in hundredths: 12345 is 123.45.
  EXPECT_EQ(info.amount, D("123.45"));
  info = fp.RacunInfo();  // an open receipt without its total
  EXPECT_FALSE(info.open);
  EXPECT_EQ(Texts(), Strings{"Informacija o stanju racuna nije dostupna."});
  EXPECT_TRUE(fp.RacunPlati(D("0")));
  EXPECT_TRUE(fp.RacunPlati(D("99.5")));
  // Payment amounts go out with a decimal point and two places, so 0 is sent as 0.00 and 99.5 as
  // 99.50, unlike the totals read in hundredths.
  const std::string pay = kDecl + "<RACUN>\r\n<DATA PAY='G' AMN='%'/>\r\n</RACUN>\r\n";
  EXPECT_EQ(Requests(), (Strings{state, state, state, didizev::StrTran(pay, "%", "0.00"),
                                 didizev::StrTran(pay, "%", "99.50")}));

  boxes.boxes.clear();
  Aim(net::testing::RefusingPort());
  info = fp.RacunInfo();
  EXPECT_FALSE(info.open);
  EXPECT_EQ(info.amount, D("0"));
  // The connection error comes first, then the message that the receipt's state is not available.
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[1].text, "Informacija o stanju racuna nije dostupna.");
}

// A total is taken whole or not at all. Reading '12x34' up to the letter would give 0.12, and in
// the cases with 204 a reader that stopped at the first good element would report 2.04 from a
// damaged reply.
TEST_F(HcpTest, ADamagedRunningTotalIsNoReceiptState) {
  std::string wide = "<E";
  // The attribute names are all different, since a repeated name would make the element malformed
  // and the case would then fail for another reason than its width.
  for (long n = 0; n < 400'000; ++n) wide += " a" + std::to_string(n) + "=''";
  wide += "/>";
  const struct {
    const char* name;
    std::string reply;
  } cases[] = {
      {"letters among the digits", kOk + "<STANJE_RACUNA MEDJUZBIR='12x34'/>"},
      {"an entity left unexpanded", kOk + "<STANJE_RACUNA MEDJUZBIR='&bill;'/>"},
      {"empty", kOk + "<STANJE_RACUNA MEDJUZBIR=''/>"},
      {"signed", kOk + "<STANJE_RACUNA MEDJUZBIR='-1234'/>"},
      {"too long for any receipt", kOk + "<STANJE_RACUNA MEDJUZBIR='1234567890123456'/>"},
      {"two totals", kOk + "<STANJE_RACUNA MEDJUZBIR='100'/><STANJE_RACUNA MEDJUZBIR='200'/>"},
      {"two totals in one element", kOk + "<STANJE_RACUNA MEDJUZBIR='204' MEDJUZBIR=\"-5\"/>"},
      {"refused", ServiceError(100)},
      // Read by a reader that takes no well-formed reply's word for them:
      // nested 150,000 deep (1 MB), a letter cut short at the end, and a
      // second byte-order mark.
      {"nested 150,000 deep", kOk + "<STANJE_RACUNA MEDJUZBIR='204'>" + didizev::Replicate("<a>", 150'000) +
                                    didizev::Replicate("</a>", 150'000) + "</STANJE_RACUNA>"},
      {"a letter cut short at the end", kOk + "<STANJE_RACUNA MEDJUZBIR='204'/>\xC9"},
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + kOk + "<STANJE_RACUNA MEDJUZBIR='204'/>"},
      // Well-formed, but an element wider than any reply (4.3 MB): refused
      // unread, at once, where reading it took minutes.
      {"an element with 400,000 attributes", kOk + "<STANJE_RACUNA MEDJUZBIR='204'/>" + wide},
  };
  for (const auto& c : cases) {
    boxes.boxes.clear();
    // The same reply twice, as ReceiptState and RacunInfo each make an exchange of their own.
    Serve({net::testing::Reply(c.reply), net::testing::Reply(c.reply)});
    // No value means the state is unknown, which is not the same as knowing that no receipt is
    // open.
    EXPECT_FALSE(fp.ReceiptState().has_value()) << c.name;
    const FpOpenReceipt info = fp.RacunInfo();
    // RacunInfo gives closed and zero for an unknown state, so its result alone cannot tell that
    // from no receipt; the box does, and so does ReceiptState.
    EXPECT_FALSE(info.open) << c.name;
    EXPECT_EQ(info.amount, D("0")) << c.name;
    // The last box is checked because a failed exchange, such as the refused case, can put up its
    // own box before this one.
    EXPECT_EQ(Texts().back(), "Informacija o stanju racuna nije dostupna.") << c.name;
  }
  // A whole number of hundredths, and no receipt started, are answers; a
  // comment that says none was started is not.
  Serve({net::testing::Reply(kOk + "<!-- ERROR_FISCAL_BILL_NOT_STARTED --><STANJE_RACUNA MEDJUZBIR='0012345'/>"),
         net::testing::Reply("<ROOT><E NUMBER='38' DESCRIPTION='ERROR_FISCAL_BILL_NOT_STARTED'/></ROOT>")});
  const auto open = fp.ReceiptState();
  ASSERT_TRUE(open.has_value());
  EXPECT_TRUE(open->open);
  // Leading zeros are allowed: '0012345' is 12345 hundredths, or 123.45.
  EXPECT_EQ(open->amount, D("123.45"));
  const auto none = fp.ReceiptState();
  // A value that says not open: error 38 is a definite answer, unlike the damaged replies above.
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->open);
}

}  // namespace
}  // namespace brimvel::testing

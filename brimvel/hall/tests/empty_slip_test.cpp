// A line the device keeps refusing, on the framed drivers (FP600, GP Galeb,
// Galeb, DP25) against the stateful device model and the test cluster: the
// mirror holds an article under a PLU the device no longer holds, so the
// device refuses every sale of it. A slip left open with nothing of the
// receipt on it is closed once the line is refused again while finishing
// it, and the next sale goes on to the device; a slip holding anything is
// never closed so. Whatever happens, the receipts stored as fiscal are
// exactly those the device printed.
#include "brimvel/fiscal/drivers/dp25.h"
#include "brimvel/fiscal/drivers/galeb.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/hall/tests/framed_sale_fixture.h"
#include "vistel/dialogs/msgkinds.h"

#include <algorithm>
#include <type_traits>

namespace brimvel::testing {
namespace {

const std::string kNextId = "0F6255000124";

struct DocLine {
  const char* sifra;
  const char* kol;
  const char* cena;
};

template <typename Driver>
class EmptySlipTest : public FramedSaleTest<Driver> {
 protected:
  void SetUp() override {
    FramedSaleTest<Driver>::SetUp();
    this->device.dp25 = std::is_same_v<Driver, TFpDp25>;
    this->device.plu[11].price = 9500;
    this->Given("update fp_artikli set cena=95;"
                "insert into fp_artikli (naziv,sifra,jm,tarifa,plu,cena,stt) values "
                "('T19 Čaj','T1FA','KOM','2',12,120,true);");
  }

  // Document `dokId` with `lines`, paid `got` in cash, stored pending.
  void Document(const std::string& dokId, const std::vector<DocLine>& lines, const char* got) {
    this->Given("delete from kasa_stav where kid='T1F' and dokid='" + dokId + "';"
                "delete from kasa_dok where kid='T1F' and dokid='" + dokId + "';");
    for (std::size_t n = 0; n < lines.size(); ++n)
      this->Given("insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena,iznos) values ('T1F','" + dokId + "'," +
                  std::to_string(n + 1) + ",'" + lines[n].sifra + "'," + lines[n].kol + "," + lines[n].cena + "," +
                  lines[n].kol + "*" + lines[n].cena + ");");
    this->Given("insert into kasa_dok (kid,objekat,vd,broj,tip,kasir,iznos,pl_got,stt_fp,fp_ceka) select "
                "'T1F','0F6','255','" + dokId.substr(6) + "','S','000000',sum(iznos)," + got +
                ",false,1 from kasa_stav where kid='T1F' and dokid='" + dokId + "';");
  }
  static Value Cash(const char* got) {
    TType pay;
    pay.Set("Izn", D(got));
    pay.Set("Got", D(got));
    for (const char* name : {"Cek", "Kre", "Ost", "Rac"}) pay.Set(name, D("0"));
    return pay.GetData();
  }
  std::string State(const std::string& dokId) {
    return this->Get("select stt_fp||'/'||fp_ceka from kasa_dok where kid='T1F' and dokid='" + dokId + "';").Text();
  }
  // The receipts stored as fiscal as the device lists those it closed:
  // "total lines cash/cheque/card" in hundredths.
  std::vector<std::string> StoredFiscal() {
    const Value v = this->Get(
        "select coalesce(string_agg((iznos*100)::bigint||' '||(select count(*) from kasa_stav s where "
        "s.kid=d.kid and s.dokid=d.dokid)||' '||(pl_got*100)::bigint||'/'||((pl_cek+pl_ost)*100)::bigint||'/'||"
        "(pl_kre*100)::bigint, '|' order by dokid), '') from kasa_dok d where kid='T1F' and stt_fp;");
    std::vector<std::string> out;
    for (std::string rest = v.Text(); !rest.empty();) {
      const std::size_t bar = rest.find('|');
      out.push_back(rest.substr(0, bar));
      rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
    }
    return out;
  }
  void DeviceAndDatabaseAgree() {
    std::vector<std::string> printed = this->device.closed;
    std::sort(printed.begin(), printed.end());
    EXPECT_EQ(StoredFiscal(), printed);
    EXPECT_EQ(this->device.change, 0);
  }

  // Receipt A, whose first line the device refuses: its slip stays open
  // with nothing on it. The device's refusal, as the driver tells it.
  std::string SaleLeavingAnEmptySlip() {
    EXPECT_FALSE(IssueFiscal(this->fp, nullptr, kDokId, this->Payment("300")));
    EXPECT_TRUE(this->device.open);
    EXPECT_EQ(this->device.lines, 0);
    EXPECT_EQ(State(kDokId), "false/2");
    EXPECT_FALSE(this->answers.boxes.empty());
    const std::string refusal = this->answers.boxes.empty() ? "" : this->answers.boxes.front().text;
    this->answers.boxes.clear();
    Document(kNextId, {{"T1FB", "2", "95"}}, "190");
    return refusal;
  }

  // Receipt A of `lines` (the last one refused) leaves a slip holding the
  // first; the next sale, "Da" to finishing it, meets the refusal again.
  void SlipHoldingLines(const std::vector<DocLine>& lines, const char* total) {
    Document(kDokId, lines, total);
    EXPECT_FALSE(IssueFiscal(this->fp, nullptr, kDokId, Cash(total)));
    ASSERT_TRUE(this->device.open);
    EXPECT_EQ(this->device.lines, static_cast<int>(lines.size()) - 1);
    Document(kNextId, {{"T1FB", "2", "95"}}, "190");
    this->answers.boxes.clear();
    this->answers.answers = {2};
    EXPECT_FALSE(IssueFiscal(this->fp, nullptr, kNextId, Cash("190")));
    EXPECT_TRUE(this->device.open);
    EXPECT_TRUE(this->device.Sent("56").empty());
    EXPECT_EQ(State(kDokId), "false/2");
    EXPECT_EQ(State(kNextId), "false/0");
    const auto texts = this->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), kOpenReceiptStopText), texts.end());
    DeviceAndDatabaseAgree();
  }
};

using FramedDrivers = ::testing::Types<TFp600, TGpGaleb, TFpGaleb, TFpDp25>;
TYPED_TEST_SUITE(EmptySlipTest, FramedDrivers);

TYPED_TEST(EmptySlipTest, ALineRefusedAgainUnderAnEmptySlipClosesItAndTheSaleGoesOn) {
  const std::string refusal = this->SaleLeavingAnEmptySlip();
  this->answers.answers = {2};  // "Da": finish it with this receipt
  EXPECT_TRUE(IssueFiscal(this->fp, nullptr, kNextId, this->Cash("190")));
  const auto& boxes = this->answers.boxes;
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, FinishQuestion(kDokId, D("0")));
  // One box: what the device said, then which line and what became of it,
  // each sentence whole on its lines as the box shows them.
  EXPECT_EQ(boxes[1].title, "Greška");
  EXPECT_EQ(boxes[1].text, refusal + "\r\n\r\n" + EmptySlipClosedText(kDokId, "T19 Čaj"));
  const std::vector<std::string> shown = vistel::SplitLines(vistel::BreakLines(boxes[1].text));
  EXPECT_EQ(std::vector<std::string>(shown.end() - std::min<std::size_t>(shown.size(), 3), shown.end()),
            (std::vector<std::string>{"Fiskalni uređaj nije primio stavku \"T19 Čaj\" računa " + kDokId + " !",
                                      "Prazan isečak je zatvoren.", "Račun je zapisan kao nefiskalni."}));
  EXPECT_FALSE(this->device.open);
  EXPECT_EQ(this->State(kDokId), "false/0");
  EXPECT_EQ(this->State(kNextId), "true/0");
  EXPECT_EQ(this->device.closed, std::vector<std::string>{"19000 1 19000/0/0"});
  this->DeviceAndDatabaseAgree();
}

// The device check before a sale ("Prodaja") settles it the same way.
TYPED_TEST(EmptySlipTest, TheDeviceCheckClosesTheEmptySlip) {
  const std::string refusal = this->SaleLeavingAnEmptySlip();
  this->answers.answers = {2};
  EXPECT_TRUE(SettlePending(this->fp, nullptr));
  EXPECT_FALSE(this->device.open);
  EXPECT_EQ(this->State(kDokId), "false/0");
  ASSERT_EQ(this->answers.boxes.size(), 2u);
  EXPECT_EQ(this->answers.boxes[1].text, refusal + "\r\n\r\n" + EmptySlipClosedText(kDokId, "T19 Čaj"));
  EXPECT_TRUE(this->device.closed.empty());
}

TYPED_TEST(EmptySlipTest, ASlipHoldingALineIsNeverClosed) {
  this->SlipHoldingLines({{"T1FB", "1", "95"}, {"T1FA", "1", "120"}}, "215");
}

// The state of a slip whose lines come to nothing reads as that of an empty
// one; it holds lines all the same.
TYPED_TEST(EmptySlipTest, ASlipWhoseLinesComeToNothingIsNeverClosed) {
  this->SlipHoldingLines({{"T1FB", "1", "95"}, {"T1FB", "-1", "95"}, {"T1FA", "1", "120"}}, "120");
}

// The close of the empty slip goes out and its reply is lost, and the
// program is started again: the check settles the receipt not fiscal from
// the device's state, and nothing stored is lost.
TYPED_TEST(EmptySlipTest, AClosedSlipsReplyLostThenARestart) {
  this->SaleLeavingAnEmptySlip();
  Fp600Device& d = this->device;
  d.intercept = [&d](const Request& r) -> std::optional<Reply> {
    if (r.cmd != 56 || !d.open || d.lines != 0) return std::nullopt;
    d.Respond(r);
    return Reply{};
  };
  this->clock.SetStep(30s);
  this->answers.answers = {2};
  IssueFiscal(this->fp, nullptr, kNextId, this->Cash("190"));
  EXPECT_FALSE(d.open);
  this->DeviceAndDatabaseAgree();

  this->fp.Close();
  d.intercept = nullptr;
  this->clock.SetStep(0s);
  TypeParam again(this->clock);
  ASSERT_TRUE(!again.Init({}, {}, kSalePort, 19200, false) && !again.Create() && again.Open());
  EXPECT_TRUE(SettlePending(again, nullptr));
  EXPECT_EQ(this->State(kDokId), "false/0");
  EXPECT_EQ(this->Get("select count(*) from kasa_dok where kid='T1F' and fp_ceka>0;").Number(), D("0"));
  this->DeviceAndDatabaseAgree();

  const std::string last = "0F6255000125";
  this->Document(last, {{"T1FB", "1", "95"}}, "95");
  EXPECT_TRUE(IssueFiscal(again, nullptr, last, this->Cash("95")));
  this->DeviceAndDatabaseAgree();
  again.Close();
}

// The two checks that guard closing an empty slip when its line is refused
// again. The close goes out only while a fresh read of the device still
// shows the slip holding nothing of the receipt: a slip that took a line
// during the finish is never paid and closed (the device would print it and
// the receipt be stored not fiscal). And the receipt is stored not fiscal
// only once a read shows no slip held: a close refused, unanswered, or whose
// reply was lost is never told as done. The next check, the device answering
// again, settles what the device shows.
TYPED_TEST(EmptySlipTest, TheEmptySlipIsClosedOnlyOnTheDevicesWord) {
  Fp600Device& d = this->device;
  const auto onClose = [&d](std::function<std::optional<Reply>(const Request&)> reply) {
    return [&d, reply](const Request& r) -> std::optional<Reply> {
      if (r.cmd != 56 || !d.open || d.lines != 0) return std::nullopt;
      return reply(r);
    };
  };
  const struct {
    const char* name;
    std::vector<DocLine> lines;  // of receipt A (215.00), the first refused when A is sold
    std::function<std::optional<Reply>(const Request&)> duringFinish;
    bool slipHeld;  // the slip holds a line of A once the check had its say
  } cases[] = {
      {"the slip took the line before the refused one",
       {{"T1FB", "1", "95"}, {"T1FA", "1", "120"}}, nullptr, true},
      {"the close refused",
       {{"T1FA", "1", "120"}, {"T1FB", "1", "95"}},
       onClose([&d](const Request& r) { return Reply{{ReplyFrame(r.seq, r.cmd, "F", d.Status(1, 1))}}; }), false},
      {"the close unanswered",
       {{"T1FA", "1", "120"}, {"T1FB", "1", "95"}}, onClose([&d](const Request&) -> std::optional<Reply> {
         d.lost = true;
         return std::nullopt;
       }),
       false},
      {"the close carried out, its reply and the device lost",
       {{"T1FA", "1", "120"}, {"T1FB", "1", "95"}}, onClose([&d](const Request& r) {
         d.Respond(r);
         d.lost = true;
         return Reply{};
       }),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    d.intercept = nullptr;
    d.lost = false;
    d.open = false;
    d.closed.clear();
    this->answers.boxes.clear();
    // A's first line refused: its slip stays open with nothing on it.
    this->Document(kDokId, c.lines, "215");
    auto kept = d.plu.extract(11);
    EXPECT_FALSE(IssueFiscal(this->fp, nullptr, kDokId, this->Cash("215")));
    d.plu.insert(std::move(kept));
    ASSERT_TRUE(d.open);
    ASSERT_EQ(d.lines, 0);
    ASSERT_EQ(this->State(kDokId), "false/2");

    this->Document(kNextId, {{"T1FB", "2", "95"}}, "190");
    d.intercept = c.duringFinish;
    this->clock.SetStep(30s);
    this->answers.answers = {2};  // "Da": finish it with the next sale
    EXPECT_FALSE(IssueFiscal(this->fp, nullptr, kNextId, this->Cash("190")));
    this->clock.SetStep(0s);
    d.intercept = nullptr;
    d.lost = false;
    for (const std::string& text : this->Texts())
      EXPECT_EQ(text.find("Prazan isečak je zatvoren"), std::string::npos) << text;
    EXPECT_EQ(this->State(kDokId), "false/2");
    EXPECT_TRUE(d.closed.empty());
    this->DeviceAndDatabaseAgree();

    this->answers.answers = {2};
    SettlePending(this->fp, nullptr);
    EXPECT_EQ(d.open, c.slipHeld);
    EXPECT_EQ(this->State(kDokId), c.slipHeld ? "false/2" : "false/0");
    EXPECT_TRUE(d.closed.empty());
    this->DeviceAndDatabaseAgree();
  }
}

}  // namespace
}  // namespace brimvel::testing

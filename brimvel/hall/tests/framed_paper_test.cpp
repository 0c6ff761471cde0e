// Paper out on the framed drivers (FP600, GP Galeb, Galeb, DP25): the paper
// runs out at the receipt's second line and is not put back. The hall's
// payment is one event and the device check after it another; each tells the
// paper out once, however many replies report it, and the receipt stays
// pending as the device left it.
#include "brimvel/fiscal/drivers/dp25.h"
#include "brimvel/fiscal/drivers/galeb.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/hall/tests/framed_sale_fixture.h"

#include <type_traits>

namespace brimvel::testing {
namespace {

using Lines = std::vector<std::string>;

const std::string kLoadPaper = "Nema papira !\r\n\r\nZamenite papir kako bi prodaja bila moguca !";

// How often the texts shown say that the paper is out.
std::size_t PaperTexts(const Lines& texts) {
  std::size_t n = 0;
  for (const std::string& t : texts)
    for (std::size_t at = t.find("Nema papira"); at != std::string::npos; at = t.find("Nema papira", at + 1)) ++n;
  return n;
}

template <typename Driver>
class PaperOutTest : public FramedSaleTest<Driver> {
 protected:
  static constexpr bool kDp25 = std::is_same_v<Driver, TFpDp25>;

  void SetUp() override {
    FramedSaleTest<Driver>::SetUp();
    this->device.dp25 = kDp25;
  }
  // How the driver tells the device's own report of the paper out.
  static std::string DeviceText() {
    return kDp25 ? "Fiskalni printer:\r\n(30) Nema papira" : "(51) Fiskalni printer:\r\n(30) Nema papira";
  }
  // The device check of "Prodaja", with a driver of its own made from the
  // settings on the same device, on the device's day.
  bool Check() {
    const ScopedDriverClass driver{"TPaperCheck", [this] { return std::make_unique<Driver>(this->clock); }};
    SysPos().Set("Pos_Driver", "PaperCheck");
    SysPos().Set("Pos_Port", kSalePort);
    SysPos().Set("Pos_Speed", 19200);
    SysPos().Set("Pos_Cp_Latin", true);
    return KASAINIT(nullptr, [] { return PcNow{*didizev::Date::FromYmd(2026, 12, 12), "10:15:30"}; });
  }
};

using FramedDrivers = ::testing::Types<TFp600, TGpGaleb, TFpGaleb, TFpDp25>;
TYPED_TEST_SUITE(PaperOutTest, FramedDrivers);

TYPED_TEST(PaperOutTest, IsToldOnceAtTheSaleAndOnceAtTheCheckAfterIt) {
  const std::string pending = PendingText(kDokId);
  const std::string kept = "Porudžbine su sačuvane u računu " + kDokId + ".";
  const std::string deviceText = this->DeviceText();
  this->device.paperAfterLines = 1;

  // The sale: the DP25 waits for paper, and the wait's question tells it (the
  // cashier leaves); the others stop at the line, and the device's own text
  // tells it in the payment's one box.
  EXPECT_FALSE(PayFiscal(this->fp, nullptr, kDokId, this->Payment("300")));
  const Lines sale = this->kDp25 ? Lines{kLoadPaper, pending + "\r\n\r\n" + kept}
                                 : Lines{deviceText + "\r\n\r\n" + pending + "\r\n\r\n" + kept};
  EXPECT_EQ(this->Texts(), sale);
  EXPECT_EQ(PaperTexts(this->Texts()), 1u);
  EXPECT_EQ(this->Stored(), "false/2");

  // The check, the paper still out and the cashier agreeing to whatever is
  // asked: the FP600 family stops at the clock with the way on; the DP25,
  // whose clock is the PC's, meets the paper at the receipt it holds open,
  // which it can neither finish nor pay now, so nothing is offered and the
  // check stops for that receipt.
  this->fp.Close();
  this->answers.boxes.clear();
  this->answers.answers = {2, 2, 2};
  EXPECT_FALSE(this->Check());
  const Lines check = this->kDp25 ? Lines{deviceText, kOpenReceiptStopText} : Lines{kLoadPaper};
  EXPECT_EQ(this->Texts(), check);
  EXPECT_EQ(PaperTexts(this->Texts()), 1u);
  EXPECT_EQ(this->Stored(), "false/2");
  EXPECT_TRUE(this->device.open);
  EXPECT_EQ(this->device.receipts, 0);
  EXPECT_TRUE(this->fp.Open());
}

// A receipt open on the device while the paper is out, the till's own
// pending receipt or one no document of the till stands for: the device
// takes no line and no payment now, so the check offers neither to finish
// nor to close it (the cashier would agree), and stops for it with the
// receipt left as the device holds it.
TYPED_TEST(PaperOutTest, AnOpenReceiptIsNotOfferedForClosingWhileThePaperIsOut) {
  const std::string deviceText = this->DeviceText();
  const struct {
    const char* name;
    int step;  // where the till's receipt waits; 0: it does not
  } cases[] = {{"the till's pending receipt", 2}, {"a receipt of no document", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    this->Given("update kasa_dok set fp_ceka=" + std::to_string(c.step) + " where kid='T1F';");
    this->device.open = true;
    this->device.total = 27500;
    this->device.paperOut = true;
    this->answers.boxes.clear();
    this->answers.answers = {2, 2, 2};
    EXPECT_FALSE(SettlePending(this->fp, nullptr));
    EXPECT_EQ(this->Texts(), (Lines{deviceText, kOpenReceiptStopText}));
    EXPECT_TRUE(this->device.open);
    EXPECT_EQ(this->device.paid, 0);
    EXPECT_EQ(this->device.receipts, 0);
    EXPECT_EQ(this->Stored(), "false/" + std::to_string(c.step));
  }
}

}  // namespace
}  // namespace brimvel::testing

// The transfer-customer dialog against the test cluster: the partner search
// (typed text only as literals), the confirmation and its messages, and the
// dialog run offscreen.
#include "brimvel/receipts/tests/receipts_db_fixture.h"
#include "brimvel/receipts/virmanski.h"
#include "brimvel/receipts/virmanski_model.h"

#include <gmock/gmock.h>

namespace brimvel::testing {
namespace {

using didizev::Value;
using ::testing::ElementsAre;

class VirmanskiTest : public ReceiptsDbTest {
 protected:
  void SetUp() override {
    ReceiptsDbTest::SetUp();
    ASSERT_TRUE(sqlgate::PGEXEC(pg,
                                "insert into partneri (sifra, pib, naziv, mb) values "
                                "('R29P1', '929123', 'R29 Alfa', '1'),"
                                "('929123', '', 'R29 Beta', '2'),"
                                "('R29P3', '', 'R29 Gama', '929123'),"
                                "('R29P4', '', 'R29 delta 929123 doo', '4'),"
                                "('R29P5', '', 'R29 Kafa d''Or', '5'),"
                                "('R29P6', '', '*', '6');"));
  }
  void TearDown() override {
    dlg.reset();
    ReceiptsDbTest::TearDown();
  }
  void Open(const char* tip) {
    dlg = std::make_unique<TVirmanski>();
    dlg->InpParam.Set("Tip", Value(tip));
    ASSERT_TRUE(dlg->Create());
  }
  void Search(const std::string& text) {
    dlg->EdtTrazi->SetData(text);
    dlg->Trazi();
  }
  // The codes listed, in the grid's order.
  std::vector<std::string> Listed() const {
    std::vector<std::string> codes;
    const QTableView* v = dlg->Brw->View();
    for (int row = 0; row < v->model()->rowCount(); ++row) codes.push_back(Cell(v, row, 0));
    return codes;
  }
  // Types a text into a field key by key, as the keyboard does.
  static void Type(gui::Window* field, const std::string& text) {
    for (const char c : text) gui::PostAppEvent(gui::Event::Keyboard, static_cast<long>(c), {}, field);
    gui::ProcessEvents();
  }

  std::unique_ptr<TVirmanski> dlg;
};

TEST_F(VirmanskiTest, SearchByCodeTaxOrRegistrationNumberOrPartOfTheName) {
  Open("V");
  EXPECT_EQ(dlg->Title, "Odabir kupca");
  EXPECT_TRUE(dlg->ChkRacun->GetData() == 1);
  EXPECT_THAT(Listed(), ElementsAre("R29P6"));  // only what matches "*"

  Search("   ");
  EXPECT_THAT(Listed(), ElementsAre("R29P6"));

  Search("929123");  // tax number, code, registration number, name; by name
  EXPECT_THAT(Listed(), ElementsAre("R29P1", "929123", "R29P3", "R29P4"));

  Search("DELTA");
  EXPECT_THAT(Listed(), ElementsAre("R29P4"));
  Search("R29 _lfa");  // "_" and "%" act as wildcards of the name
  EXPECT_THAT(Listed(), ElementsAre("R29P1"));
  Search("delta%doo");
  EXPECT_THAT(Listed(), ElementsAre("R29P4"));

  // Quotes and SQL typed in stay text.
  Search("d'Or");
  EXPECT_THAT(Listed(), ElementsAre("R29P5"));
  Search("x' or '1'='1");
  EXPECT_TRUE(Listed().empty());
  Search("'; delete from partneri; --");
  EXPECT_TRUE(Listed().empty());
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(Text("select count(*) from partneri where sifra like 'R29%' or sifra='929123';"), "6");
}

TEST_F(VirmanskiTest, ConfirmationNeedsACustomerAndTheReceiptNumber) {
  Open("V");
  Search("nobody at all");
  dlg->Odaberi();
  Search("929123");
  dlg->Odaberi();  // kind V without a receipt number
  EXPECT_EQ(Shown(), (std::vector<std::string>{kOdaberiteKupca, kUnesiteIsecak}));
  EXPECT_EQ(answers.boxes.front().kind, gui::BoxKind::Error);
  EXPECT_EQ(dlg->ModalResult(), gui::ModalValue(0L));
  EXPECT_TRUE(dlg->OutParam.GetData().AsArray()->empty());

  dlg->EdtIsecak->SetData("000123");
  dlg->Odaberi();
  EXPECT_EQ(dlg->ModalResult(), gui::ModalValue(1L));
  EXPECT_EQ(dlg->OutParam.Get("Sifra"), Value("R29P1"));
  EXPECT_EQ(dlg->OutParam.Get("Isecak").Number(), D("123"));
  EXPECT_EQ(dlg->OutParam.Get("Stampa"), Value(true));

  // Kind E needs no number; another kind is never confirmed.
  Open("E");
  Search("R29P3");
  dlg->Odaberi();
  EXPECT_EQ(dlg->ModalResult(), gui::ModalValue(1L));
  EXPECT_EQ(dlg->OutParam.Get("Sifra"), Value("R29P3"));
  EXPECT_TRUE(dlg->OutParam.Get("Isecak").Number().IsZero());
  Open("S");
  Search("R29P3");
  dlg->EdtIsecak->SetData("7");
  dlg->Odaberi();
  EXPECT_EQ(dlg->ModalResult(), gui::ModalValue(0L));
  EXPECT_EQ(Shown().back(), kUnesiteIsecak);
}

// Main path as a user goes: type a text and Enter, choose the second
// partner, type the receipt number, clear the print option, "Odaberi".
TEST_F(VirmanskiTest, RunsOffscreenToAChoiceOrIsLeft) {
  Open("V");
  const gui::ModalValue result = RunModal(*dlg, [this] {
    gui::SetAppFocus(dlg->EdtTrazi.get());
    Type(dlg->EdtTrazi.get(), "929123\r");
    EXPECT_EQ(Listed().size(), 4u);
    MoveTo(dlg->Brw->View(), 1);
    gui::SetAppFocus(dlg->EdtIsecak.get());
    Type(dlg->EdtIsecak.get(), "4x2");  // digits only
    dlg->ChkRacun->SetData(0);
    Press(dlg->BtnOk.get());
  });
  EXPECT_EQ(result, gui::ModalValue(1L));
  EXPECT_EQ(dlg->OutParam.Get("Sifra"), Value("929123"));
  EXPECT_EQ(dlg->OutParam.Get("Isecak").Number(), D("42"));
  EXPECT_EQ(dlg->OutParam.Get("Stampa"), Value(false));

  Open("V");
  EXPECT_EQ(RunModal(*dlg, [this] { Press(dlg->BtnCancel.get()); }), gui::ModalValue(2L));
  EXPECT_TRUE(dlg->OutParam.GetData().AsArray()->empty());
}

}  // namespace
}  // namespace brimvel::testing

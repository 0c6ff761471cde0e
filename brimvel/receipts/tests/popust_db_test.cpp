// The discount dialog against the test cluster: the statements and totals
// with exact decimals on the stored lines, refusals, a failed request, and
// the dialog run offscreen.
#include "brimvel/receipts/popust.h"
#include "brimvel/receipts/popust_model.h"
#include "brimvel/receipts/tests/receipts_db_fixture.h"

namespace brimvel::testing {
namespace {

using didizev::Value;

class PopustTest : public ReceiptsDbTest {
 protected:
  void TearDown() override {
    dlg.reset();
    ReceiptsDbTest::TearDown();
  }
  void Open(const std::string& dokid) {
    dlg = std::make_unique<TPopust>();
    if (!dokid.empty()) dlg->DokId = dokid;
    ASSERT_TRUE(dlg->Create());
  }
  void Apply(const char* percent, bool all = false) {
    dlg->EdtPop->SetData(Value(D(percent)));
    all ? dlg->NaSve() : dlg->NaStav();
  }
  // "cena pop_cena iznos" of every line of a document, by line number.
  std::string Stored(const std::string& dokid) {
    return Text("select coalesce(string_agg(cena||' '||pop_cena||' '||iznos, ', ' order by dokstav), '') "
                "from kasa_stav where kid='" + SysPos().Get("Kli_Sifra").Text() + "' and dokid='" + dokid + "';");
  }
  std::string Totals() const {
    return dlg->InfUkupno->CaptionText() + " " + dlg->InfPopust->CaptionText() + " " +
           dlg->InfZaUplatu->CaptionText();
  }
  // Price, percentage and price charged as the grid shows line `row` (from 0).
  std::string Prices(int row) const {
    const QTableView* v = dlg->Brw->View();
    return Cell(v, row, 4) + " " + Cell(v, row, 5) + " " + Cell(v, row, 6);
  }

  std::unique_ptr<TPopust> dlg;
};

// Each percentage is computed from the price before the discount, rounded
// half away from zero to the cent; the amount from the rounded price.
TEST_F(PopustTest, DiscountOnOneLineRoundsThePriceThenTheAmount) {
  const struct {
    const char* dokid;
    const char* kol;
    const char* cena;
    const char* percent;
    const char* stored;  // cena pop_cena iznos
  } cases[] = {
      {"929258000101", "3", "99.99", "10", "89.99 99.99 269.97"},
      {"929258000102", "1", "10.05", "50", "5.03 10.05 5.03"},
      {"929258000103", "3", "99.99", "0", "99.99 99.99 299.97"},
      {"929258000104", "2", "100.00", "100", "0.00 100.00 0.00"},
      {"929258000105", "1.5", "12.34", "33.333", "8.23 12.34 12.35"},
  };
  for (const auto& c : cases) {
    Line(c.dokid, "R29A", c.kol, c.cena);
    Open(c.dokid);
    Apply(c.percent);
    EXPECT_EQ(Stored(c.dokid), c.stored) << c.dokid;
  }
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(PopustTest, LineDiscountReplacedTakenBackAndTotalled) {
  const std::string dok = "929258000001";
  Line(dok, "R29A", "3", "99.99");
  Line(dok, "R29B", "1", "50.00");
  Line("929258000002", "R29A", "1", "99.99");  // another document
  Open(dok);
  EXPECT_EQ(dlg->Ds->RowCount(), 2);
  EXPECT_EQ(Cell(dlg->Brw->View(), 0, 1), "929001");
  EXPECT_EQ(Cell(dlg->Brw->View(), 0, 2), "R29 Kafa");
  EXPECT_EQ(Totals(), "349.97 0.00 349.97");

  Apply("10");  // the first line is the current one
  EXPECT_EQ(Stored(dok), "89.99 99.99 269.97, 50.00 0.00 50.00");
  EXPECT_EQ(Prices(0), "99.99 10.0010 89.99");
  EXPECT_EQ(Totals(), "349.97 -30.00 319.97");
  EXPECT_EQ(dlg->nIzn, D("349.97"));
  EXPECT_EQ(dlg->nPop, D("-30"));
  EXPECT_EQ(dlg->nUpl, D("319.97"));

  Apply("20");  // from 99.99 again, not from 89.99
  EXPECT_EQ(Stored(dok), "79.99 99.99 239.97, 50.00 0.00 50.00");

  dlg->Ds->GoTo(2);
  Apply("0");  // an undiscounted line records its price and keeps it
  EXPECT_EQ(Stored(dok), "79.99 99.99 239.97, 50.00 50.00 50.00");
  EXPECT_EQ(Prices(1), "50.00 0.0000 50.00");
  EXPECT_EQ(dlg->Ds->RecNo(), 1);  // back on the first line after the action

  Apply("0");  // a discounted line gets its price back, the record stays
  EXPECT_EQ(Stored(dok), "99.99 99.99 299.97, 50.00 50.00 50.00");

  dlg->Ukini();
  EXPECT_EQ(Stored(dok), "99.99 0.00 299.97, 50.00 0.00 50.00");
  EXPECT_EQ(Totals(), "349.97 0.00 349.97");
  EXPECT_EQ(Stored("929258000002"), "99.99 0.00 99.99");
  EXPECT_TRUE(boxes.errors.empty());
}

// Every line of the document, whatever line is current; taking the discount
// back recomputes every amount, also of lines that never had one. The total
// to pay is no sum of the stored amounts.
TEST_F(PopustTest, AllLinesAndTheirAmountsRecomputed) {
  const std::string dok = "929255000001";
  for (int i = 0; i < 3; ++i) Line(dok, "R29B", "0.333", "1.00");
  Line(dok, "R29X", "1", "7.00");  // an article the catalogue does not know
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "update kasa_stav set iznos=0 where kid='R29' and dokid='" + dok + "' and dokstav=4;"));
  Open(dok);
  EXPECT_EQ(dlg->Ds->RowCount(), 4);
  EXPECT_EQ(Cell(dlg->Brw->View(), 3, 2), "");
  dlg->Ds->GoTo(3);

  Apply("50", true);
  EXPECT_EQ(Stored(dok), "0.50 1.00 0.17, 0.50 1.00 0.17, 0.50 1.00 0.17, 3.50 7.00 3.50");
  EXPECT_EQ(Totals(), "8.00 -4.00 4.00");  // 7.999; -0.4995 - 3.50; 0.4995 + 3.50

  dlg->Ukini();
  EXPECT_EQ(Stored(dok), "1.00 0.00 0.33, 1.00 0.00 0.33, 1.00 0.00 0.33, 7.00 0.00 7.00");
  EXPECT_EQ(Totals(), "8.00 0.00 8.00");
}

TEST_F(PopustTest, NoDocumentSetShowsNothingAndChangesNothing) {
  Line("929258000001", "R29A", "1", "99.99");
  Open("");
  EXPECT_EQ(dlg->DokId, "*");
  EXPECT_EQ(dlg->Brw->View()->model()->rowCount(), 0);
  EXPECT_EQ(Totals(), "0.00 0.00 0.00");
  Apply("10", true);
  dlg->Ukini();
  EXPECT_EQ(Stored("929258000001"), "99.99 0.00 99.99");
  EXPECT_EQ(Text("select count(*) from kasa_stav where kid='R29' and pop_cena<>0;"), "0");
}

TEST_F(PopustTest, RefusedPercentagesAndConditionsWriteNothing) {
  const std::string dok = "929258000001";
  Line(dok, "R29A", "3", "99.99");
  Open(dok);

  Apply("-5");  // the field is reset without a word
  EXPECT_TRUE(dlg->EdtPop->GetData().IsZero());
  EXPECT_TRUE(Shown().empty());
  Apply("-5", true);
  EXPECT_TRUE(dlg->EdtPop->GetData().IsZero());

  Apply("100.5");  // would make a negative price
  Apply("999.999", true);
  EXPECT_EQ(Shown(), (std::vector<std::string>{kPercentTooBig, kPercentTooBig}));
  EXPECT_EQ(answers.boxes.back().kind, gui::BoxKind::Warning);

  Press(dlg->BtnUslovi.get());
  EXPECT_EQ(Shown().back(), "Opcija nije podržana.");
  EXPECT_EQ(Stored(dok), "99.99 0.00 299.97");
  EXPECT_EQ(Totals(), "299.97 0.00 299.97");
}

// Main path as a user goes: the dialog runs, the second line is chosen, a
// percentage typed and applied; closing the dialog undoes nothing.
TEST_F(PopustTest, RunsOffscreenAndClosingKeepsTheDiscount) {
  const std::string dok = "929258000001";
  Line(dok, "R29A", "3", "99.99");
  Line(dok, "R29B", "2", "50.00");
  Open(dok);
  const gui::ModalValue result = RunModal(*dlg, [this] {
    MoveTo(dlg->Brw->View(), 1);
    gui::SetAppFocus(dlg->EdtPop.get());
    dlg->EdtPop->SetData(Value(D("25")));
    Press(dlg->BtnNaStavku.get());
    EXPECT_EQ(Totals(), "399.97 -25.00 374.97");
    gui::PostAppEvent(gui::Event::Close, {}, {}, dlg.get());
  });
  EXPECT_EQ(result, gui::ModalValue(2L));
  EXPECT_EQ(Stored(dok), "99.99 0.00 299.97, 37.50 50.00 75.00");
  EXPECT_EQ(dlg->nUpl, D("374.97"));
}

// Without a transaction around the test: the request's two statements take
// effect together or not at all.
class PopustFailureTest : public ReceiptsDbTest {
 protected:
  PopustFailureTest() : ReceiptsDbTest(false) {}
  void SetUp() override {
    ReceiptsDbTest::SetUp();
    SysPos().Set("Kli_Sifra", "R2F");
    Clean();
  }
  void TearDown() override {
    Clean();
    ReceiptsDbTest::TearDown();
  }
  void Clean() { sqlgate::PGEXEC(pg, "delete from kasa_stav where kid='R2F';"); }
};

TEST_F(PopustFailureTest, AFailedRequestChangesNothing) {
  const std::string dok = "929258000001";
  // The discounted amount no longer fits its column: the second statement
  // fails after the first has recorded the price.
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) values "
                                  "('R2F', '" + dok + "', 'R29A', 99999999999.999, 99.99, 0);"));
  TPopust dlg;
  dlg.DokId = dok;
  ASSERT_TRUE(dlg.Create());
  const std::string before = dlg.InfZaUplatu->CaptionText();
  dlg.EdtPop->SetData(Value(D("10")));
  dlg.NaStav();
  EXPECT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(Text("select cena||' '||pop_cena||' '||iznos from kasa_stav where kid='R2F';"), "99.99 0.00 0.00");
  EXPECT_EQ(dlg.InfZaUplatu->CaptionText(), before);
  EXPECT_EQ(Cell(dlg.Brw->View(), 0, 6), "99.99");
}

}  // namespace
}  // namespace brimvel::testing

// The device-article dialog's operations against the test cluster, in a
// scratch schema of its own (they empty whole article tables).
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/fptest.h"
#include "brimvel/shell/records.h"
#include "platform/gui/app.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/finger.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"
#include "vistel/grids/tdsbrowse.h"

#include <QAbstractItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <set>

#include <unistd.h>

namespace brimvel {
namespace {

using didizev::Value;
using sqlgate::PGEXEC;
using sqlgate::PGGET;


// A device that deletes every article but the PLUs it is told to refuse.
class ArticleDevice : public TFpTest {
 public:
  // ArtikalBrisi answers false for these PLUs and does not record them, so a refused article shows
  // up as a gap in deleted.
  std::set<long> refuse;
  std::vector<long> deleted;
  int reads = 0;
  bool testOk = true;
  std::optional<bool> ArtikalBrisi(long plu, const std::string&) override {
    if (refuse.count(plu) != 0) return false;
    deleted.push_back(plu);
    return true;
  }
  bool OffersArtikalBrisi() const override { return true; }
  bool ArtikalTest() override { return testOk; }
  // Counts the read requests and adds no rows to the dialog's list, so a test can tell that the
  // dialog asked for a fresh read without the device changing what is listed.
  void ArtikleCitaj(TFpArtikli*) override { ++reads; }
};

class FpArtikliTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    TestApp();
    // One schema per test process: tests may run side by side.
    const std::string s = schema;
    // "like ... including all" copies columns, defaults, checks and indexes but neither rows nor
    // foreign keys, so each table starts empty and can be filled in any order. The scratch schema
    // leads the search path, so an unqualified artikli or tarife means the copy, while names that
    // exist only elsewhere still resolve through public, root and funkcije.
    ASSERT_TRUE(PGEXEC(pg, "set client_min_messages to warning; drop schema if exists " + s + " cascade; create schema " +
                               s + "; create table " + s + ".tarife (like public.tarife including all); create table " +
                               s + ".artikli (like public.artikli including all); create table " + s +
                               ".artikli_barkod (like public.artikli_barkod including all); create table " + s +
                               ".fp_artikli (like public.fp_artikli including all); set search_path to " + s +
                               ", public, root, funkcije;"));
    // Two rates share group 2, with E inserted ahead of B, so a lookup that took the first row
    // instead of the lowest code would be caught. The old article and its barcode are there to
    // show whether a copy replaced them or left them alone.
    ASSERT_TRUE(PGEXEC(pg,
                       "insert into tarife (sifra,fp_tarifa) values ('E','2'),('B','2'),('A','1');"
                       "insert into artikli (sifra,orgsifra,naziv) values ('000077','000077','Staro');"
                       "insert into artikli_barkod (sifra,barkod) values ('000077','8600000000001');"));
    // The device is attached before Create. It is declared above dlg, so it is destroyed after the
    // dialog that points at it.
    dlg.Fp = &device;
    dlg.Create();
  }
  void TearDown() override {
    // The dialog goes first, while its tables and the connection still exist. The search path is
    // then set back before the schema is dropped, and the base class finishes last because the
    // drop needs pg.
    dlg.Destroy();
    PGEXEC(pg, "set search_path to public, root, funkcije; drop schema if exists " + schema + " cascade;");
    PgTest::TearDown();
  }
  // Puts rows straight into the dialog's list without a device read. The price is dereferenced
  // right after parsing, so it must be a valid decimal text.
  void List(std::initializer_list<std::tuple<int, const char*, int, const char*>> rows) {
    for (const auto& [plu, naziv, tarifa, cena] : rows)
      dlg.Hs->Append({"SIFRA", "NAZIV", "TARIFA", "CENA"},
                     {Value(plu), Value(naziv), Value(tarifa), Value(*didizev::Decimal::Parse(cena))});
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& b : answers.boxes) out.push_back(b.text);
    return out;
  }

  // The process id keeps schemas of test processes running side by side apart. Tests within one
  // process reuse the name, which is why SetUp begins with "drop schema if exists".
  const std::string schema = "t18_fpa_" + std::to_string(::getpid());
  // Holds the button numbers to give, in order, and records each box. In these tests 2 lets the
  // operation go ahead, 1 is "Ne" and 0 is a box closed with Esc.
  gui::ScriptedAnswerer answers;
  ArticleDevice device;
  TFpArtikli dlg;
};

// New codes count up in list order and not by PLU: PLU 12 becomes 000001 and PLU 3 becomes 000002.
// In artikli the PLU lives on as orgsifra, padded to six digits, so 12 gives 000012. Group 9 has
// no row in tarife, so Pivo gets a null rate but is still copied.
TEST_F(FpArtikliTest, CopyReplacesTheArticleTablesInListOrder) {
  List({{12, "Kafa", 2, "120.00"}, {3, "Sok", 1, "150.50"}, {40, "Pivo", 9, "200.00"}});
  answers.answers = {2};
  dlg.Kopiraj();
  EXPECT_EQ(PGGET(pg, "select string_agg(sifra||'/'||plu||'/'||naziv||'/'||tarifa||'/'||jm||'/'||cena||'/'||stt, ',' "
                      "order by sifra) from fp_artikli;"),
            Value("000001/12/Kafa/2/Kom/120.00/true,000002/3/Sok/1/Kom/150.50/true,000003/40/Pivo/9/Kom/200.00/true"));
  // The lowest rate of the device's group; none for a group without a rate.
  EXPECT_EQ(PGGET(pg, "select string_agg(sifra||'/'||orgsifra||'/'||naziv||'/'||coalesce(tarifa,'-')||'/'||cena, ',' "
                      "order by sifra) from artikli;"),
            Value("000001/000012/Kafa/B/120.00,000002/000003/Sok/A/150.50,000003/000040/Pivo/-/200.00"));
  // Barcodes of the replaced articles go too; otherwise the row for 000077 would point at an
  // article that no longer exists.
  EXPECT_EQ(PGGET(pg, "select count(*)::text from artikli_barkod;"), Value("0"));
  EXPECT_EQ(Texts().back(), "Operacija uspesno izvedena.");
}

// The check accepts Kafa at 120 and rejects Skupo at 5000, so the copy breaks partway through the
// list. Finding the old article and its barcode in place, and no Kafa in fp_artikli, shows that
// the emptying and the inserts stand or fall together.
TEST_F(FpArtikliTest, CopyThatFailsLeavesTheTablesAsTheyWereAndSaysSo) {
  ASSERT_TRUE(PGEXEC(pg, "alter table fp_artikli add check (cena < 1000);"));
  List({{1, "Kafa", 2, "120.00"}, {2, "Skupo", 2, "5000.00"}});
  answers.answers = {2};
  dlg.Kopiraj();
  EXPECT_EQ(PGGET(pg, "select string_agg(naziv, ',') from artikli;"), Value("Staro"));
  EXPECT_EQ(PGGET(pg, "select count(*)::text from artikli_barkod;"), Value("1"));
  EXPECT_EQ(PGGET(pg, "select count(*)::text from fp_artikli;"), Value("0"));
  EXPECT_EQ(Texts().back(), "Artikli nisu kopirani u bazu. Lokalni artikli su ostali nepromenjeni.");
}

// With no rows the three operations return before asking, so the list of boxes stays empty even
// though no answers were scripted.
TEST_F(FpArtikliTest, EmptyListAsksNothingAndAnswerNeDoesNothing) {
  dlg.Kopiraj();
  dlg.BrisiSve();
  dlg.Brisi();
  EXPECT_TRUE(answers.boxes.empty());
  List({{1, "Kafa", 2, "120.00"}});
  answers.answers = {1, 0};  // "Ne", then closed with Esc
  dlg.Kopiraj();
  dlg.BrisiSve();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Kopirati sve pročitane artikle iz FP-a u lokalnu bazu artikala ?",
                                               "Obrisati sve artikle ?"}));
  EXPECT_EQ(PGGET(pg, "select string_agg(naziv, ',') from artikli;"), Value("Staro"));
  EXPECT_TRUE(device.deleted.empty());
}

TEST_F(FpArtikliTest, DeleteAllKeepsTheTestArticleAndReportsAFailedDelete) {
  ASSERT_TRUE(PGEXEC(pg, "insert into fp_artikli (naziv,plu) values ('Kafa',1),('Sok',2),('Pivo',3),('Novo',null);"));
  // PLU 9 is recognised by its name, TEST ARTIKAL, and skipped; PLU 2 is refused by the device.
  // Deletion goes on past both, which leaves 1 and 3 in device.deleted.
  List({{1, "Kafa", 2, "1"}, {2, "Sok", 2, "1"}, {9, "TEST ARTIKAL", 1, "1"}, {3, "Pivo", 2, "1"}});
  device.refuse = {2};
  answers.answers = {2};
  dlg.BrisiSve();
  EXPECT_EQ(device.deleted, (std::vector<long>{1, 3}));
  // Only the article the device refused stays in the mirror. Novo has no PLU and so cannot be
  // matched to a deletion, yet it is removed as well.
  EXPECT_EQ(PGGET(pg, "select string_agg(naziv, ',') from fp_artikli;"), Value("Sok"));
  EXPECT_EQ(Texts().back(),
            "Operacija brisanja artikala nije uspela.\r\n"
            "Postoji mogucnost kolizije artikala izmedju racunara i printera.\r\n"
            "Pokusajte sa izradom Dnevnog izvesta i ponavljanjem ove operacije.");
  // The list is read again from the device even after a partly failed run, so that it can show
  // what is really left there.
  EXPECT_EQ(device.reads, 1);

  // Every deletion succeeds: the mirror is emptied all the same.
  device.refuse.clear();
  answers.answers = {2};
  dlg.BrisiSve();
  EXPECT_EQ(PGGET(pg, "select count(*)::text from fp_artikli;"), Value("0"));
  EXPECT_EQ(Texts().back(), "Svi artikli iz FP-a su obrisani.");
  EXPECT_EQ(answers.boxes.back().title, "Obavestenje");
}

TEST_F(FpArtikliTest, DeleteOneAndTheTestArticle) {
  ASSERT_TRUE(PGEXEC(pg, "insert into fp_artikli (naziv,plu) values ('Kafa',1),('Sok',2),('Kafa',7);"));
  List({{1, "Kafa", 2, "1"}, {2, "Sok", 2, "1"}});
  // Brisi works on the current row, so the cursor is placed on Kafa before the call.
  dlg.Hs->GoTop();
  answers.answers = {2};
  dlg.Brisi();
  EXPECT_EQ(device.deleted, (std::vector<long>{1}));
  // Deleting PLU 1 named Kafa removes the rows Kafa/1 and Kafa/7 from the mirror: the first by
  // either key, the second by name alone.
  EXPECT_EQ(PGGET(pg, "select string_agg(naziv||plu, ',') from fp_artikli;"), Value("Sok2"));  // by PLU or name
  EXPECT_EQ(dlg.Hs->RowCount(), 1);
  EXPECT_EQ(Texts().front(), "Obrisati artikal Kafa ?");

  dlg.TestArtikal();
  device.testOk = false;
  dlg.TestArtikal();
  const auto texts = Texts();
  // Each TestArtikal call adds one box, so the success text is next to last and the failure text
  // is last.
  EXPECT_EQ(texts[texts.size() - 2], "Test artikal uspešno upisan.");
  EXPECT_EQ(texts.back(), "Neuspešan unos test artikla.");
}

// "Učitaj" touched on the simulated device: it says why the list stays empty.
TEST_F(FpArtikliTest, ReadingTheSimulatedDeviceByTouchSaysItHoldsNoArticles) {
  // This device lives only inside the test, while dlg is destroyed later in TearDown. Fp is
  // therefore pointed back at the fixture's device before the test ends.
  TFpTest simulated;
  dlg.Fp = &simulated;
  dlg.Show();
  gui::ProcessEvents();
  // The tap goes through the visible button, so it also covers the link from the button to the
  // read. The dialog must be shown and its events processed first.
  gui::test::Finger().Tap(*dlg.BtnUcitaj);
  dlg.Fp = &device;
  EXPECT_EQ(Texts(), std::vector<std::string>{"Simulirani FP nema programiranih artikala."});
  EXPECT_EQ(dlg.Hs->RowCount(), 0);
}

TEST_F(FpArtikliTest, GridFollowsTheListItShows) {
  dlg.Show();
  // Counts rows in the view's model, not in dlg.Hs, so the checks fail if the grid misses an
  // append or a delete made on the list.
  auto shown = [this] { return dlg.Brw->View()->model()->rowCount(); };
  EXPECT_EQ(shown(), 0);
  List({{1, "Kafa", 2, "120"}, {2, "Sok", 2, "95.5"}});
  ASSERT_EQ(shown(), 2);
  // Row and column count from zero, so this is the name in the second row. It is trimmed because
  // the cell text may carry padding.
  EXPECT_EQ(dlg.Brw->View()->model()->index(1, 1).data().toString().trimmed(), "Sok");
  dlg.Hs->GoTop();
  answers.answers = {2};
  dlg.Brisi();
  EXPECT_EQ(shown(), 1);
}

}  // namespace
}  // namespace brimvel

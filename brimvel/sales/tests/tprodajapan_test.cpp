// The article panel: its position codes, its reading of the catalogue from
// the database (the demo restaurant's, and a catalogue with awkward rows),
// navigation by touch and what a touched article hands to the search field.
#include "brimvel/sales/tprodajapan.h"

#include "brimvel/shell/records.h"
#include "didizev/files.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/keys.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace brimvel {
namespace {

// A code is row then column in strips of five, and the index counts from 1: "23" gives (2 - 1) * 5
// + 3 = 8. Zero means no place.
TEST(ArticlePanelCodes, PositionIndexOfACode) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"11", 1}, {"15", 5}, {"21", 6}, {"23", 8}, {"35", 15}, {"55", 25},
      // Not two digits 1 to 9: no place.
      {"", 0}, {"1", 0}, {"111", 0}, {"10", 0}, {"01", 0}, {"a1", 0}, {" 1", 0}};
  for (const auto& [code, index] : cases) EXPECT_EQ(TProdajaPan::DerefId(code), index) << code;
  // The same sum from separate numbers, row first.
  EXPECT_EQ(TProdajaPan::DerefArr(2, 3), 8);
  EXPECT_EQ(TProdajaPan::DerefArr(5, 5), 25);
}

std::string Cargo(const gui::Window& b) {
  // The pointer form of any_cast gives null for another type instead of throwing, so a wrong Cargo
  // shows up as readable text in the failed comparison.
  const auto* text = std::any_cast<std::string>(&b.Cargo);
  return text ? *text : "<not text>";
}

std::vector<std::string> CargoList(const gui::Window& b) {
  const auto* list = std::any_cast<std::vector<std::string>>(&b.Cargo);
  return list ? *list : std::vector<std::string>{"<not a list>"};
}

// The enabled buttons of a strip as "rc caption", row by row.
template <class Button>
std::vector<std::string> Shown(int rows, Button&& button) {
  std::vector<std::string> out;
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= 5; ++c) {
      PanButton& b = button(r, c);
      // A disabled button has to be blank in both caption and Cargo, or it adds an entry that no
      // expected list contains. Its Cargo must be an empty text: a leftover list, or no value at
      // all, reads as "<not text>" and is reported too. Comparing the list therefore also checks
      // the buttons that are not in it.
      if (b.IsEnabled()) out.push_back(std::to_string(r) + std::to_string(c) + " " + b.Caption());
      else if (!b.Caption().empty() || Cargo(b) != "") out.push_back("disabled but filled: " + b.Caption());
    }
  return out;
}

// The panel on a screen of its own, over catalogue tables in a schema of this
// test process (tests run side by side).
class ArticlePanelTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    TestApp();
    PgTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here before pg is used.
    if (HasFatalFailure()) return;
    ResetSysRecords();
    schema = "panel_" + std::to_string(::getpid());
    // A schema left behind by an earlier process with the same id is dropped first. The new schema
    // stands ahead of public in the search path, so table names without a schema find the copies
    // made below.
    std::string sql = "set client_min_messages to warning; drop schema if exists " + schema + " cascade; create schema " +
                      schema + "; set search_path to " + schema + ", public;";
    // LIKE ... INCLUDING ALL copies columns, defaults, checks and indexes but neither rows nor
    // foreign keys. The tables start empty and accept rows that refer to nothing.
    for (const char* t : {"grupa", "grupa_kat", "grupa_sif", "artikli"})
      sql += "create table " + schema + "." + t + " (like public." + t + " including all);";
    ASSERT_TRUE(pg->exec(sql));
    ASSERT_TRUE(screen.Create());
    ASSERT_TRUE(search.Create());
    search.KeyBoard = [this](long key) { searchKeys.push_back(key); };
  }
  void TearDown() override {
    // The panel goes first because it was built on the screen and points to the search field. The
    // schema is dropped while the connection is still there. pg is tested because TearDown also
    // runs after a SetUp that failed.
    panel.reset();
    screen.Destroy();
    if (pg && pg->Connected()) pg->exec("drop schema if exists " + schema + " cascade;");
    PgTest::TearDown();
  }

  // The demo restaurant's catalogue, as db/demo.sql loads it, into this
  // test's tables.
  void LoadDemoCatalogue() {
    // The test environment has to set POS_SOURCE_DIR to the root of the source tree.
    std::ifstream in(std::string(std::getenv("POS_SOURCE_DIR")) + "/db/demo.sql");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // Cuts out the part of the script between the creation of its temporary table and the drop of
    // it. The drop marks the end and is not inside the cut, so it is added again below.
    const auto from = text.find("create temporary table demo_artikli");
    const auto to = text.find("drop table demo_artikli;");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    std::string part = text.substr(from, to - from) + "drop table demo_artikli;";
    // "public." is 7 characters long. The next search starts behind the schema name just written,
    // so replaced text is not visited again.
    for (size_t at = 0; (at = part.find("public.", at)) != std::string::npos; at += schema.size())
      part.replace(at, 7, schema + ".");
    ASSERT_TRUE(pg->exec(part)) << pg->errorMessage();
  }

  // Separate from CreatePanel so that a test can fill Data between construction and Create.
  void MakePanel() {
    panel = std::make_unique<TProdajaPan>(screen.drawingArea(), &screen, gui::Point{4, 260}, gui::Size{492, 272},
                                          gui::PresParams{{gui::Pp::Background, gui::Colour::White}}, false);
    panel->EdtSearch = &search;
  }
  void CreatePanel() {
    if (!panel) MakePanel();
    ASSERT_TRUE(panel->Create());
  }

  std::vector<std::string> Groups() const {
    return Shown(1, [this](int, int c) -> PanButton& { return panel->BtnHdr(c); });
  }
  std::vector<std::string> Categories() const {
    return Shown(3, [this](int r, int c) -> PanButton& { return panel->BtnGrp(r, c); });
  }
  std::vector<std::string> Articles() const {
    return Shown(5, [this](int r, int c) -> PanButton& { return panel->BtnArt(r, c); });
  }

  std::string schema;
  // Declared ahead of the search field and the panel, which are built on its drawing area; members
  // are destroyed in reverse order, so the screen outlives both.
  gui::Dialog screen{nullptr, nullptr, {0, 0}, {800, 600}};
  gui::Sle search{screen.drawingArea(), &screen, {4, 8}, {244, 24}};
  std::vector<long> searchKeys;
  std::unique_ptr<TProdajaPan> panel;
};

TEST_F(ArticlePanelTest, ReadsTheDemoCatalogueAndIsNavigatedByTouch) {
  LoadDemoCatalogue();
  CreatePanel();
  // Loaded: the groups, nothing else.
  EXPECT_EQ(Groups(), (std::vector<std::string>{"11 Hrana", "12 Bezalkoholna pića", "13 Alkoholna pića",
                                                "14 Topli napici"}));
  EXPECT_EQ(Cargo(panel->BtnHdr(3)), "13");
  EXPECT_EQ(Cargo(panel->BtnHdr(5)), "");
  EXPECT_TRUE(Categories().empty());
  EXPECT_TRUE(Articles().empty());
  // Data has an element for each place, filled or not. Group 11 is element 0, and categories[5] is
  // code 21: index 6 counted from 1, element 5 counted from 0.
  ASSERT_EQ(panel->Data.size(), 5u);
  EXPECT_EQ(panel->Data[0].categories[5].name, "");
  EXPECT_EQ(panel->Data[0].categories[0].articles[5], (PanArticle{"000106", "Riblja čorba"}));

  // A group: its categories.
  panel->BtnHdr(1).Activate();
  EXPECT_EQ(Categories(), (std::vector<std::string>{"11 Predjela", "12 Glavna jela", "13 Roštilj", "14 Salate",
                                                    "15 Deserti"}));
  // A category's Cargo carries the group code as well as its own, since category 13 can occur in
  // several groups.
  EXPECT_EQ(CargoList(panel->BtnGrp(1, 3)), (std::vector<std::string>{"11", "13"}));
  // Colour 7 marks the chosen group and 1 the others; a chosen category gets 0 instead.
  EXPECT_EQ(panel->BtnHdr(1).CaptionColor, 7);
  EXPECT_EQ(panel->BtnHdr(2).CaptionColor, 1);

  // A category: its articles; its caption in colour 0.
  panel->BtnGrp(1, 1).Activate();
  EXPECT_EQ(Articles(), (std::vector<std::string>{"11 Proja sa sirom", "12 Pršuta", "13 Kajmak", "14 Sremska kobasica",
                                                  "15 Pohovani kačkavalj", "21 Riblja čorba"}));
  EXPECT_EQ(Cargo(panel->BtnArt(2, 1)), "000106");
  EXPECT_EQ(panel->BtnGrp(1, 1).CaptionColor, 0);
  EXPECT_EQ(panel->BtnGrp(1, 2).CaptionColor, 1);
  EXPECT_EQ(panel->BtnHdr(1).CaptionColor, 7);

  // Another group empties the articles and takes the colours along.
  panel->BtnHdr(2).Activate();
  // Group 12 has fewer categories than group 11, so this also checks that places 13 to 15 were
  // emptied and disabled.
  EXPECT_EQ(Categories(), (std::vector<std::string>{"11 Sokovi", "12 Voda"}));
  EXPECT_TRUE(Articles().empty());
  EXPECT_EQ(panel->BtnHdr(1).CaptionColor, 1);
  EXPECT_EQ(panel->BtnHdr(2).CaptionColor, 7);
  EXPECT_EQ(panel->BtnGrp(1, 1).CaptionColor, 1);
}

// Text already in the field is taken as the quantity: it is trimmed and put before "@" and the
// article's code, so " 2 " becomes "2@000401". An empty field gives "@000401".
TEST_F(ArticlePanelTest, ATouchedArticleGoesToTheSearchFieldWithEnter) {
  LoadDemoCatalogue();
  CreatePanel();
  panel->BtnHdr(4).Activate();
  panel->BtnGrp(1, 1).Activate();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "@000401"}, {" 2 ", "2@000401"}, {"3", "3@000401"}};
  for (const auto& [typed, entered] : cases) {
    search.SetData(typed);
    searchKeys.clear();
    panel->BtnArt(1, 1).Activate();
    EXPECT_EQ(search.GetData(), entered) << typed;
    // Enter is posted to the event queue, not delivered inside Activate, so the field sees it once
    // the events are processed.
    gui::ProcessEvents();
    EXPECT_EQ(searchKeys, (std::vector<long>{gui::Key::Enter})) << typed;
  }
  // The panel stays as it was.
  EXPECT_EQ(Articles().size(), 5u);
  EXPECT_EQ(panel->BtnGrp(1, 1).CaptionColor, 0);
}

TEST_F(ArticlePanelTest, RowsWithoutANameAnArticleOrAPlaceGiveNoButton) {
  // What must be dropped: group 13 has no name, 16 lies in a sixth column and 1 is a single digit.
  // Category 41 lies in a fourth row and 16 in a sixth column; by the index sum alone 16 would
  // give 6 and land on place 21. Among the articles NEMA is not in artikli, and 56 and 61 lie
  // outside the five by five grid.
  ASSERT_TRUE(pg->exec(
      "insert into grupa (sifra, naziv) values ('12', '  Pića   hladna '), ('13', ''), ('16', 'Van reda'), ('1', 'Kratka');"
      "insert into grupa_kat (grupa, sifra, naziv) values ('12', '23', 'Kat  23'), ('12', '41', 'Red 4'),"
      "  ('12', '16', 'Kolona 6'), ('13', '11', 'Bez grupe');"
      "insert into grupa_sif (grupa, kategorija, sifra, artikal) values ('12', '23', '31', 'A1'),"
      "  ('12', '23', '11', 'NEMA'), ('12', '23', '56', 'A1'), ('12', '23', '61', 'A1');"
      "insert into artikli (sifra, orgsifra, naziv, jm, tarifa, cena, status, tip) values"
      "  ('A1', '0123', ' Čaj   od  nane', 'Kom', '1', 100, true, '');"));
  CreatePanel();
  EXPECT_EQ(Groups(), (std::vector<std::string>{"12 Pića hladna"}));
  panel->BtnHdr(2).Activate();
  EXPECT_EQ(Categories(), (std::vector<std::string>{"23 Kat 23"}));
  EXPECT_EQ(CargoList(panel->BtnGrp(2, 3)), (std::vector<std::string>{"12", "23"}));
  panel->BtnGrp(2, 3).Activate();
  EXPECT_EQ(Articles(), (std::vector<std::string>{"31 Čaj od nane"}));
  // The button carries orgsifra, not the key A1 by which grupa_sif refers to the article.
  EXPECT_EQ(Cargo(panel->BtnArt(3, 1)), "0123");
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(ArticlePanelTest, AnEmptyCatalogueLeavesNothingToTouch) {
  CreatePanel();
  EXPECT_TRUE(Groups().empty());
  // The full structure is there even with no rows, so code that indexes Data by place needs no
  // check for an empty catalogue.
  EXPECT_EQ(panel->Data.size(), 5u);
  EXPECT_FALSE(panel->BtnHdr(1).IsEnabled());
}

TEST_F(ArticlePanelTest, AHandedCatalogueIsShownWithoutReading) {
  // The tables are filled on purpose: had the panel read them, "Hrana" and the other demo groups
  // would appear beside the handed one.
  LoadDemoCatalogue();
  MakePanel();
  // Handed data needs the full shape of 5 groups, 15 categories and 25 articles, with empty names
  // for unused places. Element 2 is group 13.
  PanData data(5, PanGroup{"", std::vector<PanCategory>(15, PanCategory{"", std::vector<PanArticle>(25)})});
  data[2].name = "Ručno";
  data[2].categories[0].name = "Prva";
  panel->Data = data;
  CreatePanel();
  EXPECT_EQ(Groups(), (std::vector<std::string>{"13 Ručno"}));
  panel->BtnHdr(3).Activate();
  EXPECT_EQ(Categories(), (std::vector<std::string>{"11 Prva"}));
  EXPECT_EQ(panel->Data, data);
}

TEST_F(ArticlePanelTest, StripsAndButtonsScaleWithThePanel) {
  CreatePanel();
  // Twice the 492 by 272 the panel was made with, so positions and sizes double. Points count from
  // the bottom left: the group strip ends at 472 + 64 = 536 of 544, at the top.
  panel->SetSize({984, 544});
  EXPECT_EQ(panel->PanHdr->CurrentPos(), (gui::Point{8, 472}));
  EXPECT_EQ(panel->PanHdr->CurrentSize(), (gui::Size{968, 64}));
  EXPECT_EQ(panel->BtnHdr(2).CurrentPos(), (gui::Point{208, 8}));
  EXPECT_EQ(panel->BtnHdr(2).CurrentSize(), (gui::Size{168, 48}));
  EXPECT_EQ(panel->BtnArt(5, 5).CurrentPos(), (gui::Point{784, 8}));
  // Going back to the first size has to give the first numbers exactly, with no rounding left over
  // from the enlargement.
  panel->SetSize({492, 272});
  EXPECT_EQ(panel->BtnArt(5, 5).CurrentPos(), (gui::Point{392, 4}));
  EXPECT_EQ(panel->BtnArt(5, 5).CurrentSize(), (gui::Size{84, 24}));
}

}  // namespace
}  // namespace brimvel

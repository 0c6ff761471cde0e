/*
 * Lays out the fixture's list template with varying numbers of receipts and compares the texts of
 * each page in drawing order. The cases cover page breaks with carried totals, a summary pushed to
 * a new page, an empty dataset and errors that name the failing item.
 */
#include "platform/report/layout.h"

#include "fixture.h"

#include <gtest/gtest.h>

namespace report {
namespace {

using testing::ListTemplate;
using testing::Receipts;

// Keeps only the texts, so positions need checks of their own.
std::vector<std::vector<std::string>> Texts(const Layout& l) {
  std::vector<std::vector<std::string>> pages;
  for (const Page& p : l.pages) {
    pages.emplace_back();
    for (const PlacedText& t : p.texts) pages.back().push_back(t.text);
  }
  return pages;
}

const Params kParams = {{"KLIJENT", "01"}, {"DATUM", "20240517"}};

DatasetRows Data(int receipts) { return {{"firma", {{"naziv"}, {{"Kafana Zora"}}}}, {"stavke", Receipts(receipts)}}; }

TEST(ReportLayout, BreaksPagesAndCarriesTotals) {
  Template t = ListTemplate();
  // Three receipts fill the first page, whose footer carries 1,000.50 + 2,001.00 + 3,001.50 =
  // 6,003.00; the fourth brings the total to 10,005.00. The number after "od" is expected to
  // follow the receipts, not the page count: 1 on the first page, 4 on the second.
  Layout l = LayOut(t, Data(4), kParams);
  ASSERT_EQ(l.error, "");
  // Amounts: 1000.50, 2001.00, 3001.50, 4002.00.
  std::vector<std::vector<std::string>> expected = {
      {"Kafana Zora dana 2024-05-17 str. 1 od 1", "Racun 1", "  1,000.50", "Racun 2", "  2,001.00", "Racun 3",
       "  3,001.50", "Prenos   6,003.00"},
      {"Kafana Zora dana 2024-05-17 str. 2 od 4", "Racun 4", "  4,002.00", "Ukupno 4 racuna:    10,005.00",
       "Prenos  10,005.00"},
  };
  EXPECT_EQ(Texts(l), expected);
  // Bands stack from the top margin; the footer sits on the bottom margin.
  const Page& first = l.pages[0];
  // The rows start at 10, 15 and 20, so a fourth would start at 25, where the footer sits.
  EXPECT_DOUBLE_EQ(first.texts[1].y, 10);
  EXPECT_DOUBLE_EQ(first.texts[5].y, 20);
  EXPECT_DOUBLE_EQ(first.texts[7].y, 25);
  EXPECT_DOUBLE_EQ(first.texts[2].x, 35);
}

TEST(ReportLayout, SummaryThatDoesNotFitMovesToANewPage) {
  Layout l = LayOut(ListTemplate(), Data(3), kParams);
  ASSERT_EQ(l.error, "");
  // The three rows leave no room for the summary. The new page has no receipt of its own, and its
  // header shows the last one, 3.
  ASSERT_EQ(l.pages.size(), 2u);
  EXPECT_EQ(Texts(l)[1], (std::vector<std::string>{"Kafana Zora dana 2024-05-17 str. 2 od 3",
                                                   "Ukupno 3 racuna:     6,003.00", "Prenos   6,003.00"}));
}

TEST(ReportLayout, NoRowsGiveOnePageWithZeroTotals) {
  Layout l = LayOut(ListTemplate(), Data(0), kParams);
  ASSERT_EQ(l.error, "");
  EXPECT_EQ(Texts(l), (std::vector<std::vector<std::string>>{
                          {"Kafana Zora dana 2024-05-17 str. 1 od ", "Ukupno 0 racuna:         0.00", "Prenos       0.00"}}));
}

TEST(ReportLayout, DataErrorsSayWhere) {
  // The first case has a dataset with the wrong column and no rows: the missing field must be
  // reported even then. In the last, the decimal comma makes "12,5" fail as a number when the
  // summary adds it up.
  struct Case {
    DatasetRows data;
    Params params;
    std::string error;
  } cases[] = {
      {{{"firma", {{"ime"}, {}}}, {"stavke", Receipts(1)}}, kParams,
       "bands.pageHeader.items[0]: no field \"naziv\" in the dataset"},
      {Data(1), {{"KLIJENT", "01"}}, "bands.pageHeader.items[0]: parameter :DATUM has no value"},
      {{{"firma", {{"naziv"}, {{"Z"}}}}, {"stavke", {{"broj", "iznos"}, {{"1", "12,5"}}}}}, kParams,
       "bands.summary.items[0]: sum(iznos): \"12,5\" is not a number"},
  };
  for (const Case& c : cases) {
    Layout l = LayOut(ListTemplate(), c.data, c.params);
    EXPECT_EQ(l.error, c.error);
    // An error leaves no partly laid-out pages behind.
    EXPECT_TRUE(l.pages.empty());
  }
}

}  // namespace
}  // namespace report

/*
 * Checks the pages that LayOut builds from a parsed template, rows per dataset and parameter
 * values. Most tests flatten the result with Texts and compare the texts page by page, so one
 * expected list covers page breaks, repeated headers, totals and formatting at once; a few also
 * check positions in millimetres. The templates have small pages or few bands, so that the breaks
 * can be worked out by hand. Data that does not suit the template must give an error naming the
 * band and item.
 */
#include "report/layout.h"

#include "fixture.h"

#include <gtest/gtest.h>

namespace report {
namespace {

using testing::ListTemplate;
using testing::Receipts;

// Keeps one entry per page, even for a page without text, and the order in which the layout placed
// the texts.
std::vector<std::vector<std::string>> Texts(const Layout& l) {
  std::vector<std::vector<std::string>> pages;
  for (const Page& p : l.pages) {
    pages.emplace_back();
    for (const PlacedText& t : p.texts) pages.back().push_back(t.text);
  }
  return pages;
}

// DATUM has no dashes here; the picture "@R XXXX-XX-XX" in the page header puts them in, which
// gives 2024-05-17.
const Params kParams = {{"KLIJENT", "01"}, {"DATUM", "20240517"}};

DatasetRows Data(int receipts) { return {{"firma", {{"naziv"}, {{"Kafana Zora"}}}}, {"stavke", Receipts(receipts)}}; }

// The page is 35 high and loses 10 each to header and footer, so the 15 left hold three lines and
// the fourth opens page 2. {broj} in the page header shows the first receipt of its page, 1 and
// then 4. The sum in the page footer runs on from the start: 6,003.00 after three receipts,
// 10,005.00 after four. The summary follows the last line and is placed before the footer.
TEST(ReportLayout, BreaksPagesAndCarriesTotals) {
  Template t = ListTemplate();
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
  // The first line starts below the header at 10, the third at 10 + 2 * 5 = 20, and the footer at
  // 35 - 10 = 25. The amount's x is the left margin 5 plus its own 30.
  EXPECT_DOUBLE_EQ(first.texts[1].y, 10);
  EXPECT_DOUBLE_EQ(first.texts[5].y, 20);
  EXPECT_DOUBLE_EQ(first.texts[7].y, 25);
  EXPECT_DOUBLE_EQ(first.texts[2].x, 35);
}

TEST(ReportLayout, SummaryThatDoesNotFitMovesToANewPage) {
  // Three receipts fill the 15 mm exactly, leaving no room for the summary. No receipt starts on
  // page 2, so its header shows the last one, 3, and its footer repeats the total already carried.
  Layout l = LayOut(ListTemplate(), Data(3), kParams);
  ASSERT_EQ(l.error, "");
  ASSERT_EQ(l.pages.size(), 2u);
  EXPECT_EQ(Texts(l)[1], (std::vector<std::string>{"Kafana Zora dana 2024-05-17 str. 2 od 3",
                                                   "Ukupno 3 racuna:     6,003.00", "Prenos   6,003.00"}));
}

// Without rows {broj} in the header comes out empty instead of failing, while count and sum still
// print as zero.
TEST(ReportLayout, NoRowsGiveOnePageWithZeroTotals) {
  Layout l = LayOut(ListTemplate(), Data(0), kParams);
  ASSERT_EQ(l.error, "");
  EXPECT_EQ(Texts(l), (std::vector<std::vector<std::string>>{
                          {"Kafana Zora dana 2024-05-17 str. 1 od ", "Ukupno 0 racuna:         0.00", "Prenos       0.00"}}));
}

// The first case has no firma rows at all and still fails, so a column is looked for in the column
// list and not in a row. In the last case "12,5" has a decimal comma, which the sum does not
// accept.
TEST(ReportLayout, DataErrorsSayWhere) {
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
    // A failed layout must hand back no pages, not even those it could have finished.
    EXPECT_TRUE(l.pages.empty());
  }
}

TEST(ReportLayout, AValueThatIsNoDateUnderADatePictureNamesTheItem) {
  Template t = *ParseTemplate(R"({"bands": {"summary": {"height": 5, "items": [
    {"x": 0, "y": 0, "width": 50, "height": 5, "text": "{:OD|dd.MM.yyyy}"},
    {"x": 0, "y": 0, "width": 50, "height": 5, "text": "{:DO|dd.MM.yyyy hh:mm}"}]}}})").tmpl;
  // This template has no datasets and no detail band, so empty data is enough. The seconds in DO
  // are dropped because the picture does not ask for them.
  Layout good = LayOut(t, {}, {{"OD", "2024-05-17"}, {"DO", "2024-05-18 06:30:00"}});
  ASSERT_EQ(good.error, "");
  EXPECT_EQ(Texts(good), (std::vector<std::vector<std::string>>{{"17.05.2024", "18.05.2024 06:30"}}));
  // OD is still valid, so the path must name items[1], the one that fails, and not the first item
  // of the band.
  EXPECT_EQ(LayOut(t, {}, {{"OD", "2024-05-17"}, {"DO", "18.05.2024"}}).error,
            "bands.summary.items[1]: \"18.05.2024\" is not a date or time for \"dd.MM.yyyy hh:mm\"");
}

TEST(ReportLayout, PicturesArePlacedOnlyWhenTheirBytesAreThere) {
  Template t = *ParseTemplate(R"({
    "page": {"width": 100, "height": 30, "margins": {"left": 5, "top": 0, "right": 0, "bottom": 0}},
    "datasets": {"postavka_img": {"sql": "select logo, pecat from postavka_img"}, "stavke": {"sql": "select broj from r"}},
    "bands": {
      "pageHeader": {"height": 10, "items": [
        {"x": 0, "y": 1, "width": 20, "height": 9, "image": "postavka_img.logo"},
        {"x": 20, "y": 0, "width": 20, "height": 10, "image": "postavka_img.pecat"},
        {"x": 40, "y": 0, "width": 20, "height": 10, "image": ":POTPIS"},
        {"x": 60, "y": 0, "width": 20, "height": 10, "text": "str. {page}"}]},
      "detail": {"dataset": "stavke", "height": 10, "items": [{"x": 0, "y": 0, "width": 20, "height": 10, "text": "{broj}"}]}}})")
                   .tmpl;
  // The page is 30 high and the header takes 10, so two lines of 10 fit and the third moves to
  // page 2. That makes the header, and the logo in it, come twice.
  Rows receipts{{"broj"}, {{"1"}, {"2"}, {"3"}}};
  Layout l = LayOut(t, {{"postavka_img", {{"logo", "pecat"}, {{"\\x504e47", std::nullopt}}}}, {"stavke", receipts}}, {});
  ASSERT_EQ(l.error, "");
  EXPECT_EQ(Texts(l), (std::vector<std::vector<std::string>>{{"str. 1", "1", "2"}, {"str. 2", "3"}}));
  ASSERT_EQ(l.pages.size(), 2u);
  for (const Page& page : l.pages) {
    ASSERT_EQ(page.images.size(), 1u);  // the NULL stamp and the parameter not given leave their boxes empty
    const PlacedImage& logo = page.images[0];
    EXPECT_EQ(*logo.bytes, "PNG");
    EXPECT_EQ(logo.bytes, l.pages[0].images[0].bytes);  // decoded once
    // The box is offset by the left margin 5, while the top margin is 0, so y is the item's own 1.
    EXPECT_DOUBLE_EQ(logo.x, 5);
    EXPECT_DOUBLE_EQ(logo.y, 1);
    EXPECT_DOUBLE_EQ(logo.height, 9);
  }

  // The logo and the stamp change roles: "\x5" has an odd count of digits and is dropped, so the
  // stamp becomes the first image, at 5 + 20 = 25. The parameter's value is taken as the bytes
  // themselves, without hex decoding.
  Layout given = LayOut(t, {{"postavka_img", {{"logo", "pecat"}, {{"\\x5", "\\x504e47"}}}}, {"stavke", receipts}},
                        {{"POTPIS", "raw bytes"}});
  ASSERT_EQ(given.error, "");
  ASSERT_EQ(given.pages[0].images.size(), 2u);  // the logo's odd hex is no picture
  EXPECT_DOUBLE_EQ(given.pages[0].images[0].x, 25);
  EXPECT_EQ(*given.pages[0].images[1].bytes, "raw bytes");

  // A column that does not exist is an error, unlike the null value in the first layout, which
  // only left its box empty.
  EXPECT_EQ(LayOut(t, {{"postavka_img", {{"logo", "zig"}, {}}}, {"stavke", receipts}}, {}).error,
            "bands.pageHeader.items[1]: no field \"pecat\" in the dataset");
}

// A page of 40 mm with a 5 mm header and footer holds six 5 mm bands.
const char* kGroupedTemplate = R"~({
  "page": {"width": 100, "height": 40, "margins": {"left": 0, "top": 0, "right": 0, "bottom": 0}},
  "datasets": {"stavke": {"sql": "select kasa, broj, iznos from racuni order by kasa, broj"}},
  "bands": {
    "pageHeader": {"height": 5, "items": [{"x": 0, "y": 0, "width": 90, "height": 5, "text": "str. {page}"}]},
    "groups": [{"field": "kasa",
      "header": {"height": 5, "items": [{"x": 0, "y": 0, "width": 90, "height": 5, "text": "Kasa {kasa} ({count()})"}]},
      "footer": {"height": 5, "items": [{"x": 0, "y": 0, "width": 90, "height": 5, "text": "Kasa {kasa}: {sum(iznos)|999}"}]}}],
    "detail": {"dataset": "stavke", "height": 5, "items": [{"x": 0, "y": 0, "width": 90, "height": 5, "text": "{broj}"}]},
    "pageFooter": {"height": 5, "items": [{"x": 0, "y": 0, "width": 90, "height": 5, "text": "Prenos {sum(iznos)|999}"}]},
    "summary": {"height": 5, "items": [{"x": 0, "y": 0, "width": 90, "height": 5, "text": "Ukupno {count()}: {sum(iznos)|999}"}]}}})~";

// Six bands fit between header and footer. On page 1 the group takes five of them, header, three
// lines and footer. On page 2 the header and five lines take all six, so the group's last line
// moves to page 3 under a repeated header. The page footers carry the sum over both groups: 60,
// then 60 + 15 = 75, then 81.
TEST(ReportLayout, GroupsCloseBeforeTheNextOpensAndCarryTheirHeaderAcrossPages) {
  Template t = *ParseTemplate(kGroupedTemplate).tmpl;
  Rows rows{{"kasa", "broj", "iznos"}, {{"1", "1", "10"}, {"1", "2", "20"}, {"1", "3", "30"}}};
  // Receipts 4 to 9 get the amounts 1 to 6, so the second group has six rows and a sum of 21.
  for (int i = 4; i <= 9; ++i) rows.rows.push_back({"2", std::to_string(i), std::to_string(i - 3)});
  Layout l = LayOut(t, {{"stavke", rows}}, {});
  ASSERT_EQ(l.error, "");
  std::vector<std::vector<std::string>> expected = {
      // The next group's header and first line do not fit under the footer
      // of the first: both move to the next page.
      {"str. 1", "Kasa 1 (3)", "1", "2", "3", "Kasa 1:  60", "Prenos  60"},
      {"str. 2", "Kasa 2 (6)", "4", "5", "6", "7", "8", "Prenos  75"},
      // The group goes on under its header, its count and sum still whole.
      {"str. 3", "Kasa 2 (6)", "9", "Kasa 2:  21", "Ukupno 9:  81", "Prenos  81"},
  };
  EXPECT_EQ(Texts(l), expected);
}

TEST(ReportLayout, NestedGroupsReopenInnerGroupsWhenAnOuterKeyChanges) {
  Template t = *ParseTemplate(R"~({
    "datasets": {"s": {"sql": "select kasa, tip, iznos from r"}},
    "bands": {
      "groups": [
        {"field": "kasa",
         "header": {"height": 5, "items": [{"x": 0, "y": 0, "width": 50, "height": 5, "text": "K{kasa}"}]},
         "footer": {"height": 5, "items": [{"x": 0, "y": 0, "width": 50, "height": 5, "text": "K{kasa}={sum(iznos)|99}/{count()}"}]}},
        {"field": "tip",
         "header": {"height": 5, "items": [{"x": 0, "y": 0, "width": 50, "height": 5, "text": "T{tip}"}]},
         "footer": {"height": 5, "items": [{"x": 0, "y": 0, "width": 50, "height": 5, "text": "T{tip}={sum(iznos)|99}"}]}}],
      "detail": {"dataset": "s", "height": 5, "items": [{"x": 0, "y": 0, "width": 50, "height": 5, "text": "{iznos}"}]}}})~")
                   .tmpl;
  // A null key forms a group of its own and prints as nothing, hence the bare "T". The last two
  // rows both have a null tip, yet the inner group closes and opens again between them because
  // kasa changes from 1 to 2. Inner footers come before the outer one, and "K1= 6/3" covers all
  // three rows of kasa 1.
  Rows rows{{"kasa", "tip", "iznos"}, {{"1", "A", "1"}, {"1", "A", "2"}, {"1", std::nullopt, "3"}, {"2", std::nullopt, "4"}}};
  Layout l = LayOut(t, {{"s", rows}}, {});
  ASSERT_EQ(l.error, "");
  EXPECT_EQ(Texts(l), (std::vector<std::vector<std::string>>{{"K1", "TA", "1", "2", "TA= 3", "T", "3", "T= 3", "K1= 6/3",
                                                              "K2", "T", "4", "T= 4", "K2= 4/1"}}));

  // With the column renamed, the group's own field is reported, although the texts of that group's
  // header and footer use {tip} as well.
  rows.columns[1] = "vrsta";
  EXPECT_EQ(LayOut(t, {{"s", rows}}, {}).error, "bands.groups[1].field: no field \"tip\" in the dataset");
}

}  // namespace
}  // namespace report

// The grids' pure rules: colour texts, column headings and widths, sort
// marks, clipboard text and value lists, query-grid schemes and row-viewer
// texts.
#include <gtest/gtest.h>

#include "didizev/clipboard.h"
#include "didizev/date.h"
#include "vistel/grids/colourschema.h"
#include "vistel/grids/columndef.h"
#include "vistel/grids/gridtext.h"
#include "vistel/grids/sortstate.h"
#include "vistel/grids/tests/grid_fixture.h"
#include "vistel/grids/tpgbrowse.h"
#include "vistel/grids/tpgcolbrowse.h"

namespace vistel {
namespace {

using didizev::Value;
using testing::Arr;
using testing::Orders;

// Feeds fixed inputs to the functions and small classes behind the grids and compares what comes
// back, without building a grid. Several tests loop over a table of cases and print the input, so
// a failure names its case. Data sets come from Orders and get Create before their cells are read;
// where a function reads rows, the cursor is placed first and checked afterwards, because reading
// must not move it. Tests that expect a date text or width set the date format themselves. Colours
// are compared as packed numbers: Rgb(1, 2, 3) is 16777216 + 1 + 512 + 196608 = 16974337.
long Rgb(int r, int g, int b) { return 16777216L + r + 256L * g + 65536L * b; }

// The end mark is the sensitive part: Skip(1) from the last of two rows sets it while RecNo stays
// 2. A CellAt that went to the row and came back could restore the number and still lose the mark,
// so both are checked at the end.
TEST(DataSetCells, ReadByRowWithoutMovingTheCursorOrItsMarks) {
  auto ds = Orders({{1, "Kafa", "120", true}, {2, "Čaj", "95.5", false}});
  ds->Create();
  ds->GoBottom();
  ds->Skip(1);  // sets the end mark
  ASSERT_TRUE(ds->Eof());
  EXPECT_EQ(ds->CellAt(1, 2), Value("Kafa"));
  EXPECT_EQ(ds->CellAt(2, 4), Value(false));
  // Rows and columns count from 1, and a place outside the set gives nil instead of failing: row 3
  // of two, column 7 of six, row 0.
  EXPECT_TRUE(ds->CellAt(3, 2).IsNil());
  EXPECT_TRUE(ds->CellAt(1, 7).IsNil());
  EXPECT_TRUE(ds->CellAt(0, 1).IsNil());
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_TRUE(ds->Eof());
}

// The text must be exactly three whole numbers from 0 to 255 in braces, with spaces allowed around
// each. Nothing is calculated: "{1+1,2,3}" is refused, not read as 2, 2, 3. A refusal is nullopt,
// which keeps it apart from black, the valid triple {0,0,0}.
TEST(ColourSchema, ColourTextsAreReadAsTriplesOnly) {
  struct Case {
    const char* text;
    std::optional<gui::Rgb> rgb;
  };
  const Case cases[] = {
      {"{255,235,235}", gui::Rgb{255, 235, 235}},
      {"{ 0, 60 ,116 }", gui::Rgb{0, 60, 116}},
      {"{0,0,0}", gui::Rgb{0, 0, 0}},
      {"", std::nullopt},
      {"{256,0,0}", std::nullopt},
      {"{1,2}", std::nullopt},
      {"{1,2,3,4}", std::nullopt},
      {"{1,2,3}x", std::nullopt},
      {"{-1,2,3}", std::nullopt},
      {"{1+1,2,3}", std::nullopt},
      {"{1.5,2,3}", std::nullopt},
      {"RGB(1,2,3)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColourTriple(c.text), c.rgb) << c.text;
}

// The ten colours are compared by place, since other code picks them by Schema index. Moving an
// entry in the list gives its colour to another part of the grid.
TEST(ColourSchema, BuiltInSchemaIsGreyAndWhite) {
  const long grey = Rgb(192, 192, 192), white = Rgb(255, 255, 255), black = Rgb(0, 0, 0);
  const ColourSchema expected{grey, grey, black, grey, black, white, white, black, Rgb(173, 181, 206), black};
  EXPECT_EQ(BuiltInSchema(), expected);
}

// The first letter is raised and the rest lowered. "čAJ" shows that whole letters are handled, not
// bytes: in UTF-8 the č takes two bytes, and a byte-wise change would leave it small.
TEST(Columns, HeadingTexts) {
  EXPECT_EQ(HeadingText("BROJ"), "Broj");
  EXPECT_EQ(HeadingText("naziv"), "Naziv");
  EXPECT_EQ(HeadingText("x"), "X");
  EXPECT_EQ(HeadingText("čAJ"), "Čaj");
}

// Four names are missing from the result: oid, id, RecId and rec. Each is a piece of the
// run-together text "oidrecid" once case is ignored, so a column called id or rec is left out of
// the default set along with the two whole names.
TEST(Columns, DefaultNamesLeaveOutPartsOfOidRecid) {
  const Value structure = Arr({Arr({"oid", "N", 10, 0}), Arr({"id", "N", 5, 0}), Arr({"naziv", "C", 20, 0}),
                               Arr({"RecId", "N", 10, 0}), Arr({"rec", "C", 3, 0}), Arr({"iznos", "N", 12, 2})});
  didizev::THash ds(structure);
  ds.Create();
  EXPECT_EQ(DefaultColNames(ds), (didizev::Names{"naziv", "iznos"}));
}

// With a picture text, a number column takes the larger of the field length and the picture's
// length: 12 against 10 characters gives 12, and 10 against 12 gives 12 too. A text column takes a
// numeric picture as its width, and a logical one without a picture takes its heading's length,
// "Stt" giving 3. No value means that no width is set for the column.
TEST(Columns, WidthsByTypeAndPicture) {
  struct Case {
    const char* type;
    long length;
    Value picture;
    const char* heading;
    std::optional<long> width;
  };
  const Case cases[] = {
      {"N", 12, Value("999,999.99"), "Iznos", 12},
      {"N", 10, Value("9,999,999.99"), "Iznos", 12},
      {"N", 5, Value(), "Broj", std::nullopt},
      {"C", 40, Value(30), "Naziv", 30},
      {"C", 40, Value(""), "Naziv", std::nullopt},
      {"D", 8, Value(8), "Datum", 10},  // the date format dd.mm.yyyy
      {"L", 1, Value(), "Stt", 3},
      {"L", 1, Value(5), "Stt", std::nullopt},
      {"M", 10, Value(30), "Opis", std::nullopt},
  };
  // Needed before the loop: the date column asks for 8 but gets 10, the length of this format.
  didizev::SetDateFormat("dd.mm.yyyy");
  for (const Case& c : cases)
    EXPECT_EQ(ColumnWidth(c.type, c.length, c.picture, c.heading), c.width) << c.type << " " << c.heading;
}

// Follows one number column through BuildColumns in detail, then checks what differs for a number
// column without a picture and for a logical one. The pictures and tool-tips match colNames by
// place, so the three lists must keep the same order.
TEST(Columns, PairsCarryTheSchemaFontsAndCallerOverrides) {
  auto ds = Orders({{1, "Kafa", "120.00", true}});
  ds->Create();
  ColumnSettings s;
  s.colNames = {"BROJ", "iznos", "stt"};
  s.colPictures = {Value(), Value("999,999.99"), Value()};
  s.colToolTip = {Value(), Value("Ukupno"), Value()};
  // FooterHeight is a pair BuildColumns also makes itself, so it shows who wins; 113 shows that a
  // caller's extra pair reaches the column.
  s.colAttrib = {{113, 0L}, {ColPp::FooterHeight, 2L}};
  s.fntSize = 10;
  s.schema = BuiltInSchema();
  s.schema[Schema::HdrBg] = Rgb(1, 2, 3);
  // Filled by BuildColumns with the names it used. Names given by the caller come back as written,
  // "BROJ" in capitals included.
  didizev::Names names;
  const auto cols = BuildColumns(*ds, s, names);
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_EQ(names, s.colNames);

  const ColumnDef& iznos = cols[1];
  // The position is the column's place in the data set, from 1, not its place in the grid: iznos
  // is shown second but is the third field.
  EXPECT_EQ(iznos.position, 3);
  EXPECT_EQ(iznos.heading, "Iznos");
  EXPECT_EQ(iznos.align, kAlignRight);
  EXPECT_EQ(iznos.picture, "999,999.99");
  EXPECT_EQ(iznos.toolTip, "Ukupno");
  EXPECT_EQ(PairNumber(iznos.pairs, ColPp::HeadingBg), Rgb(1, 2, 3));
  EXPECT_EQ(PairText(iznos.pairs, ColPp::HeadingFont), "10.Courier New CE Bold");
  EXPECT_EQ(PairText(iznos.pairs, ColPp::CellFont), "10.Courier New CE");
  // The field length of 12 beats the ten characters of the picture.
  EXPECT_EQ(PairNumber(iznos.pairs, ColPp::Width), 12);
  EXPECT_EQ(PairText(iznos.pairs, ColPp::FooterText), "");
  EXPECT_EQ(PairNumber(iznos.pairs, ColPp::FooterHeight), 2);  // ColAttrib wins
  EXPECT_EQ(PairNumber(iznos.pairs, 113), 0);
  EXPECT_EQ(iznos.pairs.front().id, ColPp::HeadingText);

  EXPECT_EQ(cols[0].heading, "Broj");
  EXPECT_EQ(cols[0].align, kAlignRight);
  EXPECT_FALSE(PairNumber(cols[0].pairs, ColPp::Width));
  // A logical column is drawn as a picture, so it is left-aligned and as wide as its heading.
  EXPECT_TRUE(cols[2].image);
  EXPECT_EQ(PairNumber(cols[2].pairs, ColPp::Width), 3);
  EXPECT_EQ(PairNumber(cols[2].pairs, ColPp::CellAlign), kAlignLeft);

  // Without a footer no pair numbered 124 to 130 may remain. The caller's attributes are cleared
  // first so that the loop sees just the pairs BuildColumns makes.
  s.footer = false;
  s.colAttrib.clear();
  for (const auto& col : BuildColumns(*ds, s, names))
    for (const auto& pair : col.pairs) EXPECT_TRUE(pair.id < 124 || pair.id > 130) << pair.id;
}

// Click takes the column from 0, then the Shift and Ctrl states, and returns the order the rows
// must now have. List keeps the marked columns in the order they were added, with 1 for ascending
// and 2 for descending. An empty list stands for "RecId asc", the order of loading.
TEST(Sorting, ClicksCycleMarksAndKeepOrDropOthers) {
  SortState sort({"Iznos", "Naziv", "Broj"});
  using E = SortState::Entry;
  EXPECT_EQ(sort.GetSort(), "RecId asc");

  EXPECT_EQ(sort.Click(0, false, false), (SortOrder{"Iznos", "asc"}));
  EXPECT_EQ(sort.List(), (std::vector<E>{{"Iznos", 1}}));
  EXPECT_EQ(sort.MarkImage(0), 1);
  EXPECT_TRUE(sort.MarkShown(0));
  EXPECT_EQ(sort.Click(0, false, false), (SortOrder{"Iznos", "des"}));
  EXPECT_EQ(sort.GetSort(), "Iznos des");
  EXPECT_EQ(sort.MarkImage(0), 2);
  EXPECT_EQ(sort.Click(0, false, false), (SortOrder{"Iznos", "asc"}));

  // A plain click elsewhere drops the other marks.
  sort.Click(1, false, false);
  EXPECT_EQ(sort.List(), (std::vector<E>{{"Naziv", 1}}));
  EXPECT_FALSE(sort.MarkShown(0));
  // The mark images count from 1: ascending, descending, neutral. An unsorted column still has an
  // image, the neutral one, which is why MarkShown is asked separately.
  EXPECT_EQ(sort.MarkImage(0), 3);

  // Shift keeps them; only the first entry orders the rows.
  EXPECT_EQ(sort.Click(0, true, false), (SortOrder{"Naziv", "asc"}));
  // The second Shift click turns Iznos to descending, yet the returned order is still Naziv's,
  // because Naziv stands first in the list.
  EXPECT_EQ(sort.Click(0, true, false), (SortOrder{"Naziv", "asc"}));
  EXPECT_EQ(sort.List(), (std::vector<E>{{"Naziv", 1}, {"Iznos", 2}}));
  EXPECT_TRUE(sort.MarkShown(0) && sort.MarkShown(1));

  // Ctrl on an unsorted column changes nothing; on the first entry the next
  // one takes over in its own direction.
  EXPECT_EQ(sort.Click(2, false, true), (SortOrder{"Naziv", "asc"}));
  // Both keys are down and Ctrl wins: Naziv leaves the list. Iznos moves to the front with the
  // direction it had, so the rows become descending without a click on Iznos.
  EXPECT_EQ(sort.Click(1, true, true), (SortOrder{"Iznos", "des"}));
  EXPECT_EQ(sort.State(1), kUnsorted);
  // Removing the last mark leads back to the order of loading.
  EXPECT_EQ(sort.Click(0, false, true), (SortOrder{"RecId", "asc"}));
  EXPECT_TRUE(sort.List().empty());
}

// The last argument is the column from 1, used by "COL" and "FLD"; "ROW" and "FLD" take the data
// set's current row, here 2. Texts are put in quotes and lose the quotes inside them, so that a
// value cannot end its own field early. Numbers stay bare with their own decimals: 95.50 and
// 1234.5. An unknown mode gives no text and a count of 0.
TEST(CopyText, EachModeAndTheEmptySet) {
  auto ds = Orders({{1, "Kafa", "120.00", true}, {2, "Čaj \"zeleni\"", "95.50", false}, {3, "Sok", "1234.5", true}});
  ds->Create();
  ds->GoTo(2);
  const didizev::Names names{"broj", "naziv", "iznos"};
  struct Case {
    const char* what;
    std::string text;
    long count;
  };
  const Case cases[] = {
      {"ROW", "\"broj\"\t\"naziv\"\t\"iznos\"\r\n2\t\"Čaj zeleni\"\t95.50\r\n", 1},
      {"ALL",
       "\"broj\"\t\"naziv\"\t\"iznos\"\r\n1\t\"Kafa\"\t120.00\r\n2\t\"Čaj zeleni\"\t95.50\r\n3\t\"Sok\"\t1234.5\r\n", 3},
      {"COL", "\"iznos\"\r\n120.00\r\n95.50\r\n1234.5\r\n", 3},
      {"FLD", "\"iznos\"\r\n95.50\r\n", 1},
      {"XYZ", "", 0},
  };
  for (const Case& c : cases) {
    const CopyText copy = BuildCopyText(*ds, names, c.what, 3);
    EXPECT_EQ(copy.text, c.text) << c.what;
    EXPECT_EQ(copy.count, c.count) << c.what;
  }
  EXPECT_EQ(ds->RecNo(), 2);  // the copy reads rows without moving
  EXPECT_EQ(CopyMessage(25), "Kopirano 25 stavki.");

  // Without rows, "ALL" still gives the heading line and counts 0. "ROW" differs: it writes one
  // line of blank values, 0 for numbers and "" for text, and counts it as 1.
  auto empty = Orders({});
  empty->Create();
  EXPECT_EQ(BuildCopyText(*empty, names, "ALL", 1).text, "\"broj\"\t\"naziv\"\t\"iznos\"\r\n");
  EXPECT_EQ(BuildCopyText(*empty, names, "ALL", 1).count, 0);
  EXPECT_EQ(BuildCopyText(*empty, names, "COL", 2).count, 0);
  const CopyText blank = BuildCopyText(*empty, names, "ROW", 1);
  EXPECT_EQ(blank.text, "\"broj\"\t\"naziv\"\t\"iznos\"\r\n0\t\"\"\t0\r\n");
  EXPECT_EQ(blank.count, 1);
}

// The list starts with "*", followed by each different text once. Values are compared as they
// would be shown, so 1234.5 and 1234.50 fall together as "  1,234.50".
TEST(ValueList, DistinctValuesAscendingAsText) {
  auto ds = Orders({{3, "Sok", "1234.5", true}, {1, "Kafa", "120", false}, {2, "Čaj", "1234.50", true},
                    {4, "Kafa", "95.5", true}});
  ds->Create();
  ds->GoTo(3);
  didizev::SetDateFormat("dd.mm.yyyy");
  EXPECT_EQ(ValueListItems(*ds, "Stt", Value()), (std::vector<std::string>{"*", "F", "T"}));
  // Text order agrees with number order here because the picture pads on the left: "     95.50"
  // comes before "    120.00", since a blank sorts before a digit.
  EXPECT_EQ(ValueListItems(*ds, "Iznos", Value("999,999.99")),
            (std::vector<std::string>{"*", "     95.50", "    120.00", "  1,234.50"}));
  // A number column without a picture lists no values at all.
  EXPECT_EQ(ValueListItems(*ds, "Iznos", Value()), (std::vector<std::string>{"*"}));
  // Čaj stands before Kafa, which is alphabetical; by UTF-8 bytes the Č would come after S.
  EXPECT_EQ(ValueListItems(*ds, "Naziv", Value()), (std::vector<std::string>{"*", "Čaj", "Kafa", "Sok"}));
  // Index 0 is "*", so 1 is the earliest date. Orders makes the day from broj, and the smallest
  // broj is 1.
  EXPECT_EQ(ValueListItems(*ds, "Datum", Value())[1], "01.12.2026");
  EXPECT_EQ(ds->RecNo(), 3);

  auto empty = Orders({});
  empty->Create();
  EXPECT_EQ(ValueListItems(*empty, "Naziv", Value()), (std::vector<std::string>{"*"}));
}

// Names match to the letter: other capitals, a trailing blank or an unknown name all give grey.
// The three colours are, in order, the cursor row, the first row of each pair and the second.
TEST(QueryGrid, SchemesByExactName) {
  EXPECT_EQ(PgBrowseScheme("red"), (PgScheme{Rgb(255, 128, 128), Rgb(255, 200, 200), Rgb(255, 220, 220)}));
  EXPECT_EQ(PgBrowseScheme("cyan"), (PgScheme{Rgb(128, 255, 255), Rgb(200, 255, 255), Rgb(220, 255, 255)}));
  EXPECT_EQ(PgBrowseScheme("yellow"), (PgScheme{Rgb(255, 255, 128), Rgb(255, 255, 200), Rgb(255, 255, 220)}));
  const PgScheme grey{Rgb(128, 128, 128), Rgb(200, 200, 200), Rgb(220, 220, 220)};
  for (const char* name : {"", "Red", "RED", "red ", "purple"}) EXPECT_EQ(PgBrowseScheme(name), grey) << name;
}

// A heading is filled with blanks up to the picture's length so that it lies over its values:
// "999,999.99" has ten characters and Iznos five, so five blanks are added. They go in front for
// _numeric, behind for _float8. Kolicina is longer than its picture and is not cut.
TEST(QueryGrid, HeadingsPaddedToThePicture) {
  EXPECT_EQ(PgHeading("naziv", "", "_varchar"), "Naziv");
  EXPECT_EQ(PgHeading("iznos", "999,999.99", "_numeric"), "     Iznos");
  EXPECT_EQ(PgHeading("iznos", "999,999.99", "_float8"), "Iznos     ");
  EXPECT_EQ(PgHeading("kolicina", "999", "_numeric"), "Kolicina");
}

// The type tag picks the form. _numeric and _float8 fill 14 characters with two decimals, _int4
// and _oid fill 9, so the numbers line up on the right. Logical values become D or N, with nil
// read as N, and database texts lose their outer blanks.
TEST(RowViewer, ValueTextsByTypeTag) {
  const auto n = [](const char* text) { return Value(didizev::Decimal::Parse(text).value()); };
  struct Case {
    Value value;
    const char* tag;
    const char* text;
  };
  didizev::SetDateFormat("dd.mm.yyyy");
  const Case cases[] = {
      {n("1234.5"), "_numeric", "      1,234.50"},
      {n("0"), "_float8", "          0.00"},
      {n("42"), "_int4", "       42"},
      {n("7"), "_oid", "        7"},
      {Value(didizev::Date::FromYmd(2026, 3, 9).value()), "_date", "09.03.2026"},
      {Value(true), "_bool", "D"},
      {Value(false), "_bool", "N"},
      {Value(), "_bool", "N"},
      {Value("  Kafa  "), "_bpchar", "Kafa"},
      {Value("25.12.2026 13:45:10"), "_timestamp", "25.12.2026 13:45:10"},
      {Value(" pg_catalog "), "_name", "pg_catalog"},
      {Value("x"), "", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(RowValueText(c.value, c.tag), c.text) << c.tag;
}

// The order of the two passes matters: Trans2 becomes the text Var2, which the second pass then
// turns into 5. Values are trimmed and quoted as literals with inner quotes doubled, so O'Hara
// stays inside its literal.
TEST(RowViewer, FragmentsFirstThenValuesAsLiterals) {
  EXPECT_EQ(FillRowQuery("select * from Trans1 where sifra=Var1 and x=Trans2", {"artikli", "Var2"},
                         {Value(" O'Hara "), Value(5)}),
            "select * from artikli where sifra='O''Hara' and x=5");
  didizev::Array ten;
  // With ten values the placeholders have two digits, Var01 to Var10, and a plain Var1 is left
  // alone. With one digit, Var1 would also match the start of Var10. Nine values go back to one
  // digit, and then Var01 is what stays untouched.
  for (int i = 1; i <= 10; ++i) ten.push_back(Value(i));
  EXPECT_EQ(FillRowQuery("Var01,Var09,Var10,Var1", {}, ten), "1,9,10,Var1");
  didizev::Array nine(ten.begin(), ten.end() - 1);
  EXPECT_EQ(FillRowQuery("Var1,Var9,Var01", {}, nine), "1,9,Var01");
}

}  // namespace
}  // namespace vistel

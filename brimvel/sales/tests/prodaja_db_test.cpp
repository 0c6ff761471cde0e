// The order entry screen against the test cluster: numbering, line entry
// (every line stored at once, the total kept), voids, storing the order with
// its slips, and leaving.
#include "brimvel/fiscal/fptest.h"
#include "brimvel/sales/tprodaja.h"
#include "brimvel/sales/tprodajabrw.h"
#include "brimvel/sales/tprodajapan.h"
#include "vistel/dialogs/frames.h"
#include "brimvel/shell/records.h"
#include "didizev/date.h"
#include "platform/gui/app.h"
#include "platform/gui/edit.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/colour.h"
#include "platform/gui/static.h"
#include "platform/gui/tests/finger.h"
#include "platform/gui/tests/paint_regions.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"
#include "sqlgate/tpgtable.h"
#include "sqlgate/tresult.h"

#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <cstdlib>
#include <fstream>
#include <set>

namespace brimvel {
namespace {

using didizev::Value;
using sqlgate::PGEXEC;
using sqlgate::PGGET;

// For literals only: a text that is no number would leave nothing to dereference.
didizev::Decimal D(const char* text) { return *didizev::Decimal::Parse(text); }

// The customer display as a list of line pairs.
class Display : public TFpTest {
 public:
  // A missing line is recorded as empty text, so each call adds exactly one "line1|line2" entry
  // and tests can count calls as well as compare them. Returning true reports the display as
  // working.
  bool Poruka(const std::optional<std::string>& line1, const std::optional<std::string>& line2) override {
    shown.push_back(line1.value_or("") + "|" + line2.value_or(""));
    return true;
  }
  std::vector<std::string> shown;
};

// Runs each test on a real screen inside one open transaction. SetUp fills the shared records,
// begins the transaction, adds the articles and creates the screen with its display, alarm, pick
// list and printer replaced by recorders. The screen works on the same connection as the tests, so
// StoredLines and StoredSum see its uncommitted rows, and TearDown's rollback removes them.
class ProdajaTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    TestApp();
    ResetSysRecords();
    SysPos().Set("Kli_Sifra", "T22");
    // The till's code starts the order number (922 258 000001) and is stored as the header's
    // objekat, while Obj_Sifra below ends up in magacin.
    SysPos().Set("Pos_Sifra", "922");
    SysPos().Set("Obj_Sifra", "003");
    SysPos().Set("Master_Search", false);
    SysPos().Set("Nfp_Driver", "NfNoPrinter");
    SysUsr().Set("Sifra", "0701");
    // The blanks around the first name are deliberate: the screen and the slips must show "Petar
    // Petrović".
    SysUsr().Set("Ime", " Petar ");
    SysUsr().Set("Prezime", "Petrović");
    const std::string year = std::to_string(didizev::Date::Today().Year());
    ASSERT_NO_FATAL_FAILURE(UseThisYear());
    ASSERT_TRUE(sqlgate::PGSCHEMAADD(pg, "public"));
    ASSERT_TRUE(sqlgate::PGSCHEMAADD(pg, "posl" + year));
    // Everything written from here on, by the test or by the screen, is undone by the rollback in
    // TearDown.
    ASSERT_TRUE(PGEXEC(pg, "begin;"));
    // The articles are chosen for the tests below. The two of tip 'H' go on the kitchen slip, T22B
    // has runs of blanks that the slips must reduce to one, the price 150.50 makes amounts that
    // need rounding, and two names begin with "T22 Sok" so that one search finds both.
    ASSERT_TRUE(PGEXEC(pg,
                       "insert into tarife (sifra,naziv,stopa,fp_tarifa) values ('Q2','T22',20,'1') "
                       "on conflict (sifra) do nothing;"
                       "insert into artikli (sifra,orgsifra,naziv,jm,tarifa,cena,status,tip) values "
                       "('T22A','922101','T22 Kafa','Kom','Q2',120,true,''),"
                       "('T22B','922102','T22 Ćevapi  sa   lukom','Por','Q2',450,true,'H'),"
                       "('T22C','922103','T22 Sok','Kom','Q2',150.50,true,''),"
                       "('T22D','922104','T22 Sok od jabuke','Kom','Q2',160,true,''),"
                       "('T22E','922105','T22 Ajvar','Por','Q2',200,true,'H');"));
    screen = std::make_unique<TProdaja>();
    screen->Fp = &display;
    screen->InpParam.Set("Reon", 9922);
    screen->InpParam.Set("Sto", 4);
    screen->InpParam.Set("Naziv", "Sto 4");
    screen->InpParam.Set("Iznos", D("1250.5"));
    screen->Alarm = [this] { ++alarms; };
    // Stands in for the pick list. It notes how many hits were offered and answers with row
    // pickRow, counted from 0; a negative pickRow acts as a list left without a choice, with Ok
    // false and no article data.
    screen->Pick = [this](const sqlgate::ResultRef& hits) {
      picked = hits->rows();
      auto chosen = std::make_shared<didizev::TType>();
      if (pickRow >= 0) chosen->SetData(PickRow(*hits, pickRow));
      chosen->Set("Ok", pickRow >= 0);
      return chosen;
    };
    screen->Print = [this](const std::string& slip) { slips.push_back(slip); };
    ASSERT_TRUE(screen->Create());
    // Gives the order its number and sends the greeting, so the display has to be attached before
    // this call.
    screen->NovaPorudzbina();
  }
  void TearDown() override {
    // The screen goes first, while its transaction and connection still exist and before the
    // shared records are reset.
    screen.reset();
    PGEXEC(pg, "rollback;");
    ResetSysRecords();
    PgTest::TearDown();
  }

  // Builds the chosen row as an array of [field name, value] pairs, the form SetData is given. The
  // row counts from 0 here but from 1 in FieldGet, hence the + 1.
  static Value PickRow(const sqlgate::TResult& hits, int row) {
    didizev::Array pairs;
    for (const std::string& name : hits.FieldNames())
      pairs.push_back(Value::MakeArray({Value(name), hits.FieldGet(name, row + 1)}));
    return Value::MakeArray(std::move(pairs));
  }

  // Puts the text in the field and hands over Enter (13) directly, without going through the event
  // queue. KeypadKeysGoToTheSearchField covers the way through real keys.
  void Type(const std::string& text) {
    screen->EdtSearch->SetData(text);
    screen->PretragaKeyClick(13);
  }
  // The order's lines in the database: "article kol cena iznos" by line number.
  std::string StoredLines() {
    // Numbers appear with the scale of their columns, as in "T22A 3.000 120.00 360.00 true". An
    // order without lines gives an empty string, not null, thanks to coalesce.
    return didizev::Var2Char(PGGET(pg, "select coalesce(string_agg(sifra||' '||kol||' '||cena||' '||iznos||' '||stt_rob,"
                                       " ', ' order by dokstav),'') from kasa_stav where kid='T22' and dokid='" +
                                           screen->DokId + "';"));
  }
  // The total as the database adds it up, to hold against the one the screen keeps by itself.
  didizev::Decimal StoredSum() {
    return PGGET(pg, "select coalesce(sum(iznos),0) from kasa_stav where kid='T22' and dokid='" + screen->DokId +
                         "';")
        .Number();
  }

  // Declared before the screen, which keeps a plain pointer to it, so the display outlives the
  // screen on destruction too.
  Display display;
  std::unique_ptr<TProdaja> screen;
  gui::ScriptedAnswerer asked;
  std::vector<std::string> slips;
  int alarms = 0;
  long picked = 0;
  int pickRow = 0;
};

// The number is made of the till 922, the document kind 258 and a six-digit counter. Of the
// headers added later only the first matches both parts, so 001233 leads to 001234; the 005000 of
// kind 255 and the 007000 of till 923 must not count.
TEST_F(ProdajaTest, AShowingStartsTheTillsNextOrderAndGreetsOnTheDisplay) {
  EXPECT_EQ(screen->DokId, "922258000001");
  EXPECT_EQ(screen->InfKasir->CaptionText(), "Petar Petrović");
  EXPECT_EQ(screen->InfReon->CaptionText(), "9922");
  EXPECT_EQ(screen->InfSto->CaptionText(), "Sto 4 / 1,250.50");
  EXPECT_EQ(display.shown.back(), "Petar Petrović|922-258-000001");

  // Stored headers move the number on.
  ASSERT_TRUE(PGEXEC(pg,
                     "insert into kasa_dok (kid,objekat,vd,broj,iznos) values ('T22','922','258','001233',10),"
                     "('T22','922','255','005000',10),('T22','923','258','007000',10);"));
  screen->NovaPorudzbina();
  EXPECT_EQ(screen->DokId, "922258001234");
}

TEST_F(ProdajaTest, AnOrderLeftUnstoredNeverComesBackInTheNextOne) {
  // Lines typed at table 4, then the screen goes without storing them (as
  // when the program ends mid-order).
  Type("2*922101");
  ASSERT_EQ(StoredLines(), "T22A 2.000 120.00 240.00 true");
  const std::string left = screen->DokId;
  // The line stays in kasa_stav but no header was written. As the counter follows the headers, the
  // next order gets the same number and would pick up this line if it were not cleared.
  screen.reset();

  // The next order, at another table, gets the same number and starts empty.
  screen = std::make_unique<TProdaja>();
  screen->Fp = &display;
  screen->InpParam.Set("Reon", 9922);
  screen->InpParam.Set("Sto", 7);
  screen->Print = [this](const std::string& slip) { slips.push_back(slip); };
  ASSERT_TRUE(screen->Create());
  screen->NovaPorudzbina();
  EXPECT_EQ(screen->DokId, left);
  EXPECT_TRUE(screen->Ds->Empty());
  EXPECT_EQ(screen->Iznos(), D("0"));
  EXPECT_EQ(screen->InfIznos->CaptionText(), "        0.00");

  Type("922103");
  screen->Racun();
  // The query goes by order number, so a line left over from table 4 would show up here next to
  // the new one.
  EXPECT_EQ(StoredLines(), "T22C 1.000 150.50 150.50 true");
  EXPECT_EQ(didizev::Var2Char(PGGET(pg, "select sto||' '||iznos from kasa_dok where kid='T22';")), "7 150.50");
}

// Follows one order through entry, increase, decrease and void, comparing after the steps the
// stored lines, the running total and the display. The amount is rounded to two decimals per line
// before it is added: 360.00 + 50.12 = 410.12.
TEST_F(ProdajaTest, EveryLineIsStoredAtOnceAndTheTotalFollowsIt) {
  Type("3*922101");
  EXPECT_EQ(StoredLines(), "T22A 3.000 120.00 360.00 true");
  EXPECT_EQ(screen->Iznos(), D("360.00"));
  EXPECT_EQ(display.shown.back(), "T22 Kafa|3 X 120.00");
  EXPECT_EQ(screen->EdtSearch->GetData(), "");

  Type("0,333*922103");  // 0.333 x 150.50 = 50.1165
  EXPECT_EQ(StoredLines(), "T22A 3.000 120.00 360.00 true, T22C 0.333 150.50 50.12 true");
  EXPECT_EQ(screen->Iznos(), D("410.12"));

  // 0.333 becomes 1.333, and the amount is worked out anew from the quantity: 1.333 x 150.50 =
  // 200.6165, stored as 200.62.
  screen->IncrPlus();  // on the line just entered
  EXPECT_EQ(StoredLines(), "T22A 3.000 120.00 360.00 true, T22C 1.333 150.50 200.62 true");
  EXPECT_EQ(screen->Iznos(), StoredSum());
  EXPECT_EQ(display.shown.back(), "T22 Sok|1.333 X 150.50");

  screen->IncrMinus();
  EXPECT_EQ(StoredLines(), "T22A 3.000 120.00 360.00 true, T22C 0.333 150.50 50.12 true");
  // Remembered to show that the refused decrease below sends nothing to the display either.
  const size_t shown = display.shown.size();
  screen->IncrMinus();  // a quantity of 1 or less is never decreased
  EXPECT_EQ(StoredLines(), "T22A 3.000 120.00 360.00 true, T22C 0.333 150.50 50.12 true");
  EXPECT_EQ(display.shown.size(), shown);

  // A void takes the line the cursor is on, so moving to the top picks the coffee rather than the
  // line entered last. The display shows the voided quantity as negative.
  screen->Ds->GoTop();
  screen->Storno();
  EXPECT_EQ(StoredLines(), "T22C 0.333 150.50 50.12 true");
  EXPECT_EQ(screen->Iznos(), D("50.12"));
  EXPECT_EQ(display.shown.back(), "T22 Kafa|-3.000 X 120.00");

  // Voiding the last line must bring the total back to exactly zero, with no remainder from the
  // rounded amounts.
  screen->Storno();
  EXPECT_EQ(StoredLines(), "");
  EXPECT_EQ(screen->Iznos(), D("0"));
  EXPECT_EQ(screen->InfIznos->CaptionText(), "        0.00");
}

// The statements one connection sent while a piece of a test ran, read from
// the server's statement log where the test cluster writes it (scripts/pg:
// server.log beside the socket, lines "... [pid] LOG:  statement: ...").
class StatementLog {
 public:
  // Logging is switched on for this session only, and as that happens inside the fixture's
  // transaction, the rollback ends it. The tag holds the backend's process id, which keeps lines
  // of other connections out. Mark comes last so that the statements sent here are not counted.
  explicit StatementLog(const sqlgate::ConnRef& pg) : path_(LogPath()) {
    usable_ = !path_.empty() && PGEXEC(pg, "set log_statement = 'all';", false);
    tag_ = "[" + didizev::Var2Char(PGGET(pg, "select pg_backend_pid()::text;")) + "] LOG:  statement: ";
    Mark();
  }
  bool Usable() const { return usable_; }
  // From here on.
  void Mark() {
    // Opened at its end, the file's position is its present size, and Statements reads from there.
    std::ifstream in(path_, std::ios::ate);
    from_ = in ? static_cast<std::streamoff>(in.tellg()) : 0;
  }
  // The statements since Mark, each by its first line.
  std::vector<std::string> Statements() const {
    std::ifstream in(path_);
    in.seekg(from_);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      const std::size_t at = line.find(tag_);
      // Only a statement's first line carries the tag; its continuation lines and other sessions'
      // entries are passed over.
      if (at != std::string::npos) out.push_back(line.substr(at + tag_.size()));
    }
    return out;
  }

 private:
  static std::string LogPath() {
    const char* host = std::getenv("PGHOST");
    // A PGHOST beginning with a slash is a socket directory. With a host name, or a log that
    // cannot be opened, the path stays empty and the log is reported as not usable.
    if (!host || host[0] != '/') return {};
    const std::string path = std::string(host) + "/server.log";
    return std::ifstream(path) ? path : std::string();
  }
  std::string path_, tag_;
  std::streamoff from_ = 0;
  bool usable_ = false;
};

TEST_F(ProdajaTest, AnArticleKeyIsTwoRoundTripsAndOneNewGridRow) {
  StatementLog log(pg);
  if (!log.Usable()) GTEST_SKIP() << "no statement log of the test cluster to read";
  screen->Show();
  // A first article is entered before Mark, so what is measured is a key in an order already under
  // way.
  Type("922101");
  log.Mark();
  Type("2*922103");
  const std::vector<std::string> sent = log.Statements();
  // One statement searches and one stores. A separate read of the new line or of the total would
  // make a third and fail here.
  ASSERT_EQ(sent.size(), 2u) << ::testing::PrintToString(sent);
  EXPECT_EQ(sent[0].rfind("select sifra, naziv, jm, cena, id, tarifa, stopa from art_search('922103',", 0), 0u);
  EXPECT_EQ(sent[1].rfind("with kasa_stav as (insert into kasa_stav (", 0), 0u) << "stored and read back at once";

  // The line as the order's query gives it, shown as the grid's new last row.
  EXPECT_EQ(StoredLines(), "T22A 1.000 120.00 120.00 true, T22C 2.000 150.50 301.00 true");
  // The cursor must already stand on the new line, without the order being read again.
  EXPECT_EQ(screen->Ds->Get(Value("rb")), Value(2));
  EXPECT_EQ(screen->Ds->Get(Value("RecId")), Value(2));
  const QAbstractItemModel* rows = screen->Brw->View()->model();
  ASSERT_EQ(rows->rowCount(), 2);
  EXPECT_EQ(rows->index(1, 0).data().toString().trimmed().toStdString(), "2.000 x T22 Sok = 301.00");
  EXPECT_EQ(screen->Brw->RowPos(), 1);
}

// Each key repaints the new line's row and the one the cursor left, the
// total and the search field; never the heading nor the other lines, also
// once the lines fill the grid and it scrolls. The screen then shows what a
// full repaint draws.
TEST_F(ProdajaTest, AnArticleKeyRepaintsItsLineAndTheTotalOnly) {
  screen->Show();
  QTableView* grid = screen->Brw->View();
  QWidget* rows = grid->viewport();
  QWidget* heading = grid->horizontalHeader()->viewport();
  QWidget* total = screen->InfIznos->Widget();
  PaintRegions paints;
  for (QWidget* w : {rows, heading, total}) paints.Watch(w);
  // A row's rectangle in viewport coordinates. It is worked out at the moment of the call, so
  // after a scroll it gives the row's new place.
  const auto band = [&](int row) {
    return QRect(0, grid->rowViewportPosition(row), rows->width(), grid->rowHeight(row));
  };
  bool scrolled = false;
  for (int line = 1; line <= 20; ++line) {
    SCOPED_TRACE(line);
    // Paints still pending from the previous line would otherwise be counted against this key.
    // Five rounds at most keep the loop from running on if something goes on repainting.
    for (int round = 0; round < 5; ++round) {  // until nothing is left to paint
      paints.Clear();
      gui::ProcessEvents();
      if (paints.Painted(rows).isEmpty() && paints.Painted(heading).isEmpty() && paints.Painted(total).isEmpty()) break;
    }
    // Scroll position and bar are noted before the key, because the key itself may change both.
    const int top = grid->verticalScrollBar()->value();
    const bool bar = grid->verticalScrollBar()->isVisible();
    Type("922101");
    gui::ProcessEvents();
    ASSERT_EQ(grid->model()->rowCount(), line);
    EXPECT_EQ(screen->Brw->RowPos(), line - 1);
    EXPECT_TRUE(rows->rect().contains(band(line - 1)));
    EXPECT_FALSE(paints.Painted(total).isEmpty());
    scrolled = scrolled || grid->verticalScrollBar()->value() != top;
    // The line that brings the scroll bar narrows the rows: that one repaints all.
    if (bar || !grid->verticalScrollBar()->isVisible()) {
      const QRegion painted = paints.Painted(rows);
      EXPECT_TRUE(painted.contains(band(line - 1)));
      // What remains after taking away the new row and the one above it, which the cursor left,
      // must be empty. The first line has no row above it.
      const QRect beyond = painted.subtracted(QRegion(band(line - 1)) + band(line - 2)).boundingRect();
      EXPECT_TRUE(beyond.isEmpty()) << "also painted " << beyond.top() << "-" << beyond.bottom();
      // The first line gives the grid its current column, which Qt marks in
      // the heading; later lines stay in that column.
      if (line > 1) EXPECT_TRUE(paints.Painted(heading).isEmpty());
    }
    // The grid alone: the search field's cursor may blink in between.
    const QImage shown = ShownPixels(grid);
    // A null picture would make the comparison below meaningless, so the test stops here.
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown == RepaintedPixels(grid));
  }
  // Guards the test itself: if twenty lines fitted without scrolling, the scrolled case would pass
  // unchecked.
  EXPECT_TRUE(scrolled) << "the lines never filled the grid";
}

// Goes through the entries that must leave the order untouched: blank text, refused quantities, an
// unknown code and an abandoned pick list.
TEST_F(ProdajaTest, SearchesThatStoreNothing) {
  Type("   ");
  Type("0*922101");
  Type("-2*922101");
  EXPECT_EQ(StoredLines(), "");
  // Only the zero and the negative quantity open a box; the blank text is passed over silently.
  ASSERT_EQ(asked.boxes.size(), 2u);
  EXPECT_EQ(asked.boxes[0].text, "Količina mora biti veća od nule.");

  Type("999999");
  // Exactly one alarm also shows that the three entries before it raised none.
  EXPECT_EQ(alarms, 1);

  pickRow = -1;  // the pick list left without a choice
  Type("t22 sok%");
  // "T22 Sok" and "T22 Sok od jabuke" both match, and more than one hit leads to the pick list.
  EXPECT_EQ(picked, 2);
  EXPECT_EQ(StoredLines(), "");
  EXPECT_EQ(screen->EdtSearch->GetData(), "");
  // After an abandoned choice the field must be empty and usable again, or the waiter could not go
  // on.
  EXPECT_TRUE(screen->EdtSearch->IsEnabled());

  // The second hit is the apple juice. The quantity typed before the name has to survive the
  // detour through the pick list: 2 x 160.00 = 320.00.
  pickRow = 1;
  Type("2*t22 sok%");
  EXPECT_EQ(StoredLines(), "T22D 2.000 160.00 320.00 true");
}

TEST_F(ProdajaTest, VoidingTheWholeOrderAsksFirst) {
  Type("922101");
  Type("922103");
  // Answers are button numbers counted from 1, in the order the box lists them, so 1 is "Ne" and 2
  // is "Da".
  asked.answers = {1};  // "Ne"
  screen->StornoSve();
  EXPECT_EQ(asked.boxes.back().text, "Poništiti račun ?");
  EXPECT_EQ(asked.boxes.back().buttons, (std::vector<std::string>{"Ne", "Da"}));
  EXPECT_EQ(screen->Ds->RowCount(), 2);

  asked.answers = {2};
  screen->StornoSve();
  EXPECT_EQ(StoredLines(), "");
  EXPECT_TRUE(screen->Ds->Empty());
  EXPECT_EQ(screen->Iznos(), D("0"));
  EXPECT_EQ(display.shown.back(), "Storno|Racuna");
}

TEST_F(ProdajaTest, AVoidTheDatabaseRefusesLeavesLineAndTotal) {
  Type("922101");
  Type("922103");
  // The trigger makes any delete of an order line fail with an error. The savepoint before it lets
  // the test leave the failed state and drop the trigger without losing the fixture's transaction.
  ASSERT_TRUE(PGEXEC(pg,
                     "savepoint nevaljan;"
                     "create function pg_temp.odbij() returns trigger language plpgsql as "
                     "$$begin raise exception 'zabranjeno'; end$$;"
                     "create trigger odbij before delete on kasa_stav for each row execute function pg_temp.odbij();"));
  const size_t shown = display.shown.size();
  screen->Storno();
  // After the error the screen must still agree with the table: both lines, the total 120.00 +
  // 150.50 = 270.50, nothing new on the display and one error box.
  EXPECT_EQ(screen->Ds->RowCount(), 2);
  EXPECT_EQ(screen->Iznos(), D("270.50"));
  EXPECT_EQ(display.shown.size(), shown);
  EXPECT_EQ(boxes.errors.size(), 1u);
  PGEXEC(pg, "rollback to savepoint nevaljan;");
}

TEST_F(ProdajaTest, StoringTheOrderWritesTheHeaderAndPrintsBothSlips) {
  Type("2*922102");
  Type("922101");
  Type("922102");
  screen->Ds->GoTo(2);
  screen->Storno();  // the order slip shows the gap in the line numbers
  Type("922105");
  // The wrong 999 must reach neither the header, the display nor the slip; all of them have to
  // show 1,550.00.
  screen->SetIznos(D("999"));  // a drifted total is put right from the lines
  screen->Racun();

  // The whole amount goes to pl_ost and nothing to pl_got, and both status fields start as false.
  EXPECT_EQ(didizev::Var2Char(PGGET(pg, "select objekat||vd||broj||' '||dokid||' '||magacin||' '||tip||' '||kasir||"
                                        "' '||reon||' '||sto||' '||iznos||' '||pl_got||' '||pl_ost||' '||stt||' '||"
                                        "stt_fp from kasa_dok where kid='T22';")),
            "922258000001 922258000001 003 S 0701 9922 4 1550.00 0.00 1550.00 false false");
  EXPECT_EQ(screen->Iznos(), D("1550.00"));
  // Storing closes the screen with 1; leaving without an order closes it with 2, and 0 means it is
  // still open.
  EXPECT_EQ(screen->ModalResult(), gui::ModalValue(1L));
  EXPECT_EQ(display.shown.back(), "922-258-000001|Iznos:     1,550.00");

  ASSERT_EQ(slips.size(), 2u);
  const std::string dashes = "------------------------------\r\n";
  // The kitchen slip comes first. Its beginning and end are compared apart because the date and
  // time between them change with each run.
  const std::string& kitchen = slips[0];
  EXPECT_TRUE(kitchen.starts_with("    SPECIFIKACIJA KUHINJE     \r\n"
                                  "        922-258-000001        \r\n" +
                                  dashes))
      << kitchen;
  // The two Ćevapi lines, 2 and 1, are summed to 3.00, and the articles come by name rather than
  // in the order they were entered.
  EXPECT_TRUE(kitchen.ends_with(dashes +
                                " 1.00 X T22 Ajvar             \r\n"
                                " 3.00 X T22 Ćevapi sa lukom   \r\n" +
                                dashes))
      << kitchen;
  const std::string& order = slips[1];
  EXPECT_TRUE(order.starts_with("      P O R U DZ B I N A      \r\n"
                                "        922-258-000001        \r\n"
                                "        Petar Petrović        \r\n" +
                                dashes))
      << order;
  // Line number 2 is missing because numbers are not given out again after a void. An amount line
  // fills the 30 columns exactly: 3 blanks, 6 for the quantity, the "x", 9 for the price, a blank
  // and 10 for the amount.
  EXPECT_TRUE(order.ends_with(dashes +
                              " 1 T22 Ćevapi sa lukom        \r\n"
                              "    2.000x   450.00     900.00\r\n"
                              " 3 T22 Ćevapi sa lukom        \r\n"
                              "    1.000x   450.00     450.00\r\n"
                              " 4 T22 Ajvar                  \r\n"
                              "    1.000x   200.00     200.00\r\n" +
                              dashes +
                              "   IZNOS:             1,550.00\r\n"
                              "\r\n"
                              "          H V A L A           \r\n"))
      << order;
}

TEST_F(ProdajaTest, AnOrderWithoutKitchenArticlesPrintsOnlyTheOrderSlip) {
  Type("922101");
  screen->Racun();
  ASSERT_EQ(slips.size(), 1u);
  // 32 characters are the 30 columns of the heading and its CR LF.
  EXPECT_EQ(slips[0].substr(0, 32), "      P O R U DZ B I N A      \r\n");
}

TEST_F(ProdajaTest, LeavingIsOnlyForAnEmptyOrder) {
  Type("922101");
  screen->Kraj();
  // Still 0: the refused exit must leave the screen open.
  EXPECT_EQ(screen->ModalResult(), gui::ModalValue(0L));
  ASSERT_EQ(asked.boxes.size(), 1u);
  EXPECT_EQ(asked.boxes[0].text, "Započet račun.\r\nIzlaz iz prodaje nije moguć.");

  screen->Storno();
  // With its only line voided the order is empty again, so this writes no header, and the exit
  // after it is allowed.
  screen->Racun();  // nothing is stored without lines
  EXPECT_EQ(PGGET(pg, "select count(*) from kasa_dok where kid='T22';").Number(), D("0"));
  screen->Kraj();
  EXPECT_EQ(screen->ModalResult(), gui::ModalValue(2L));
}


// The expected places fit together: the panel ends at 1296 and the grid starts at 1300, and both
// end at 1132, just above the bottom row at 1136. Changing one anchor therefore usually means
// changing its neighbours here.
TEST_F(ProdajaTest, SizedToTheDesktopTheControlsFollowTheirAnchors) {
  screen->SetPosAndSize({0, 0}, {1600, 1200});
  const auto at = [](const gui::Window& w) {
    return std::vector<double>{w.CurrentPos().x, w.CurrentPos().y, w.CurrentSize().width, w.CurrentSize().height};
  };
  EXPECT_EQ(at(*screen->GrpVreme), (std::vector<double>{16, 1136, 200, 48}));
  EXPECT_EQ(at(*screen->GrpSto), (std::vector<double>{544, 1136, 200, 48}));
  EXPECT_EQ(screen->IcoKeyBoard->CurrentPos().x, 1184);
  EXPECT_EQ(screen->GrpSearch->CurrentPos().x, 1300);
  EXPECT_EQ(at(*screen->Brw), (std::vector<double>{1300, 260, 288, 872}));
  EXPECT_EQ(at(*screen->GrpPanel), (std::vector<double>{4, 260, 1292, 872}));
  EXPECT_EQ(at(*screen->IcoRacun), (std::vector<double>{1304, 204, 48, 48}));
}

TEST_F(ProdajaTest, KeypadKeysGoToTheSearchField) {
  screen->Show();
  gui::SetAppFocus(screen->EdtSearch.get());
  screen->EdtSearch->SetData("12");
  screen->Send("C");
  EXPECT_EQ(screen->EdtSearch->GetData(), "");
  // The "x" key must arrive as "*" and the "+" must leave no trace in the field, so nine keys give
  // eight characters.
  for (const char* key : {"2", "x", "+", "9", "2", "2", "1", "0", "1"}) screen->Send(key);
  // Sent keys may still be waiting as events, so the queue is emptied before the field is read.
  gui::ProcessEvents();
  EXPECT_EQ(screen->EdtSearch->GetData(), "2*922101");
  screen->Send("ENT");
  gui::ProcessEvents();
  EXPECT_EQ(StoredLines(), "T22A 2.000 120.00 240.00 true");
  EXPECT_EQ(screen->EdtSearch->GetData(), "");

  gui::SetAppFocus(screen->IcoRacun.get());  // not an edit field: keys do nothing
  screen->Send("5");
  gui::ProcessEvents();
  EXPECT_EQ(screen->EdtSearch->GetData(), "");
}

// ---- the screen under a finger ----

// No window manager: nothing gives the screen the input focus.
class NoWindowManager : public QObject {
 public:
  // Installed on the application object, the filter sees events before their receivers do.
  NoWindowManager() { qApp->installEventFilter(this); }
  ~NoWindowManager() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    // Returning true swallows the event, so no widget learns that it was focused or its window
    // activated. Touches have to work without either.
    return e->type() == QEvent::FocusIn || e->type() == QEvent::WindowActivate;
  }
};

// A small catalogue: group "Pića", its category "Topla" with two articles.
PanData Catalogue() {
  // All groups, categories and articles exist from the start with empty names, so the few real
  // ones can be filled in by index. These indexes count from 0, while the panel's buttons count
  // from 1: data[0] is shown on BtnHdr(1).
  PanData data(kPanGroups, PanGroup{"", std::vector<PanCategory>(kPanCategories,
                                                                  PanCategory{"", std::vector<PanArticle>(kPanArticles)})});
  data[0].name = "Pića";
  data[0].categories[0].name = "Topla";
  data[0].categories[0].articles[0] = {"922101", "T22 Kafa"};
  data[0].categories[0].articles[1] = {"922103", "T22 Sok"};
  return data;
}

TEST_F(ProdajaTest, ThePanelIsThereWhenTheScreenOpensAndEveryQuickTouchAddsALine) {
  screen->GrpPanel->Data = Catalogue();
  screen->GrpPanel->HdrSet();
  NoWindowManager kiosk;
  bool panelShown = false;
  // ShowModal does not return until a result is set, so the touches are queued beforehand and run
  // inside its event loop.
  QTimer::singleShot(0, [&] {
    panelShown = screen->GrpPanel->IsVisible();
    gui::test::Finger finger;
    finger.Tap(screen->GrpPanel->BtnHdr(1));
    finger.Tap(screen->GrpPanel->BtnGrp(1, 1));
    // Four touches 250 ms apart on one article.
    for (int n = 0; n < 4; ++n) finger.Tap(screen->GrpPanel->BtnArt(1, 1), std::nullopt, 220);
    gui::ProcessEvents();
    // Ends the modal loop; without it the test would hang in ShowModal.
    screen->SetModalResult(2L);
  });
  screen->ShowModal();
  EXPECT_TRUE(panelShown);
  // Four lines of quantity 1, not one line of 4: quick touches must neither be lost as double
  // clicks nor be merged.
  EXPECT_EQ(StoredLines(),
            "T22A 1.000 120.00 120.00 true, T22A 1.000 120.00 120.00 true, T22A 1.000 120.00 120.00 true, "
            "T22A 1.000 120.00 120.00 true");
}

// How well a caption stands out, from two pictures of its button: without
// and with the caption. A row the caption changed reads when one of its
// changed pixels differs from a neighbour by the readable contrast. The
// share of such rows in percent; 0 when the caption took fewer than 5 rows
// (it is not there to read).
int ReadableCaptionRows(const QImage& bare, const QImage& drawn) {
  const auto rgb = [](QRgb c) { return gui::Rgb{qRed(c), qGreen(c), qBlue(c)}; };
  int rows = 0, reading = 0;
  // The outermost pixels are left out so that each one looked at has four neighbours. Both
  // pictures must be of the same size.
  for (int y = 1; y + 1 < drawn.height(); ++y) {
    bool changed = false, reads = false;
    for (int x = 1; x + 1 < drawn.width(); ++x) {
      if (drawn.pixel(x, y) == bare.pixel(x, y)) continue;
      changed = true;
      const gui::Rgb c = rgb(drawn.pixel(x, y));
      for (const QPoint n : {QPoint(x - 1, y), QPoint(x + 1, y), QPoint(x, y - 1), QPoint(x, y + 1)})
        reads = reads || gui::ContrastRatio(c, rgb(drawn.pixel(n))) >= gui::kReadableContrast;
    }
    rows += changed;
    reading += reads;
  }
  // With 12 changed rows of which 10 read, the result is 1000 / 12 = 83; with 4 changed rows it is
  // 0, however clear they are.
  return rows < 5 ? 0 : reading * 100 / rows;
}

// The share of readable rows of a button's caption (see above).
int CaptionReads(PanButton& b) {
  // A copy, since the next line empties the button's own caption and the text is needed again for
  // the second picture.
  const std::string caption = b.Caption;
  b.SetCaption("");
  const QImage bare = b.Widget()->grab().toImage();
  b.SetCaption(caption);
  return ReadableCaptionRows(bare, b.Widget()->grab().toImage());
}

TEST_F(ProdajaTest, PanelCaptionsAreDrawnReadableInBothLooks) {
  screen->GrpPanel->Data = Catalogue();
  screen->GrpPanel->HdrSet();
  screen->Show();
  screen->GrpPanel->Show();
  TProdajaPan& pan = *screen->GrpPanel;
  // Both looks are measured on the same buttons. The category is measured twice, before and after
  // it is chosen, because the choice may change its colours.
  for (const bool gradient : {false, true}) {
    SysApp().Set("Gradient", gradient);
    const std::string look = gradient ? " with gradients" : " flat";
    pan.HdrClick(pan.BtnHdr(1), "11");
    EXPECT_GE(CaptionReads(pan.BtnGrp(1, 1)), 80) << "a category" << look;
    // Choosing the category is what puts its articles on the buttons measured next.
    pan.GrpClick(pan.BtnGrp(1, 1), "11", "11");
    // The chosen group and category, and articles.
    for (PanButton* b : {&pan.BtnHdr(1), &pan.BtnGrp(1, 1), &pan.BtnArt(1, 1), &pan.BtnArt(1, 2)})
      EXPECT_GE(CaptionReads(*b), 80) << b->Caption << look;
  }
  // The setting is a shared record, so the flat look is put back for whatever runs after this.
  SysApp().Set("Gradient", false);
}

// The command icons: each a picture of its own (not blank, no two alike)
// with a tool tip naming its command.
TEST_F(ProdajaTest, CommandIconsArePicturesWithTheirCommandsAsToolTips) {
  screen->Show();
  std::set<QByteArray> seen;
  for (vistel::TIcon* icon : {screen->IcoKeyBoard.get(), screen->IcoExit.get(), screen->IcoSearch.get(),
                              screen->IcoRacun.get(), screen->IcoInkr.get(), screen->IcoDekr.get(),
                              screen->IcoDel.get(), screen->IcoDelAll.get()}) {
    // One fixed pixel format makes the raw bytes comparable between icons.
    const QImage shot = icon->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    int inked = 0;
    // The corner pixel is taken as the background, and whatever differs from it counts as drawn.
    const QRgb background = shot.pixel(0, 0);
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        colours.insert(shot.pixel(x, y));
        inked += shot.pixel(x, y) != background;
      }
    EXPECT_GE(colours.size(), 3u) << icon->ToolTipText();
    // At least a third of the icon's area must be drawn; for 48 x 48 pixels that is 768 of 2304.
    EXPECT_GE(inked * 3, shot.width() * shot.height()) << icon->ToolTipText();
    EXPECT_FALSE(icon->ToolTipText().empty());
    // The set refuses bytes it already holds, so a picture identical to an earlier icon's fails
    // here.
    EXPECT_TRUE(seen.insert(QByteArray(reinterpret_cast<const char*>(shot.constBits()), shot.sizeInBytes())).second)
        << icon->ToolTipText() << " looks like another icon";
  }
}

}  // namespace
}  // namespace brimvel

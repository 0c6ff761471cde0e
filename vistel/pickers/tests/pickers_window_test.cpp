// The pickers on screen (offscreen platform): the pick-a-row dialog over a
// real query, the edit form collecting its rows, the date picker's modes and
// the spin-button entries' keys.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "didizev/registry.h"
#include "didizev/regstore.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/edit.h"
#include "platform/gui/font.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/finger.h"
#include "sqlgate/statements.h"
#include "vistel/grids/tests/grid_fixture.h"
#include "vistel/fields/tdslistbox.h"
#include "vistel/pickers/spinentry.h"
#include "vistel/pickers/tbrwselect.h"
#include "vistel/pickers/tdatepicker.h"
#include "vistel/pickers/tdlgedt.h"

namespace vistel {
namespace {

using didizev::Date;
using didizev::Value;

// The registry key under which pick-list sizes are stored; the tests read and write the entry
// "ArtSearch" in it.
const char* kKey = "HKEY_CURRENT_USER\\Software\\QDX\\Tarsilon\\Forms\\pSelect";

Date Ymd(int y, int m, int d) { return Date::FromYmd(y, m, d).value(); }

// Runs `step` once the next modal window is up.
void WhenModal(std::function<void(QWidget*)> step) {
  // Must be called before the modal call, which does not return until the dialog closes; the timer
  // fires inside the dialog's own event loop. It polls every 10 ms and ignores ticks until a modal
  // window is active.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step)] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // Stopped before the step runs, since a step that processes events could otherwise be
      // entered a second time.
      timer->stop();
      // Deletion is deferred because the timer's connection owns this lambda and the step in it,
      // and both are still in use.
      timer->deleteLater();
      step(modal);
    }
  });
  timer->start(10);
}

// Gives each test a registry file of its own in a temporary directory, so a size stored by one
// test cannot change the width seen in another.
class PickersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::GridApp();
    didizev::SetDateFormat("dd.mm.yyyy");
    ASSERT_TRUE(dir.isValid());
    didizev::SetDefaultRegistryStore(
        std::make_shared<didizev::FileRegistryStore>(dir.filePath("registry.json").toStdString()));
    ASSERT_TRUE(form.Create());
    // The cargo names the registry entry under which PSELECT stores the size for this anchor.
    anchor.Cargo = std::string("ArtSearch");
    ASSERT_TRUE(anchor.Create());
  }
  // The store is let go here, while the directory holding its file still exists: dir is a member
  // and is removed only after TearDown.
  void TearDown() override { didizev::SetDefaultRegistryStore(nullptr); }

  QTemporaryDir dir;
  // Declared before anchor, which needs its drawing area, and so destroyed after it.
  gui::Dialog form{nullptr, nullptr, {100, 300}, {400, 300}, {}, true};
  gui::Sle anchor{form.drawingArea(), nullptr, {10, 200}, {244, 20}};
};

// Adds a database connection and a result of three rows with a text code, a text name, a price and
// a number, so the tests can tell which row was picked and that the types are kept.
class PickRowTest : public PickersTest {
 protected:
  void SetUp() override {
    PickersTest::SetUp();
    ASSERT_TRUE(db.ok());
    result = sqlgate::PGUSE(nullptr,
                            "select * from (values ('aaaa', 'prvi artikal', 1.50::numeric, 1), "
                            "('bbbb', 'drugi artikal', 22.00::numeric, 2), ('cccc', 'treci', 3.25::numeric, 3)) "
                            "as t(sifra, naziv, cena, id);");
    ASSERT_TRUE(result && result->rows() == 3);
  }
  void TearDown() override {
    // Closed before the members go, while the connection in db is still there.
    sqlgate::PGCLOSE(result);
    PickersTest::TearDown();
  }
  testing::Connected db;
  sqlgate::ResultRef result;
};

// Picks by keyboard: the list opens on the first row, so one Down and Enter give 'bbbb'.
// Afterwards the record must hold Ok and the row's fields under their column names, and the
// registry must hold the new size.
TEST_F(PickRowTest, EnterPicksTheSecondRowAndTheSizeIsStored) {
  QString headings;
  gui::Size shown;
  WhenModal([&](QWidget* modal) {
    auto* view = modal->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    for (int c = 0; c < view->model()->columnCount(); ++c)
      headings += view->model()->headerData(c, Qt::Horizontal).toString() + " ";
    // This is the window's inner size; the frame adds 8 pixels, which is why 8 comes off the
    // estimate below and is added to the width expected in the registry.
    shown = {static_cast<double>(modal->width()), static_cast<double>(modal->height())};
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
  });
  // Three entries for four columns: the last column has no look of its own and must still come
  // back in the record.
  const auto rec = PSELECT(&form, &anchor, result, 10, 0, Value::MakeArray({Value(4), Value(20), Value("999.99")}));
  EXPECT_EQ(headings, "sifra naziv cena id ");
  // Not the estimate of 10 x (4 + 12) for the first row's two texts: wide
  // enough for every column.
  EXPECT_GT(shown.width, 160 - 8);  // the frame less its two borders
  EXPECT_EQ(rec->Get("Ok"), Value(true));
  EXPECT_EQ(rec->Get("sifra"), Value("bbbb"));
  EXPECT_EQ(rec->Get("naziv"), Value("drugi artikal"));
  EXPECT_EQ(rec->Get("cena"), Value(22));
  EXPECT_EQ(rec->Get("id"), Value(2));
  // Tuples count from 0, so the second row is 1.
  EXPECT_EQ(result->curTuple(), 1);  // the result stays on the picked row
  EXPECT_EQ(didizev::REGREADENTRY(kKey, "ArtSearch").Text(),
            "{" + std::to_string(static_cast<int>(shown.width) + 8) + ", 208}");
  // The size went under the anchor's name only; the key's unnamed entry stays empty.
  EXPECT_EQ(didizev::REGREADENTRY(kKey, "").Text(), "");
}

// The order screen's article search: 244 wide given, seven columns. Codes
// show whole and every column, the price included, is in view.
TEST_F(PickersTest, TheArticleSearchShowsWholeCodesAndThePrice) {
  testing::Connected db;
  ASSERT_TRUE(db.ok());
  auto found = sqlgate::PGUSE(nullptr,
                              "select * from (values ('000123', 'Espresso kafa sa mlekom', 'kom', 120.00::numeric, "
                              "1, '2', '20'), ('000124', 'Čaj', 'kom', 95.50::numeric, 2, '2', '20')) "
                              "as t(sifra, naziv, jm, cena, id, tarifa, stopa);");
  ASSERT_TRUE(found && found->rows() == 2);
  int columns = 0, viewport = 0, codeColumn = 0, codeText = 0;
  WhenModal([&](QWidget* modal) {
    auto* view = modal->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    // Measured inside the step and kept in locals, because PSELECT closes the dialog before it
    // returns and the checks come after that.
    columns = view->horizontalHeader()->length();
    viewport = view->viewport()->width();
    codeColumn = view->columnWidth(0);
    codeText = view->fontMetrics().horizontalAdvance("000123");
    QTest::keyClick(view, Qt::Key_Escape);
  });
  PSELECT(&form, &anchor, found, 10, 244,
          Value::MakeArray({Value(6), Value(30), Value(3), Value("999,999.99"), Value(6), Value("9"), Value("99")}));
  sqlgate::PGCLOSE(found);
  EXPECT_GE(codeColumn, codeText + 6);  // the cell's margins on both sides
  // No wider than the visible part, so the last columns need no sideways scrolling.
  EXPECT_LE(columns, viewport);
}

// The search's pick list on a touch screen: rows a finger can hit, the first
// tap on a row says that a second one picks it, and a double tap picks it.
TEST_F(PickRowTest, RowsAreTallEnoughForAFingerAndADoubleTapPicks) {
  std::vector<int> heights;
  std::string hint;
  WhenModal([&](QWidget* modal) {
    auto* view = modal->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    for (int r = 0; r < view->model()->rowCount(); ++r) heights.push_back(view->rowHeight(r));
    // The third row is used so that a pick of the row the list opens on could not pass for a hit.
    const QRect third = view->visualRect(view->model()->index(2, 0));
    // Without a cell to tap the dialog would stay open and PSELECT would never return, so Esc ends
    // it and the checks below fail instead.
    if (!third.isValid()) return QTest::keyClick(view, Qt::Key_Escape);
    gui::test::Finger finger;
    finger.Tap(view->viewport(), third.center());
    // Read between the taps, as the second one is expected to close the dialog.
    hint = static_cast<gui::Dialog*>(gui::Window::Of(modal))->Hint();
    finger.Tap(view->viewport(), third.center(), 150);
    // Lets queued events run first, so that a dialog still visible after this really did miss the
    // double tap.
    QApplication::processEvents();
    if (modal->isVisible()) QTest::keyClick(view, Qt::Key_Escape);  // the double tap was lost
  });
  const auto rec = PSELECT(&form, &anchor, result, 10, 0);
  ASSERT_EQ(heights.size(), 3u);
  for (int h : heights) EXPECT_GE(h, gui::kTouchRowHeight);
  EXPECT_EQ(hint, gui::kTapAgainHint);
  EXPECT_EQ(rec->Get("Ok"), Value(true));
  EXPECT_EQ(rec->Get("sifra"), Value("cccc"));
}

// No Esc on a till: the strip below the list has a close box that picks
// nothing, and it lies over none of the list.
TEST_F(PickRowTest, ATapOnTheCloseBoxBelowTheListPicksNothing) {
  bool apart = false;
  WhenModal([&](QWidget* modal) {
    auto* dialog = static_cast<gui::Dialog*>(gui::Window::Of(modal));
    QWidget* close = dialog->CloseBox();
    // With no close box the list is left by Esc so the test can end; apart then stays false and
    // fails the check.
    if (!close) return QTest::keyClick(modal->findChild<QTableView*>(), Qt::Key_Escape);
    // The box is mapped to the dialog's coordinates, since its own geometry is relative to its
    // parent and could not be compared with the list's area.
    const QRect box(close->mapTo(modal, QPoint(0, 0)), close->size());
    apart = !box.intersects(dialog->drawingArea()->Widget()->geometry());
    gui::test::Finger().Tap(close);
  });
  const auto rec = PSELECT(&form, &anchor, result, 10, 0);
  EXPECT_TRUE(apart);
  EXPECT_EQ(rec->Get("Ok"), Value(false));
}

TEST_F(PickRowTest, EscPicksNothingAndTheStoredSizeIsUsed) {
  // Wider than the columns need: the stored size stands.
  ASSERT_TRUE(didizev::REGWRITEENTRY(kKey, "ArtSearch", Value("{600, 208}")));
  double width = 0;
  WhenModal([&](QWidget* modal) {
    width = modal->width();
    QTest::keyClick(modal->findChild<QTableView*>(), Qt::Key_Escape);
  });
  // Both a stored 600 and a given 244 are offered, and the stored width wins. The window measures
  // 592 inside, the 600 being the outer width.
  const auto rec = PSELECT(&form, &anchor, result, 10, 244);
  EXPECT_EQ(width, 600 - 8);
  EXPECT_EQ(rec->Get("Ok"), Value(false));
  EXPECT_EQ(rec->GetData().AsArray()->size(), 1u);  // Ok alone
  // The entry is the same as before the cancelled run.
  EXPECT_EQ(didizev::REGREADENTRY(kKey, "ArtSearch").Text(), "{600, 208}");
}

// An empty result ends before any window opens, so no WhenModal step is needed. The answerer
// records the message box in place of a user, and no size is stored.
TEST_F(PickRowTest, NoRowsShowsTheNoticeWithoutADialog) {
  const auto empty = sqlgate::PGUSE(nullptr, "select 1 as a where false;");
  gui::ScriptedAnswerer answers;
  const auto rec = PSELECT(&form, &anchor, empty, 10, 0);
  sqlgate::PGCLOSE(empty);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Nema rezultata pretrage !");
  EXPECT_EQ(rec->Get("Ok"), Value(false));
  EXPECT_EQ(didizev::REGREADENTRY(kKey, "ArtSearch").Text(), "");
}

// Takes a query through the whole form: the statement with its named value, the preselected key,
// the width, the pick and the key in Result.
TEST_F(PickRowTest, EditFormQueryRowPicksAKey) {
  // The caller's template with a named value; the form's list takes both.
  auto outlets = didizev::TQuery::New();
  outlets->Query =
      "select naziv, sifra from (values ('Magacin', 1), ('Restoran glavni', 2), ('Bar', 3)) v(naziv, sifra) "
      "where sifra <> $IZUZET order by sifra";
  // Leaves out 'Bar', whose key is 3, so two of the three rows are expected. If the named value
  // did not reach the list, the filter could not work.
  outlets->Set("IZUZET", Value(3));
  TDlgEdt dlg(nullptr, &form);
  dlg.AddCtrl("Objekat", Value(2), Value(outlets));
  outlets->Query = "select from nowhere_at_all";  // the caller's object is not kept
  ASSERT_TRUE(dlg.Create());
  auto* list = dynamic_cast<TDsListBox*>(dlg.Item(1));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ItemCount(), 2);
  EXPECT_EQ(list->GetItem(2), "Restoran glavni");
  EXPECT_EQ(list->Item, 2);  // the initial value is preselected
  // As wide as its longest text, 180 below its row so the closed box sits on it.
  const double cw = gui::Font(list->FontCompoundName()).Width();
  // The longest text, "Restoran glavni", has 15 characters; the 24 more are what the layout adds
  // to a list's width.
  EXPECT_EQ(list->CurrentSize().width, 15 * cw + 24);
  EXPECT_EQ(list->CurrentPos().y, dlg.Items[0].label->CurrentPos().y - 180);

  WhenModal([&](QWidget*) {
    auto* box = qobject_cast<QComboBox*>(list->Widget());
    // Setting the index in code does not make Qt emit activated, the signal of a user's choice, so
    // the next line emits it by hand.
    box->setCurrentIndex(0);
    emit box->activated(0);
    // Calls the button's block directly, which runs the same checks as a press and ends the modal
    // loop.
    dlg.BtnOk->Activate();
  });
  ASSERT_TRUE(dlg.ShowModal());
  // Result takes the key of the first row, 1, and not its text.
  EXPECT_EQ(dlg.Result->Get("Objekat"), Value(1));
  dlg.Destroy();
}

// The date form of the reports: "Odustani" whole inside the form with the
// fonts this system has.
TEST_F(PickersTest, EditFormShowsItsButtonsWhole) {
  TDlgEdt dlg(nullptr, &form);
  dlg.AddCtrl("Od", Value(Ymd(2026, 12, 1)));
  dlg.AddCtrl("Do", Value(Ymd(2026, 12, 31)));
  ASSERT_TRUE(dlg.Create());
  const QWidget* area = dlg.drawingArea()->Widget();
  for (const gui::PushButton* b : {dlg.BtnOk.get(), dlg.BtnOdustani.get()}) {
    const QRect r = b->Widget()->geometry();
    EXPECT_GE(r.left(), 0) << b->Caption();
    // QRect::right() is left + width - 1, so the last pixel inside the area is width - 1.
    EXPECT_LE(r.right(), area->width() - 1) << b->Caption();
  }
  dlg.Destroy();
}

// One row of each kind without a query. The step changes four of them through their Qt widgets, as
// a user would, and leaves the list alone to show that its preselected value comes back too.
TEST_F(PickersTest, EditFormCollectsEveryRow) {
  TDlgEdt dlg(nullptr, &form);
  dlg.Title = "Podaci";
  // The three letters and five spaces make 8 characters, which becomes the field's length and the
  // length of the text returned.
  dlg.AddCtrl("Naziv", Value("abc     "));
  dlg.AddCtrl("Iznos", Value(10), {}, std::string("Iznos"), {}, "9,999.99");
  dlg.AddCtrl("Datum", Value(Ymd(2026, 12, 1)));
  dlg.AddCtrl("Placeno", Value(false));
  dlg.AddCtrl("Objekat", Value(2), Value::MakeArray({Value::MakeArray({Value("Prvi"), Value(1)}),
                                                      Value::MakeArray({Value("Drugi"), Value(2)})}));
  ASSERT_TRUE(dlg.Create());
  // Create lays the form out hidden; it appears only with ShowModal.
  EXPECT_FALSE(dlg.IsVisible());
  EXPECT_EQ(dlg.Items[0].label->CaptionText(), "Naziv");
  EXPECT_EQ(dlg.Item(1)->ToolTipText(), "Naziv");
  // Five rows were added, so 6 is out of range.
  EXPECT_EQ(dlg.Item(6), nullptr);

  WhenModal([&](QWidget*) {
    // The number 10 is shown through the picture "9,999.99", with two decimals and padding on the
    // left that trimmed() removes.
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.Item(2)->Widget())->text().trimmed(), "10.00");
    qobject_cast<QLineEdit*>(dlg.Item(1)->Widget())->setText("  xy");
    qobject_cast<QLineEdit*>(dlg.Item(2)->Widget())->setText("1234.5");
    qobject_cast<QDateTimeEdit*>(dlg.Item(3)->Widget())->setDate(QDate(2026, 12, 24));
    QTest::mouseClick(qobject_cast<QCheckBox*>(dlg.Item(4)->Widget()), Qt::LeftButton);
    dlg.BtnOk->Activate();
  });
  ASSERT_TRUE(dlg.ShowModal());
  EXPECT_EQ(dlg.Result->Get("Naziv"), Value("xy      "));  // trimmed, padded to 8
  EXPECT_EQ(dlg.Result->Get("Iznos"), Value(didizev::Decimal::Parse("1234.5").value()));
  EXPECT_EQ(dlg.Result->Get("Datum"), Value(Ymd(2026, 12, 24)));
  EXPECT_EQ(dlg.Result->Get("Placeno"), Value(true));
  EXPECT_EQ(dlg.Result->Get("Objekat"), Value(2));

  // A cancelled second run leaves the first run's values.
  WhenModal([&](QWidget*) { dlg.BtnOdustani->Activate(); });
  // Row 7 does not exist, so the focus starts in row 1; the form must still run and return false
  // on "Odustani".
  EXPECT_FALSE(dlg.ShowModal(7));
  EXPECT_EQ(dlg.Result->Get("Naziv"), Value("xy      "));
  dlg.Destroy();
}

// The first block refuses 0, the second refuses any value but belongs to a date row. The form must
// stay open because of the first and close despite the second.
TEST_F(PickersTest, EditFormRefusesOkWhileAValidBlockFails) {
  TDlgEdt dlg(nullptr, &form);
  // The block compares with 0, so the initial value fails at once, without any typing.
  dlg.AddCtrl("Kolicina", Value(0), {}, std::string("Kol"), {}, {}, {},
              [](const Value& v, gui::Window&) { return v.Number() > didizev::Decimal(0); });
  dlg.AddCtrl("Datum", Value(Ymd(2026, 1, 2)), {}, std::string("Od"), std::string("Startni datum"), {}, {},
              [](const Value&, gui::Window&) { return false; });
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(dlg.Items[0].label->CaptionText(), "Kol *");
  EXPECT_EQ(dlg.Items[1].label->CaptionText(), "Od *");  // marked, though a picker never runs it
  EXPECT_EQ(dlg.Item(1)->ToolTipText(), "Kol");
  EXPECT_EQ(dlg.Item(2)->ToolTipText(), "Startni datum");
  bool stillOpen = false;
  WhenModal([&](QWidget*) {
    dlg.BtnOk->Activate();
    // Noted while the form is running, since after ShowModal the result is set either way.
    stillOpen = !gui::IsSet(dlg.ModalResult());
    qobject_cast<QLineEdit*>(dlg.Item(1)->Widget())->setText("3");
    // With 3 in the first row FailingRow finds nothing, so this second "Ok" ends the form.
    dlg.BtnOk->Activate();
  });
  // Starts in row 2, so the refused "Ok" has to act from outside the failing row.
  EXPECT_TRUE(dlg.ShowModal(2));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(dlg.Result->Get("Kolicina"), Value(3));
  dlg.Destroy();
}

TEST_F(PickersTest, DatePickerModes) {
  TDatePicker date(form.drawingArea(), nullptr, {10, 10}, {100, 20});
  TDatePicker time(form.drawingArea(), nullptr, {10, 40}, {100, 20});
  TDatePicker both(form.drawingArea(), nullptr, {10, 70}, {160, 20});
  TDatePicker upper(form.drawingArea(), nullptr, {10, 100}, {100, 20});
  // Set before Create, and then checked through the display format and the popup that Create
  // leaves behind.
  time.Type = "time";
  both.Type = "datetime";
  upper.Type = "DATE";
  for (TDatePicker* p : {&date, &time, &both, &upper}) ASSERT_TRUE(p->Create());

  EXPECT_EQ(date.Edit()->displayFormat(), "dd.MM.yyyy");
  // The field shows dots between hours, minutes and seconds, yet SetData and GetData work with
  // colons.
  EXPECT_EQ(time.Edit()->displayFormat(), "HH.mm.ss");
  EXPECT_EQ(both.Edit()->displayFormat(), "dd.MM.yyyy HH.mm.ss");
  EXPECT_FALSE(time.Edit()->calendarPopup());
  EXPECT_TRUE(date.Edit()->calendarPopup());

  date.SetData(Ymd(2024, 2, 29));
  EXPECT_EQ(date.GetData(), Value(Ymd(2024, 2, 29)));
  EXPECT_EQ(date.GetHour() + date.GetMinute() + date.GetSecond(), 0);
  // Without an argument the picker goes to the current day and does not become empty.
  date.SetData();
  EXPECT_EQ(date.GetData(), Value(Date::Today()));

  time.SetData(Value("23:59:59"));
  EXPECT_EQ(time.Edit()->text(), "23.59.59");
  EXPECT_EQ(time.GetData(), Value("23:59:59"));
  // Missing seconds become 0 and single digits are padded on the way back.
  time.SetData(Value("7:5"));
  EXPECT_EQ(time.GetData(), Value("07:05:00"));

  both.SetData(Value("07.03.2026 09:05:00"));
  EXPECT_EQ(both.GetData(), Value("07.03.2026 09:05:00"));
  // The type is matched by case here: with "DATE" the picker is created but gives no value.
  EXPECT_TRUE(upper.GetData().IsNil());

  // Filling the picker does not set Valid; calling IsValid does.
  EXPECT_FALSE(date.Valid);
  EXPECT_TRUE(date.IsValid());
  EXPECT_TRUE(date.Valid);

  // Enter moves on to the next field as Tab does.
  form.Show();
  // Keyboard focus belongs to the active window, so the form is activated before any focus is set
  // or read.
  QApplication::setActiveWindow(form.Widget());
  gui::SetAppFocus(&date);
  QTest::keyClick(date.Edit(), Qt::Key_Return);
  // Called without an argument, SetAppFocus returns the window that has the focus; time was
  // created right after date.
  EXPECT_EQ(gui::SetAppFocus(), &time);
}

// Follows one entry through a refused date, an accepted one, an emptied one and a short year. What
// tells the first from the third is Valid: both give an empty date, but only the impossible day is
// an error.
TEST_F(PickersTest, SpinDateEnterCommitsOnlyRealDays) {
  TDate entry(form.drawingArea(), nullptr, {10, 10});
  gui::Static after(form.drawingArea(), nullptr, {10, 60}, {100, 20});
  ASSERT_TRUE(entry.Create());
  EXPECT_EQ(entry.ParentDialog, &form);
  EXPECT_EQ(entry.Day().GetData() + entry.Month().GetData() + entry.Year().GetData(), 0);
  int focusOuts = 0;
  entry.OnFocusOut = [&](SpinEntry&, gui::Window* dlg) {
    EXPECT_EQ(dlg, &form);
    ++focusOuts;
  };
  form.Show();
  QApplication::setActiveWindow(form.Widget());

  // 29 February is missing in 2023, so each number is within its field's limits and only the whole
  // date is wrong.
  entry.Day().SetData(29), entry.Month().SetData(2), entry.Year().SetData(2023);
  gui::SetAppFocus(&entry.Year());
  QTest::keyClick(entry.Year().Widget(), Qt::Key_Return);
  // Events still waiting are run before the focus and the counter are read.
  gui::ProcessEvents();
  // On a refused date the focus returns to the first field and the OnFocusOut block is not called.
  EXPECT_EQ(gui::SetAppFocus(), &entry.Day());
  EXPECT_EQ(focusOuts, 0);
  EXPECT_EQ(entry.GetData(), Value(Date()));
  EXPECT_FALSE(entry.Valid);
  EXPECT_EQ(entry.Day().GetData(), 29);  // the typed digits stay

  entry.Year().SetData(2024);
  // Pressed in the middle field this time: Enter commits the whole entry from there too, not just
  // from the last field.
  QTest::keyClick(entry.Month().Widget(), Qt::Key_Return);
  gui::ProcessEvents();
  EXPECT_EQ(focusOuts, 1);
  EXPECT_EQ(entry.GetData(), Value(Ymd(2024, 2, 29)));
  EXPECT_TRUE(entry.Valid);

  // A field at 0 reads as no date and clears the others.
  entry.Month().SetData(0);
  EXPECT_EQ(entry.GetData(), Value(Date()));
  // No date at all is acceptable, unlike the day that does not exist above.
  EXPECT_TRUE(entry.Valid);
  EXPECT_EQ(entry.Day().GetData() + entry.Year().GetData(), 0);

  // A two-digit year is read through the epoch, not as year 0024.
  entry.Day().SetData(1), entry.Month().SetData(3), entry.Year().SetData(24);
  EXPECT_EQ(entry.GetData(), Value(Ymd(2024, 3, 1)));

  // Separator keys move on, from the last field back to the first.
  gui::SetAppFocus(&entry.Day());
  QTest::keyClick(entry.Day().Widget(), '.');
  EXPECT_EQ(gui::SetAppFocus(), &entry.Month());
  QTest::keyClick(entry.Month().Widget(), '/');
  EXPECT_EQ(gui::SetAppFocus(), &entry.Year());
  QTest::keyClick(entry.Year().Widget(), ',');
  EXPECT_EQ(gui::SetAppFocus(), &entry.Day());

  // The entry keeps a least width of 100 and a height of 20: 60 x 30 becomes 100 x 20, while a
  // width of 150 stands.
  entry.SetSize({60, 30});
  EXPECT_EQ(entry.CurrentSize().width, 100);
  EXPECT_EQ(entry.CurrentSize().height, 20);
  entry.SetSize({150, 20});
  EXPECT_EQ(entry.CurrentSize().width, 150);
}

TEST_F(PickersTest, SpinTimeAndPeriodTexts) {
  TTime time(form.drawingArea(), nullptr, {10, 10});
  TDateMinuli period(form.drawingArea(), nullptr, {10, 40});
  ASSERT_TRUE(time.Create());
  ASSERT_TRUE(period.Create());
  // A new period reads as zeros in all three parts, not as nil.
  EXPECT_EQ(period.GetData(), Value("000000"));
  EXPECT_EQ(time.Sek().Max(), 59);
  EXPECT_EQ(period.Year().Max(), 60);

  time.SetData(Value("07:05:09"));
  EXPECT_EQ(time.Sat().GetData(), 7);
  EXPECT_EQ(time.Min().GetData(), 5);
  EXPECT_EQ(time.Sek().GetData(), 9);
  EXPECT_EQ(time.GetData(), Value("07:05:09"));
  time.SetData(Value("7:5"));
  EXPECT_EQ(time.GetData(), Value("07:05:00"));

  // The text runs years, months, days, so "051203" puts 5 in Year, 12 in Month and 3 in Day, the
  // reverse of the fields' order on a date.
  period.SetData(Value("051203"));
  EXPECT_EQ(period.Day().GetData(), 3);
  EXPECT_EQ(period.Month().GetData(), 12);
  EXPECT_EQ(period.Year().GetData(), 5);
  EXPECT_EQ(period.GetData(), Value("051203"));

  form.Show();
  QApplication::setActiveWindow(form.Widget());
  gui::SetAppFocus(&time.Sat());
  QTest::keyClick(time.Sat().Widget(), ':');
  EXPECT_EQ(gui::SetAppFocus(), &time.Min());
}

// Clicks the up (+1) or down (-1) arrow of an entry's spin group.
void ClickArrow(SpinEntry& entry, int delta) {
  // Goes by the arrow's direction, as the entry's tool buttons are found without names. QTest
  // clicks the middle of the button.
  for (auto* b : entry.Widget()->findChildren<QToolButton*>())
    if (b->arrowType() == (delta > 0 ? Qt::UpArrow : Qt::DownArrow)) QTest::mouseClick(b, Qt::LeftButton);
}

// Checks which field an arrow steps, that the limits hold, and that the click moves neither the
// focus nor the other two fields. The keyboard arrows must give the same numbers.
TEST_F(PickersTest, SpinArrowsStepTheFocusedField) {
  gui::Sle other(form.drawingArea(), nullptr, {200, 10}, {60, 20});
  TDate date(form.drawingArea(), nullptr, {10, 10});
  TTime time(form.drawingArea(), nullptr, {10, 40});
  ASSERT_TRUE(other.Create() && date.Create() && time.Create());
  form.Show();
  QApplication::setActiveWindow(form.Widget());
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(qobject_cast<QAbstractSpinBox*>(date.Field(n).Widget())->buttonSymbols(), QAbstractSpinBox::NoButtons);

  struct Case {
    SpinEntry* entry;
    int field;  // 0: the focus is outside the entry
    long start;
    int delta;
    long want;
  };
  const Case cases[] = {
      {&date, 1, 30, +1, 31}, {&date, 1, 31, +1, 31},  // the upper limit holds, no wrap
      {&date, 2, 12, -1, 11}, {&date, 2, 0, -1, 0},    // so does the lower one
      {&date, 3, 2099, +1, 2100}, {&date, 0, 2024, -1, 2023},  // outside the entry: the third field
      {&time, 1, 23, +1, 23}, {&time, 2, 0, +1, 1},    {&time, 3, 59, -1, 58},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry->ClassName() + " field " + std::to_string(c.field) + " from " + std::to_string(c.start));
    // Field 0 stands for a focus outside the entry, where the arrows fall to the third field: the
    // year 2024 with a down click gives 2023.
    const int stepped = c.field ? c.field : 3;
    // The other two fields get 5, a value away from their limits, so a step in the wrong field
    // would show in either direction.
    for (int n = 1; n <= 3; ++n) c.entry->Field(n).SetData(n == stepped ? c.start : 5);
    gui::Window* focus = c.field ? static_cast<gui::Window*>(&c.entry->Field(c.field)) : &other;
    gui::SetAppFocus(focus);
    ClickArrow(*c.entry, c.delta);
    EXPECT_EQ(c.entry->Field(stepped).GetData(), c.want);
    EXPECT_EQ(gui::SetAppFocus(), focus);  // the arrows take no focus
    for (int n = 1; n <= 3; ++n) {
      if (n == stepped) continue;
      EXPECT_EQ(c.entry->Field(n).GetData(), 5);
    }
    // The Up and Down keys step the focused field alike.
    if (c.field) {
      // The click has already changed the field, so it is put back to its start before the key is
      // tried.
      c.entry->Field(stepped).SetData(c.start);
      QTest::keyClick(c.entry->Field(stepped).Widget(), c.delta > 0 ? Qt::Key_Up : Qt::Key_Down);
      EXPECT_EQ(c.entry->Field(stepped).GetData(), c.want);
    }
  }
}

// The entry never keeps the focus itself. With Focus true it hands it to its first field; with
// Focus false it sends it to the stop before the entry and sets the flag back to true, so this
// happens once.
TEST_F(PickersTest, SpinEntryPassesItsOwnFocusOn) {
  gui::Sle before(form.drawingArea(), nullptr, {200, 10}, {60, 20});
  // Gives the backward move somewhere to land.
  before.SetTabStop(true);
  TDateMinuli entry(form.drawingArea(), nullptr, {10, 10});
  ASSERT_TRUE(before.Create() && entry.Create());
  form.Show();
  QApplication::setActiveWindow(form.Widget());

  gui::SetAppFocus(&entry);
  EXPECT_EQ(gui::SetAppFocus(), &entry.Day());
  entry.Focus = false;
  gui::SetAppFocus(&entry);
  EXPECT_EQ(gui::SetAppFocus(), &before);  // backwards once
  EXPECT_TRUE(entry.Focus);
  // The box is no tab stop, so Shift+Tab from its first field is not caught
  // by it and passed forward again.
  gui::SetAppFocus(&entry.Day());
  // Qt reports Shift+Tab as the Backtab key, so that is what is sent.
  QTest::keyClick(entry.Day().Widget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(gui::SetAppFocus(), &before);
}

// However the drop-down calendar closes, the focus is in the picker again:
// a day picked, Esc, or Esc after the focus was taken elsewhere meanwhile.
TEST_F(PickersTest, DatePickerCalendarGivesTheFocusBack) {
  gui::Sle other(form.drawingArea(), nullptr, {200, 10}, {60, 20});
  other.SetTabStop(true);
  TDatePicker date(form.drawingArea(), nullptr, {10, 10}, {100, 20});
  ASSERT_TRUE(other.Create() && date.Create());
  date.SetData(Ymd(2026, 12, 10));
  form.Show();
  QApplication::setActiveWindow(form.Widget());
  QDateTimeEdit* edit = date.Edit();
  QCalendarWidget* cal = edit->calendarWidget();
  const std::function<void()> closings[] = {
      [&] {
        // The calendar handles keys in an inner widget; if none has the focus yet, the calendar
        // itself gets them.
        QWidget* days = cal->focusWidget() ? cal->focusWidget() : cal;
        // One day on, from the 10th to the 11th, which the following Return picks.
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
      },
      [&] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); },
      [&] {
        // the focus taken elsewhere while the calendar is open
        gui::SetAppFocus(&other);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
      },
  };
  for (std::size_t i = 0; i < std::size(closings); ++i) {
    SCOPED_TRACE(i);
    // Each round starts with the focus elsewhere, so ending in the picker is not a leftover of the
    // round before.
    gui::SetAppFocus(&other);
    // 5 pixels from the right edge, at half height, lies on the arrow that opens the calendar and
    // not on the text.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 5, edit->height() / 2));  // the drop-down
    // The closings send keys to the popup, so a calendar that did not open has to stop the test
    // here.
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    gui::ProcessEvents();  // the calendar's window becomes the active one
    closings[i]();
    gui::ProcessEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(gui::SetAppFocus(), &date);
  }
  // Only the first closing picks a day. The two that end with Esc must leave the 11th as it is.
  EXPECT_EQ(date.GetData(), Value(Ymd(2026, 12, 11)));
}

}  // namespace
}  // namespace vistel

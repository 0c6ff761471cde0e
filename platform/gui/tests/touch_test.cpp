// Touches as the window system delivers them: quick touches on one window,
// and the second touch of a double tap after the first closed a dialog.
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/keys.h"
#include "platform/gui/listbox.h"
#include "platform/gui/menu.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "platform/gui/tests/finger.h"
#include "platform/gui/tests/qtapp.h"
#include "platform/gui/tests/touchpairs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace gui {
namespace {

struct Counts {
  int clicks = 0, doubles = 0;
};

void Count(Window& w, Counts& c) {
  w.LbClick = [&c](Point) { ++c.clicks; };
  w.LbDblClick = [&c](Point) { ++c.doubles; };
}

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    ASSERT_TRUE(screen.Create() && pad.Create());
    Count(pad, onPad);
  }
  Dialog screen{nullptr, nullptr, {0, 0}, {400, 300}, {}, true};
  Static pad{&screen, nullptr, {0, 0}, {392, 260}};
  Counts onPad;
  test::Finger finger;
};

TEST_F(TouchTest, EveryQuickTouchIsAClickAndPairsAreAlsoDoubleClicks) {
  // Gaps between one touch's lift and the next press: all within the double-click time but the last.
  struct Case {
    const char* name;
    std::vector<int> gaps;
    int clicks, doubles;
  };
  for (const Case& c : {Case{"four touches 250 ms apart", {0, 220, 220, 220}, 4, 2},
                        Case{"two touches", {0, 150}, 2, 1},
                        Case{"slow touches", {0, 900, 900}, 3, 0}}) {
    SCOPED_TRACE(c.name);
    onPad = {};
    test::Finger f;
    for (int gap : c.gaps) f.Tap(pad.Widget(), QPoint(40, 40), gap);
    EXPECT_EQ(onPad.clicks, c.clicks);
    EXPECT_EQ(onPad.doubles, c.doubles);
  }
}

// Quick touches on a box's button: the first closes the box, and the
// touches that follow it as quickly, where the button was, reach nothing.
TEST_F(TouchTest, QuickTouchesAfterTheOneThatClosedADialogDoNotReachTheWindowBelow) {
  struct Case {
    const char* name;
    std::vector<int> gaps;  // of the touches after the first, each from the lift before it
  };
  for (const Case& c : {Case{"a double tap", {120}}, Case{"four touches 50 ms apart", {50, 50, 50}},
                        Case{"three touches 300 ms apart", {300, 300}}}) {
    SCOPED_TRACE(c.name);
    onPad = {};
    test::Finger f;
    Dialog box(nullptr, nullptr, {100, 100}, {200, 120});
    PushButton ok(&box, nullptr, {20, 20}, {120, 40});
    int pressed = 0;
    ok.Activate = [&box, &pressed] {
      ++pressed;
      box.SetModalResult(1L);
    };
    ASSERT_TRUE(box.Create() && ok.Create());
    QPoint where;
    QTimer::singleShot(0, [&] {
      where = ok.Widget()->mapToGlobal(ok.Widget()->rect().center());
      f.Tap(ok.Widget());
    });
    EXPECT_EQ(box.ShowModal(), ModalValue(1L));
    for (int gap : c.gaps) f.Tap(pad.Widget(), pad.Widget()->mapFromGlobal(where), gap);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(onPad.clicks, 0);
    EXPECT_EQ(onPad.doubles, 0);
    // A touch of its own, a moment later, is a touch as any other.
    f.Tap(pad.Widget(), pad.Widget()->mapFromGlobal(where), 700);
    EXPECT_EQ(onPad.clicks, 1);
  }
}

// A pop-up menu on the touch screen: rows a finger can hit, and the row
// touched is the one picked.
TEST_F(TouchTest, PopUpMenuRowsAreTallEnoughAndATouchPicksItsRow) {
  Menu menu;
  std::vector<int> picked;
  for (int i = 1; i <= 3; ++i) menu.AddItem("Reon 1 Sto " + std::to_string(i), [&picked, i] { picked.push_back(i); });
  menu.PopUp(&pad, {20, 200});
  auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(shown, nullptr);
  const QList<QAction*> rows = shown->actions();
  ASSERT_EQ(rows.size(), 3);
  for (QAction* row : rows) EXPECT_GE(shown->actionGeometry(row).height(), kTouchRowHeight);
  finger.Tap(shown, shown->actionGeometry(rows[1]).center());
  QApplication::processEvents();
  EXPECT_EQ(picked, std::vector<int>{2});
  EXPECT_FALSE(menu.IsShown());
}

TEST_F(TouchTest, AnEmptyPopUpMenuDoesNotOpenAndTheNextTouchReachesTheWindow) {
  Menu empty;
  empty.PopUp(&pad, {20, 200});
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_FALSE(empty.IsShown());
  finger.Tap(pad.Widget(), QPoint(40, 40));
  EXPECT_EQ(onPad.clicks, 1);
}

// A list box's rows in a small font: finger-sized, a tap marks the row and
// a double tap chooses it.
TEST_F(TouchTest, ListBoxRowsAreTallEnoughAndTapsMarkAndChoose) {
  ListBox list(&screen, nullptr, {4, 4}, {226, 200}, {{Pp::Font, std::string("8.Arial")}});
  int marked = 0, chosen = 0;
  list.ItemMarked = [&marked] { ++marked; };
  list.ItemSelected = [&chosen] { ++chosen; };
  ASSERT_TRUE(list.Create());
  for (const char* row : {"00 Admin.Lozinka", "10 Postavka", "12 Baza podataka"}) list.AddItem(row);
  auto* view = qobject_cast<QListWidget*>(list.Widget());
  ASSERT_NE(view, nullptr);
  for (int r = 0; r < view->count(); ++r) EXPECT_GE(view->visualItemRect(view->item(r)).height(), kTouchRowHeight);
  const QPoint second = view->visualItemRect(view->item(1)).center();
  finger.Tap(view->viewport(), second);
  EXPECT_EQ(list.GetData(), std::vector<int>{2});
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(chosen, 0);
  finger.Tap(view->viewport(), second, 150);
  EXPECT_EQ(chosen, 1);
  // Rows enough to scroll: the bar is as wide as a finger.
  for (int i = 0; i < 10; ++i) list.AddItem("Red " + std::to_string(i));
  QApplication::processEvents();
  ASSERT_TRUE(view->verticalScrollBar()->isVisible());
  EXPECT_GE(view->verticalScrollBar()->width(), kTouchRowHeight);
}

// A row is chosen by a second touch on it, however slow a finger is, and a
// quick double touch chooses it once.
TEST_F(TouchTest, ListBoxChoosesARowByASecondTouchOnIt) {
  ListBox list(&screen, nullptr, {4, 4}, {226, 200});
  std::vector<int> chosen;
  list.ItemSelected = [&] { chosen.push_back(list.GetData().at(0) - 1); };
  ASSERT_TRUE(list.Create());
  for (const char* row : {"00 Admin.Lozinka", "10 Postavka", "12 Baza podataka"}) list.AddItem(row);
  auto* view = qobject_cast<QListWidget*>(list.Widget());
  ASSERT_NE(view, nullptr);
  test::RunSecondTouchCases(
      {view->viewport(), view, [view](int row) { return view->visualItemRect(view->item(row)).center(); }, &screen,
       &chosen});
}

// The drop-down list of a combo box: below its field, finger-sized rows, one
// tap picks.
TEST_F(TouchTest, DropDownRowsAreTallEnoughAndOneTapPicks) {
  ComboBox combo(&screen, nullptr, {10, 200}, {200, 24}, {{Pp::Font, std::string("8.Arial")}});
  int picked = 0;
  combo.ItemSelected = [&picked] { ++picked; };
  ASSERT_TRUE(combo.Create());
  for (const char* row : {"Gotovina", "Kartica", "Ček"}) combo.AddItem(row);
  auto* box = qobject_cast<QComboBox*>(combo.Widget());
  ASSERT_NE(box, nullptr);
  box->showPopup();
  QAbstractItemView* rows = box->view();
  ASSERT_TRUE(rows->isVisible());
  EXPECT_GE(rows->window()->geometry().top(), box->mapToGlobal(QPoint(0, box->height() - 1)).y()) << "drops below";
  for (int r = 0; r < box->count(); ++r) EXPECT_GE(rows->visualRect(rows->model()->index(r, 0)).height(), kTouchRowHeight);
  finger.Tap(rows->viewport(), rows->visualRect(rows->model()->index(2, 0)).center());
  QApplication::processEvents();
  EXPECT_EQ(combo.Selected(), 3);
  EXPECT_EQ(picked, 1);
  EXPECT_FALSE(rows->isVisible());
}

// The platform's own message box (no answerer): buttons a finger presses.
TEST_F(TouchTest, MessageBoxButtonsAreFingerSizedAndATapAnswers) {
  std::vector<QSize> sizes;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    const QList<QAbstractButton*> buttons = box->buttons();
    for (QAbstractButton* b : buttons) sizes.push_back(b->size());
    for (QAbstractButton* b : buttons)
      if (b->text() == "Da") finger.Tap(b);
  });
  EXPECT_EQ(AskBox({BoxKind::Question, "Paznja", "Obrisati ?", {"Ne", "Da"}, &screen}), 2);
  ASSERT_EQ(sizes.size(), 2u);
  for (const QSize& s : sizes) {
    EXPECT_GE(s.height(), kTouchButton.height);
    EXPECT_GE(s.width(), kTouchButton.width);
  }
}

// The close box a kiosk till without a window manager still needs: in the
// strip the window layer draws beside the drawing area, finger-sized, over
// no control, and the same close request as the title bar's.
class CloseBoxTest : public TouchTest {
 protected:
  void Make(Dialog& box) {
    ASSERT_TRUE(box.Create());
    box.Close = [this, &box] {
      ++closes;
      box.SetModalResult(2L);
    };
  }
  ModalValue RunWith(Dialog& box, const std::function<void()>& touch) {
    QTimer::singleShot(0, touch);
    return box.ShowModal();
  }
  int closes = 0;
};

TEST_F(CloseBoxTest, ATouchOnTheCloseBoxClosesTheDialogAndPressesNoControl) {
  Dialog box(nullptr, nullptr, {100, 100}, {300, 200});
  PushButton under(&box, nullptr, {0, 0}, {292, 170});  // covers the whole drawing area
  Make(box);
  ASSERT_TRUE(under.Create());
  int pressed = 0;
  under.Activate = [&pressed] { ++pressed; };
  ASSERT_NE(box.CloseBox(), nullptr);
  EXPECT_GE(box.CloseBox()->height(), 40);
  EXPECT_GE(box.CloseBox()->width(), 40);
  const ModalValue result = RunWith(box, [&] {
    QWidget* close = box.CloseBox();
    QWidget* area = box.drawingArea()->Widget();
    // In the window's top right corner, outside the drawing area, which keeps its size.
    const QRect onWindow(close->mapTo(box.Widget(), QPoint(0, 0)), close->size());
    EXPECT_EQ(onWindow.topRight(), QPoint(box.Widget()->width() - 1, 0));
    EXPECT_FALSE(onWindow.intersects(area->geometry()));
    EXPECT_EQ(area->size(), QSize(292, 166));
    finger.Tap(close);
  });
  EXPECT_EQ(result, ModalValue(2L));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(pressed, 0);
}

TEST_F(CloseBoxTest, EscOnAControlIsTheSameCloseUnlessTheDialogTakesKeysItself) {
  Dialog box(nullptr, nullptr, {100, 100}, {300, 200});
  PushButton button(&box, nullptr, {10, 10}, {120, 40});
  Make(box);
  ASSERT_TRUE(button.Create());
  EXPECT_EQ(RunWith(box, [&] { QTest::keyClick(button.Widget(), Qt::Key_Escape); }), ModalValue(2L));
  EXPECT_EQ(closes, 1);

  // A control that closes the dialog on its own Esc: one close, not two.
  button.KeyBoard = [&box](long key) {
    if (key == Key::Esc) PostAppEvent(Event::Close, {}, {}, &box);
  };
  EXPECT_EQ(RunWith(box, [&] { QTest::keyClick(button.Widget(), Qt::Key_Escape); }), ModalValue(2L));
  QApplication::processEvents();
  EXPECT_EQ(closes, 2);
  button.KeyBoard = nullptr;

  // A dialog with its own key handling decides about Esc itself.
  std::vector<long> keys;
  box.KeyBoard = [&](long key) {
    keys.push_back(key);
    if (key == Key::Esc) box.SetModalResult(3L);
  };
  EXPECT_EQ(RunWith(box, [&] { QTest::keyClick(button.Widget(), Qt::Key_Escape); }), ModalValue(3L));
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(keys, std::vector<long>{Key::Esc});
}

// A title bar gets the strip above the drawing area, its system menu the
// close box; a pop-up left by its close gets both below. A button of the
// dialog's own marked as cancel changes nothing: a question whose second
// answer acts still needs the way out that does nothing.
TEST_F(CloseBoxTest, TheStripAndItsCloseBoxFollowTheTitleBarAndTheSystemMenu) {
  struct Case {
    bool titleBar, sysMenu, popUp, cancelButton;
    bool strip, close, above;
  };
  for (const Case& c : {Case{true, true, false, false, true, true, true},
                        Case{true, true, false, true, true, true, true},
                        Case{true, false, false, false, true, false, true},
                        Case{false, false, false, false, false, false, false},
                        Case{false, false, true, false, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.titleBar << c.sysMenu << c.popUp << c.cancelButton);
    Dialog box(nullptr, nullptr, {100, 100}, {300, 200});
    box.TitleBar = c.titleBar;
    box.SysMenu = c.sysMenu;
    box.PopUpStrip = c.popUp;
    PushButton cancel(&box, nullptr, {10, 10}, {120, 40});
    cancel.Cancel = c.cancelButton;
    ASSERT_TRUE(box.Create() && cancel.Create());
    box.Show();
    EXPECT_EQ(box.Strip() != nullptr, c.strip);
    EXPECT_EQ(box.CloseBox() != nullptr, c.close);
    if (!box.Strip()) continue;
    const QRect area = box.drawingArea()->Widget()->geometry();
    EXPECT_EQ(box.Strip()->geometry().bottom() < area.top(), c.above);
    EXPECT_FALSE(box.Strip()->geometry().intersects(area));
  }
  // Settings changed on a created dialog take the box away.
  Dialog box(nullptr, nullptr, {100, 100}, {300, 200});
  ASSERT_TRUE(box.Create());
  box.SysMenu = false;
  box.Configure();
  EXPECT_EQ(box.CloseBox(), nullptr);
  ASSERT_NE(box.Strip(), nullptr);
}

// A list that chooses on a double tap: its first touch says how to go on,
// in the strip, and the second chooses.
TEST_F(CloseBoxTest, AListThatChoosesOnADoubleTapSaysSoAtTheFirstTouch) {
  Dialog box(nullptr, nullptr, {100, 100}, {300, 300});
  box.Title = "Administracija";
  ListBox list(&box, nullptr, {0, 0}, {292, 266});
  for (const char* item : {"Artikli", "Korisnici", "Stolovi"}) list.AddItem(item);
  int chosen = 0;
  list.ItemSelected = [&] { chosen = list.GetData().at(0); };
  ASSERT_TRUE(box.Create() && list.Create());
  box.Show();
  auto* view = qobject_cast<QListWidget*>(list.Widget());
  const QPoint second = view->visualItemRect(view->item(1)).center();
  finger.Tap(view->viewport(), second);
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(box.Hint(), kTapAgainHint);
  finger.Tap(view->viewport(), second, 150);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(box.Hint(), "");
  // The hint promises no more than the rule keeps: it goes when the time for
  // the second touch is up.
  finger.Tap(view->viewport(), view->visualItemRect(view->item(2)).center());
  EXPECT_EQ(box.Hint(), kTapAgainHint);
  EXPECT_TRUE(QTest::qWaitFor([&] { return box.Hint().empty(); }, static_cast<int>(kSecondTouchMs) + 10000));
}

}  // namespace
}  // namespace gui

// Dialogs and controls placed in the system's terms, run offscreen.
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/edit.h"
#include "platform/gui/keys.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "platform/gui/tests/qtapp.h"

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace gui {
namespace {

QRect Geometry(const Window& w) { return w.Widget()->geometry(); }

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApp(); }
};

TEST_F(DialogTest, ControlsSitAtTheirYUpPlaces) {
  // GIVEN a 288 x 254 frame: its drawing area is 280 x 220
  Dialog dlg(nullptr, nullptr, {313, 177}, {288, 254});
  PushButton zero(&dlg, nullptr, {144, 8}, {64, 32});
  Static display(&dlg, nullptr, {8, 176}, {264, 36});
  Mle tape(&dlg, nullptr, {8, 8}, {135, 160});
  // WHEN it is built
  ASSERT_TRUE(dlg.Create());
  ASSERT_TRUE(zero.Create() && display.Create() && tape.Create());
  // THEN the controls are children of the drawing area, measured from its bottom
  EXPECT_EQ(zero.Parent(), dlg.drawingArea());
  EXPECT_EQ(dlg.drawingArea()->Widget()->size(), QSize(280, 220));
  EXPECT_EQ(Geometry(zero), QRect(144, 220 - 40, 64, 32));
  EXPECT_EQ(Geometry(display), QRect(8, 220 - 212, 264, 36));
  EXPECT_EQ(Geometry(tape), QRect(8, 220 - 168, 135, 160));
  // AND the drawing area lies where the frame, placed from the screen's
  // bottom, puts it (inside the border, under the title bar), with the strip
  // drawn where no window manager draws the frame right above it
  const int screenHeight = Pixel(AppDesktop()->ClientSize().height);
  EXPECT_EQ(AppDesktop()->CurrentSize(), AppDesktop()->ClientSize());  // centring reads it
  const QPoint frameTop(313, screenHeight - 177 - 254);
  EXPECT_EQ(dlg.Widget()->pos() + dlg.drawingArea()->Widget()->pos(), frameTop + QPoint(4, 4 + 26));
  ASSERT_NE(dlg.Strip(), nullptr);
  EXPECT_EQ(dlg.Strip()->geometry(), QRect(0, 0, 280, Dialog::kCloseBoxPixels));
  EXPECT_EQ(dlg.drawingArea()->Widget()->pos(), QPoint(0, Dialog::kCloseBoxPixels));
}

// A full-screen window without a title bar (the hall): nothing draws its
// frame, so its drawing area alone must cover the whole screen.
TEST_F(DialogTest, CoveringTheDesktopLeavesNoStripUncovered) {
  Dialog hall(nullptr, nullptr, {314, 66}, {800, 600});
  hall.TitleBar = false;
  hall.SysMenu = false;
  ASSERT_TRUE(hall.Create());
  hall.CoverDesktop();
  const Size desk = AppDesktop()->ClientSize();
  EXPECT_EQ(hall.drawingArea()->CurrentSize(), desk);
  EXPECT_EQ(hall.Widget()->geometry(), QRect(0, 0, Pixel(desk.width), Pixel(desk.height)));
  EXPECT_EQ(hall.CalcClientSize(hall.CurrentSize()), desk);
}

TEST_F(DialogTest, ChildrenKeepTheirPlaceBeforeTheResizeCallbackRuns) {
  Dialog dlg(nullptr, nullptr, {0, 0}, {400, 170});
  PushButton ok(&dlg, nullptr, {140, 4}, {240, 48});
  Static text(&dlg, nullptr, {140, 60}, {240, 72});
  QRect okSeenByCallback;
  Size oldSeen, newSeen;
  dlg.drawingArea()->Resize = [&](Size oldSize, Size newSize) {
    okSeenByCallback = Geometry(ok);
    oldSeen = oldSize;
    newSeen = newSize;
  };
  ASSERT_TRUE(dlg.Create() && ok.Create() && text.Create());

  // WHEN the box grows by 68 x 24
  dlg.SetSize({468, 194});

  // THEN the drawing area grew by as much, and the controls kept their
  // distance from its bottom-left corner, already when the callback ran
  EXPECT_EQ(oldSeen, (Size{392, 136}));
  EXPECT_EQ(newSeen, (Size{460, 160}));
  EXPECT_EQ(okSeenByCallback, QRect(140, 160 - 52, 240, 48));
  EXPECT_EQ(Geometry(text), QRect(140, 160 - 132, 240, 72));
  EXPECT_EQ(ok.CurrentPos(), (Point{140, 4}));
}

TEST_F(DialogTest, AnchoredStyleMovesUseExactFractions) {
  Dialog dlg(nullptr, nullptr, {0, 0}, {408, 234});
  Static a(&dlg, nullptr, {0, 0}, {100.0 / 3, 10});
  Static b(&dlg, nullptr, {100.0 / 3, 0}, {100.0 / 3, 10});
  ASSERT_TRUE(dlg.Create() && a.Create() && b.Create());
  EXPECT_EQ(Geometry(a).right() + 1, Geometry(b).left());  // no gap, no overlap
  EXPECT_DOUBLE_EQ(b.CurrentPos().x, 100.0 / 3);          // the value given is kept
}

// A field that passes Enter on as Tab, as the system's entry fields do.
class EnterAsTab : public Sle {
 public:
  using Sle::Sle;
  bool HandleKey(long key) override {
    if (key != Key::Enter) return Sle::HandleKey(key);
    BaseKey(Key::Tab);
    return true;
  }
};

TEST_F(DialogTest, ModalRunEndsWithTheResultAPostedKeySets) {
  Dialog dlg(nullptr, nullptr, {100, 100}, {300, 200});
  dlg.KeyBoard = [&](long key) {
    if (key == Key::Esc) dlg.SetModalResult(-1L);
  };
  dlg.drawingArea()->KeyBoard = dlg.KeyBoard;
  PushButton ok(&dlg, nullptr, {10, 10}, {80, 30});
  ASSERT_TRUE(dlg.Create() && ok.Create());

  PostAppEvent(Event::Keyboard, Key::Esc, {}, dlg.drawingArea());
  EXPECT_EQ(dlg.ShowModal(&ok), ModalValue(-1L));
  EXPECT_EQ(dlg.ModalResult(), ModalValue(-1L));
  EXPECT_FALSE(dlg.IsVisible());  // hidden, not destroyed
  EXPECT_TRUE(dlg.IsCreated());
  EXPECT_FALSE(dlg.IsModal());
}

TEST_F(DialogTest, ModalRunEndings) {
  struct Case {
    const char* name;
    std::function<void(Dialog&, PushButton&)> during;
    ModalValue result;
  };
  const Case cases[] = {
      {"a posted activate presses the button",
       [](Dialog&, PushButton& b) { PostAppEvent(Event::Activate, {}, {}, &b); }, 1L},
      {"a text result ends the run",
       [](Dialog& d, PushButton&) { d.SetModalResult(std::string("gotovo")); }, std::string("gotovo")},
      {"a close request without a handler cancels",
       [](Dialog& d, PushButton&) { d.Widget()->close(); }, 2L},
      {"hiding the dialog cancels", [](Dialog& d, PushButton&) { d.Hide(); }, 2L},
      {"a posted close event cancels",
       [](Dialog& d, PushButton&) { PostAppEvent(Event::Close, {}, {}, &d); }, 2L},
  };
  for (const auto& c : cases) {
    Dialog dlg(nullptr, nullptr, {100, 100}, {300, 200});
    PushButton ok(&dlg, nullptr, {10, 10}, {80, 30});
    ok.Activate = [&] { dlg.SetModalResult(1L); };
    ASSERT_TRUE(dlg.Create() && ok.Create());
    QTimer::singleShot(0, [&] { c.during(dlg, ok); });
    EXPECT_EQ(dlg.ShowModal(), c.result) << c.name;
  }
}

TEST_F(DialogTest, CloseHandlerDecidesAndFocusReturns) {
  Dialog owner(nullptr, nullptr, {0, 0}, {300, 200}, {}, true);
  Sle field(&owner, nullptr, {10, 10}, {100, 20});
  ASSERT_TRUE(owner.Create() && field.Create());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.Widget()));
  SetAppFocus(&field);
  ASSERT_EQ(SetAppFocus(), &field);

  Dialog box(nullptr, &owner, {50, 50}, {200, 100});
  box.Close = [&] { box.SetModalResult(1L); };
  ASSERT_TRUE(box.Create());
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(SetAppFocus(), box.drawingArea());
    box.Widget()->close();
  });
  EXPECT_EQ(box.ShowModal(), ModalValue(1L));
  EXPECT_EQ(SetAppFocus(), &field);
}

TEST_F(DialogTest, PostedKeysGoThroughTheFieldsOwnHandling) {
  Dialog dlg(nullptr, nullptr, {0, 0}, {300, 200}, {}, true);
  EnterAsTab first(&dlg, nullptr, {10, 100}, {100, 20});
  Sle second(&dlg, nullptr, {10, 60}, {100, 20});
  first.SetTabStop(true);
  second.SetTabStop(true);
  std::vector<long> seen;
  first.KeyBoard = [&](long key) { seen.push_back(key); };
  ASSERT_TRUE(dlg.Create() && first.Create() && second.Create());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.Widget()));
  SetAppFocus(&first);

  // WHEN a keypad posts digits, a Serbian letter and Enter to the field
  for (long key : {49L, 50L, 232L, 13L}) PostAppEvent(Event::Keyboard, key, {}, &first);
  ProcessEvents();

  // THEN the field typed them, the hook saw the codes, and Enter moved on
  EXPECT_EQ(first.GetData(), "12č");
  EXPECT_EQ(seen, (std::vector<long>{49, 50, 232}));
  EXPECT_EQ(SetAppFocus(), &second);

  // A real key press reaches the same handling.
  SetAppFocus(&first);
  QTest::keyClick(first.Widget(), Qt::Key_3);
  QTest::keyClick(first.Widget(), Qt::Key_Return);
  EXPECT_EQ(first.GetData(), "12č3");
  EXPECT_EQ(SetAppFocus(), &second);
}

// The character a field shows at its left edge, 0-based.
int FirstShown(const Window& w) {
  auto* e = qobject_cast<QLineEdit*>(w.Widget());
  e->repaint();  // the edit scrolls its text when it paints it
  return e->cursorPositionAt(QPoint(4, e->height() / 2));
}

// A text longer than its field, put in by the program where the user is not
// typing (a form filling its fields as it opens, before they are made or
// after), is shown from its start, not its end.
TEST_F(DialogTest, AFieldShowsTheProgramsTextFromItsStart) {
  Dialog dlg(nullptr, nullptr, {0, 0}, {300, 200}, {}, true);
  Sle before(&dlg, nullptr, {10, 140}, {60, 20});
  Sle after(&dlg, nullptr, {10, 100}, {60, 20});
  Sle typing(&dlg, nullptr, {10, 60}, {60, 20});
  const std::string text = "Ugostiteljstvo Lipa d.o.o.";
  before.SetData(text);
  ASSERT_TRUE(dlg.Create() && before.Create() && after.Create() && typing.Create());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.Widget()));
  SetAppFocus(&typing);
  after.SetData(text);
  EXPECT_EQ(FirstShown(before), 0);
  EXPECT_EQ(FirstShown(after), 0);
  // Where the user types, the caret stays where the text ends.
  auto* edit = qobject_cast<QLineEdit*>(typing.Widget());
  ASSERT_TRUE(edit->hasFocus());
  typing.SetData(text);
  EXPECT_EQ(edit->cursorPosition(), edit->text().size());
}

TEST_F(DialogTest, BufferLengthLimitsTypingNotTheProgram) {
  Dialog dlg(nullptr, nullptr, {0, 0}, {300, 200}, {}, true);
  Sle field(&dlg, nullptr, {10, 10}, {100, 20});
  field.SetBufferLength(3);
  ASSERT_TRUE(dlg.Create() && field.Create());
  field.SetData("12345");  // shown whole
  EXPECT_EQ(field.GetData(), "12345");
  field.SetData("");
  for (long key : {49L, 50L, 51L, 52L}) PostAppEvent(Event::Keyboard, key, {}, &field);
  ProcessEvents();
  EXPECT_EQ(field.GetData(), "123");
  field.SetUnReadable(true);  // changing a setting keeps what was typed
  EXPECT_EQ(field.GetData(), "123");
}

TEST_F(DialogTest, PostsToADestroyedWindowAreDropped) {
  Dialog dlg(nullptr, nullptr, {0, 0}, {300, 200});
  auto button = std::make_unique<PushButton>(&dlg, nullptr, Point{10, 10}, Size{80, 30});
  int presses = 0;
  button->Activate = [&] { ++presses; };
  ASSERT_TRUE(dlg.Create() && button->Create());
  PostAppEvent(Event::Activate, {}, {}, button.get());
  button.reset();
  ProcessEvents();
  EXPECT_EQ(presses, 0);
}

// Destroy leaves the widget for Qt to delete later; painted meanwhile, it
// draws nothing through the window that let it go, whether that window is
// still there or deleted.
TEST_F(DialogTest, AWidgetLeftByItsWindowPaintsNothing) {
  Dialog dlg(nullptr, nullptr, {0, 0}, {300, 200});
  auto pad = std::make_unique<Static>(&dlg, nullptr, Point{10, 10}, Size{80, 30});
  int paints = 0;
  pad->Paint = [&](Painter&, const Rect&) { ++paints; };
  ASSERT_TRUE(dlg.Create() && pad->Create());
  const QPointer<QWidget> widget = pad->Widget();
  QImage image(80, 30, QImage::Format_RGB32);
  widget->render(&image);
  ASSERT_EQ(paints, 1);
  pad->Destroy();
  ASSERT_FALSE(widget.isNull());
  widget->render(&image);
  pad.reset();
  widget->render(&image);
  EXPECT_EQ(paints, 1);
}

TEST_F(DialogTest, ClicksArriveInYUpPositions) {
  Dialog dlg(nullptr, nullptr, {0, 0}, {300, 200}, {}, true);
  Static pad(&dlg, nullptr, {20, 10}, {100, 50});
  std::vector<Point> clicks;
  pad.LbClick = [&](Point at) { clicks.push_back(at); };
  ASSERT_TRUE(dlg.Create() && pad.Create());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.Widget()));
  QTest::mouseClick(pad.Widget(), Qt::LeftButton, {}, QPoint(5, 49));  // bottom-left
  QTest::mouseClick(pad.Widget(), Qt::LeftButton, {}, QPoint(99, 0));  // top-right
  EXPECT_EQ(clicks, (std::vector<Point>{{5, 0}, {99, 49}}));
  // A watcher sees the click as the last event, on the static, until the next.
  const AppEventRecord last = LastAppEvent();
  EXPECT_EQ(last.event, Event::LbClick);
  EXPECT_EQ(last.window, &pad);
  EXPECT_EQ(last.mp1, EventParam(Point{99, 49}));
  pad.SetTrackPointer(true);
  QTest::mouseMove(pad.Widget(), QPoint(10, 40));
  EXPECT_EQ(LastAppEvent().event, Event::Motion);
  EXPECT_EQ(LastAppEvent().mp1, EventParam(Point{10, 9}));
}

TEST_F(DialogTest, ControlBeforeItsParentIsNotCreated) {
  Dialog dlg(nullptr, nullptr, {0, 0}, {300, 200});
  PushButton b(&dlg, nullptr, {0, 0}, {10, 10});
  EXPECT_FALSE(b.Create());
  EXPECT_FALSE(b.IsCreated());
}

}  // namespace
}  // namespace gui

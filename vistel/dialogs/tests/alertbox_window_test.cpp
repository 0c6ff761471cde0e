// The alert box on screen (offscreen): buttons in caption order, Enter and
// Esc through the key handler, the focus given back, the painted message.
#include <gtest/gtest.h>

#include "vistel/dialogs/tests/dialogtest.h"

#include "didizev/text.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/edit.h"
#include "platform/gui/painter.h"
#include "platform/gui/tests/finger.h"
#include "vistel/dialogs/alertbox.h"

#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace vistel {
namespace {

using test::App;
using test::WhenModal;

// The box's push buttons from left to right. findChildren follows the object tree rather than the
// screen, so sorting by x is what lets index 0 mean the leftmost button in the tests below.
std::vector<QPushButton*> Buttons(QWidget* box) {
  std::vector<QPushButton*> out;
  for (QPushButton* b : box->findChildren<QPushButton*>()) out.push_back(b);
  std::sort(out.begin(), out.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
  return out;
}

class AlertWindow : public ::testing::Test {
 protected:
  // Qt widgets cannot be made before the application object exists, so this comes before each test
  // body.
  void SetUp() override { App(); }
};

// The result is the button's place counted from 1, so index 1 in Buttons answers 2; Esc and the
// close box both answer 0. Each case opens a new box, because an answer ends the run.
TEST_F(AlertWindow, ButtonsInCaptionOrderAndTheirNumbers) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> answer;
    int result;
  };
  const Case cases[] = {
      {"Enter on the second",
       [](QWidget* box) {
         QPushButton* second = Buttons(box)[1];
         // The focus is moved first because the box opens with it on the first button, as the
         // third case relies on.
         second->setFocus();
         QTest::keyClick(second, Qt::Key_Return);
       },
       2},
      {"click on the third", [](QWidget* box) { QTest::mouseClick(Buttons(box)[2], Qt::LeftButton); }, 3},
      {"Enter on the first, which has the focus",
       [](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); }, 1},
      {"Esc on a button", [](QWidget* box) { QTest::keyClick(Buttons(box)[1], Qt::Key_Escape); }, 0},
      {"close box", [](QWidget* box) { box->close(); }, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> captions;
    std::string title;
    // Registered before ALERTBOX, which returns only once the box has been answered. Title and
    // captions are copied out here, while the box's widgets are still there to read, and compared
    // after the call.
    WhenModal([&](QWidget* box) {
      title = box->windowTitle().toStdString();
      for (QPushButton* b : Buttons(box)) captions.push_back(b->text().toStdString());
      c.answer(box);
    });
    EXPECT_EQ(ALERTBOX(nullptr, "Pažnja", "Prvi red;Drugi red", {"~Da", "~Ne", "Otkaži"}), c.result) << c.name;
    EXPECT_EQ(title, "Pažnja");
    // The tilde that marks a caption's shortcut letter arrives as Qt's ampersand; a caption
    // without one is passed on unchanged.
    EXPECT_EQ(captions, (std::vector<std::string>{"&Da", "&Ne", "Otkaži"})) << c.name;
  }
}

// With no captions given the box falls back to a single button, which still counts from 1, so
// clicking it is told apart from Esc's 0.
TEST_F(AlertWindow, NoArgumentsGiveOneOkButton) {
  std::vector<std::string> captions;
  WhenModal([&](QWidget* box) {
    for (QPushButton* b : Buttons(box)) captions.push_back(b->text().toStdString());
    QTest::mouseClick(Buttons(box)[0], Qt::LeftButton);
  });
  EXPECT_EQ(ALERTBOX(), 1);
  EXPECT_EQ(captions, std::vector<std::string>{"&Ok"});
}

TEST_F(AlertWindow, ListOfLinesShowsAsLines) {
  // Every character measures 10 by 13, so the expected height does not depend on the fonts
  // installed. The measurer is a local whose address is handed out, so it has to be unset before
  // the test returns.
  gui::FixedMeasurer measurer(10, 13);
  gui::SetTextMeasurer(&measurer);
  double textHeight = 0;
  WhenModal([&](QWidget* box) {
    // Two lines of 13 + 2 over finger-sized buttons of 40: 30 + 80 + 10.
    textHeight = static_cast<gui::Dialog*>(gui::Window::Of(box))->drawingArea()->Widget()->height();
    QTest::mouseClick(Buttons(box)[1], Qt::LeftButton);
  });
  EXPECT_EQ(MOJ_ALER("Naslov", {"Prvi", "Drugi"}, {"Da", "Ne"}), 2);
  gui::SetTextMeasurer(nullptr);
  EXPECT_EQ(textHeight, 120);
}

// "Paznja" with Ne and Da in the small button font: buttons a finger hits,
// and a tap on one answers.
TEST_F(AlertWindow, ButtonsAreFingerSizedAndATapAnswers) {
  std::vector<QSize> sizes;
  WhenModal([&](QWidget* box) {
    QPushButton* da = nullptr;
    for (QPushButton* b : Buttons(box)) {
      // Sizes are collected only for the two expected captions, so the later count of 2 also
      // proves that both buttons were found with their text intact.
      if (b->text() != "Ne" && b->text() != "Da") continue;
      sizes.push_back(b->size());
      if (b->text() == "Da") da = b;
    }
    if (da) gui::test::Finger().Tap(da);
  });
  // "Da" is given second here, so tapping it answers 2: the number follows the order of the
  // captions, not their meaning.
  EXPECT_EQ(ALERTBOX(nullptr, "Paznja", "Obrisati artikle iz FP-a ?", {"Ne", "Da"}, 12), 2);
  ASSERT_EQ(sizes.size(), 2u);
  for (const QSize& s : sizes) {
    EXPECT_GE(s.height(), gui::kTouchButton.height);
    EXPECT_GE(s.width(), gui::kTouchButton.width);
  }
}

// The second field holds the focus beforehand, so a box that merely activated the form or went to
// its first field would fail.
TEST_F(AlertWindow, FocusGoesBackToTheWindowThatHadIt) {
  gui::Dialog form(gui::AppDesktop(), nullptr, {10, 10}, {300, 200});
  gui::Sle first(&form, nullptr, {10, 10}, {100, 24});
  gui::Sle second(&form, nullptr, {10, 50}, {100, 24});
  ASSERT_TRUE(form.Create() && first.Create() && second.Create());
  form.Show();
  // Qt gives the keyboard focus only within the active window, so the form is activated by hand
  // here, and again once the box has gone.
  QApplication::setActiveWindow(form.Widget());
  gui::SetAppFocus(&second);
  // Called without an argument, SetAppFocus only reports the window that has the focus. Checking
  // it first makes sure the later comparison has something to restore.
  ASSERT_EQ(gui::SetAppFocus(), &second);

  WhenModal([](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Escape); });
  EXPECT_EQ(ALERTBOX(&form, "x", "y", {"Da", "Ne"}), 0);
  QApplication::setActiveWindow(form.Widget());
  EXPECT_EQ(gui::SetAppFocus(), &second);
}

// A device's word three screens wide: the box stays on the screen, its
// lines broken at blanks, every word painted in order.
TEST_F(AlertWindow, ALineWiderThanTheScreenIsShownWholeOnIt) {
  std::string word = "Uređaj je poslednji javio:";
  for (int i = 0; i < 40; ++i) word += " (103) Komanda se ne moze izvrsiti";
  // Create alone lays the box out, so this test needs no modal run and no answer.
  TAlert box;
  box.cText = "Račun čeka potvrdu.;" + word;
  box.aCaption = {"Da", "Ne"};
  ASSERT_TRUE(box.Create());
  const gui::Size screen = gui::AppDesktop()->ClientSize();
  EXPECT_LE(box.CurrentSize().width, screen.width);
  gui::RecordingPainter painter(box.drawingArea()->CurrentSize());
  box.Repaint(painter);
  std::string painted;
  for (const AlertLine& line : box.Layout().lines) {
    EXPECT_LE(line.pos.x + line.width, box.drawingArea()->CurrentSize().width) << line.text;
    // Joining the lines with one blank rebuilds the message, because a break drops the blank it
    // falls on and the semicolon was a line end too. A lost, doubled or swapped word changes the
    // string.
    painted += (painted.empty() ? "" : " ") + line.text;
  }
  EXPECT_EQ(painted, "Račun čeka potvrdu. " + word);
  // One drawing operation for each laid-out line: none is skipped and nothing else is painted.
  EXPECT_EQ(painter.Ops().size(), box.Layout().lines.size());
}

// 10,000 characters, in words or one word: the box stays on the screen with
// its buttons, and the text scrolls whole in red.
TEST_F(AlertWindow, ATextTallerThanTheScreenScrollsAndTheButtonsStayOnIt) {
  std::string words, word;
  while (words.size() < 10000) words += "Komanda se ne moze izvrsiti ";
  // The sentence is 28 characters long, so the loop stops at 10,024 and the cut leaves "Koma" at
  // the end. The other text is 1,000 times 10 characters without a blank, which forces breaks
  // inside the word.
  words.resize(10000);
  while (word.size() < 10000) word += "x123456789";
  for (const std::string& text : {words, word}) {
    TAlert box;
    box.cText = text;
    box.aCaption = {"Da", "Ne"};
    ASSERT_TRUE(box.Create());
    const gui::Size screen = gui::AppDesktop()->ClientSize(), size = box.CurrentSize();
    const gui::Point at = box.CurrentPos();
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x + size.width, screen.width);
    EXPECT_LE(at.y + size.height, screen.height);
    const gui::Size area = box.drawingArea()->CurrentSize();
    // Stops the test if a button is missing; the loop below would otherwise pass without checking
    // anything.
    ASSERT_EQ(box.aPushBtn.size(), 2u);
    for (const auto& b : box.aPushBtn) {
      EXPECT_GE(b->CurrentPos().y, 0);
      EXPECT_LE(b->CurrentPos().y + b->CurrentSize().height, area.height);
    }
    ASSERT_TRUE(box.Scroller());
    const gui::Point field = box.Scroller()->CurrentPos();
    EXPECT_LE(field.y + box.Scroller()->CurrentSize().height, area.height);
    std::string shown = box.Scroller()->GetData();
    // Undoes the wrapping. In the text of words a line end took the place of a blank and becomes
    // one again; in the single word it was put between two characters, so it is marked with a zero
    // character and erased by the next line. The words contain no zero character, so for them the
    // erase changes nothing.
    std::replace(shown.begin(), shown.end(), '\n', text == word ? '\0' : ' ');
    shown.erase(std::remove(shown.begin(), shown.end(), '\0'), shown.end());
    EXPECT_EQ(shown, didizev::AllTrim(text));
    gui::RecordingPainter painter(area);
    box.Repaint(painter);
    // The scrolling field shows the message, so the box itself must draw none of it, or the text
    // would appear twice.
    EXPECT_TRUE(painter.Ops().empty());
    box.Destroy();
  }
}

TEST_F(AlertWindow, LaidOutAndPaintedFromTheMeasuredText) {
  gui::FixedMeasurer measurer(10, 13);  // "Da": 20 x 13
  gui::SetTextMeasurer(&measurer);
  TAlert box;
  // The empty piece between the two semicolons becomes a line holding one blank, while the
  // semicolon at the end adds no line: three lines in all.
  box.cText = "Poruka;;kraj;";
  box.aCaption = {"Da", "Ne"};
  ASSERT_TRUE(box.Create());
  // The layout was made in Create, so the measurer can go now; the painting below still uses the
  // positions found with it.
  gui::SetTextMeasurer(nullptr);

  // Buttons 30 x 26 by the captions, grown to a finger's 80 x 40; gap 15,
  // row 190; text 60 x 45 (three lines of 13 + 2).
  EXPECT_EQ(box.drawingArea()->CurrentSize(), (gui::Size{258, 135}));
  ASSERT_EQ(box.aPushBtn.size(), 2u);
  EXPECT_EQ(box.aPushBtn[0]->CurrentPos(), (gui::Point{56, 20}));
  // One button and one gap further on: 56 + 80 + 15 = 151.
  EXPECT_EQ(box.aPushBtn[1]->CurrentPos(), (gui::Point{151, 20}));
  EXPECT_EQ(box.aPushBtn[1]->CurrentSize(), (gui::Size{80, 40}));
  ASSERT_TRUE(box.Ico);
  EXPECT_EQ(box.Ico->CurrentPos(), (gui::Point{32.0 / 3, 135 - 48}));
  // Create takes the message out of cText, so a text to be shown has to be set before it.
  EXPECT_TRUE(box.cText.empty());

  gui::RecordingPainter painter(box.drawingArea()->CurrentSize());
  box.Repaint(painter);
  const std::string tail = "\" clr 2 align 0,1 font 10.MS Sans Serif Bold";
  // With y upwards the last line is lowest, at 2 x 40 + 10 = 90, and each line before it starts 15
  // higher. The blank line is painted too, which keeps this spacing.
  EXPECT_EQ(painter.Ops(), (std::vector<std::string>{"String {56,120} \"Poruka" + tail,
                                                     "String {56,105} \" " + tail,
                                                     "String {56,90} \"kraj" + tail}));
}

}  // namespace
}  // namespace vistel

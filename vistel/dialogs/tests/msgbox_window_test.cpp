// The message box and the question box on screen (offscreen): answered with
// keys and clicks, logged after closing, grown to their text.
#include <gtest/gtest.h>

#include "vistel/dialogs/tests/dialogtest.h"

#include "platform/gui/app.h"
#include "platform/gui/painter.h"
#include "platform/gui/msgbox.h"
#include "didizev/text.h"
#include "vistel/dialogs/alertbox.h"
#include "vistel/dialogs/msgbox.h"
#include "vistel/dialogs/msgkinds.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QRect>
#include <QTest>
#include <cmath>
#include <initializer_list>
#include <memory>

namespace vistel {
namespace {

using test::App;
using test::WhenModal;

class MsgBoxWindow : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
  test::LogCapture log;
};

QPushButton* Button(QWidget* box, const char* caption) {
  for (QPushButton* b : box->findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

TEST_F(MsgBoxWindow, EscEnterAndCloseEndTheBoxAndItIsLoggedAfterwards) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> answer;
  };
  const Case cases[] = {
      {"Esc", [](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Escape); }},
      {"Enter on Ok", [](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); }},
      {"click on Ok", [](QWidget* box) { QTest::mouseClick(Button(box, "Ok"), Qt::LeftButton); }},
      {"close box", [](QWidget* box) { box->close(); }},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    std::string title;
    size_t loggedWhileOpen = 99;
    WhenModal([&](QWidget* box) {
      title = box->windowTitle().toStdString();
      loggedWhileOpen = log.entries.size();
      c.answer(box);
    });
    MYMSGBOX(nullptr, 151, "Prvi deo;Drugi deo");
    EXPECT_EQ(title, "Upozorenje") << c.name;
    EXPECT_EQ(loggedWhileOpen, 0u) << c.name;
    ASSERT_EQ(log.entries.size(), 1u) << c.name;
    EXPECT_TRUE(log.entries[0].message.starts_with("Prvi deo\r\nDrugi deo\r\n")) << c.name;
    EXPECT_EQ(log.entries[0].source, "QDX_Tarsilon_2.1");
    EXPECT_EQ(log.entries[0].eventType, 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
  }
}

TEST_F(MsgBoxWindow, UnknownKindIsInformationAndSecretsStayOutOfTheLog) {
  std::string title;
  WhenModal([&](QWidget* box) {
    title = box->windowTitle().toStdString();
    QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
  });
  MYMSGBOX(nullptr, 153, "Veza nije uspela: host=db password=tajna");
  EXPECT_EQ(title, "Obaveštenje");
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].eventType, 4);
  EXPECT_TRUE(log.entries[0].message.starts_with("Veza nije uspela: host=db password=***\r\n"));
  EXPECT_EQ(log.entries[0].message.find("tajna"), std::string::npos);
}

// The plain box is a dialog of the window layer: its caller's title stands
// in its title strip, its text keeps its CR LF lines and its ";", and it is
// written to no log.
TEST_F(MsgBoxWindow, ThePlainBoxCarriesItsTitleInItsStrip) {
  std::string title, text;
  bool strip = false;
  WhenModal([&](QWidget* box) {
    title = box->windowTitle().toStdString();
    auto* dialog = dynamic_cast<gui::Dialog*>(gui::Window::Of(box));
    strip = dialog && dialog->Strip() && dialog->Strip()->isVisible();
    auto* shown = dynamic_cast<TMsgBox*>(dialog);
    if (shown) text = shown->Txt->CaptionText();
    QTest::keyClick(box->focusWidget(), Qt::Key_Return);
  });
  PLAINBOX("(51) Fiskalni printer:\r\n(218) Stampac nema papira; zamenite ga", "Greška [TFpHcpP2DS:30]");
  EXPECT_EQ(title, "Greška [TFpHcpP2DS:30]");
  EXPECT_TRUE(strip);
  EXPECT_EQ(text, "(51) Fiskalni printer:\r\n(218) Stampac nema papira; zamenite ga");
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MsgBoxWindow, QuestionAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> captions;
    std::function<void(QWidget*)> answer;
    int result;
  };
  const Case cases[] = {
      {"Enter on the first", {"Da", "Ne"}, [](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); }, 1},
      {"click on the first", {"Da", "Ne"}, [](QWidget* b) { QTest::mouseClick(Button(b, "Da"), Qt::LeftButton); }, 1},
      {"click on the second", {"Da", "Ne"}, [](QWidget* b) { QTest::mouseClick(Button(b, "Ne"), Qt::LeftButton); }, 2},
      {"Enter on the second",
       {"Da", "Ne"},
       [](QWidget* b) {
         Button(b, "Ne")->setFocus();
         QTest::keyClick(Button(b, "Ne"), Qt::Key_Return);
       },
       2},
      {"Esc", {"Da", "Ne"}, [](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Escape); }, 0},
      {"close box", {"Da", "Ne"}, [](QWidget* b) { b->close(); }, 0},
      {"\"Da\" second", {"Ne", "Da"}, [](QWidget* b) { QTest::mouseClick(Button(b, "Da"), Qt::LeftButton); }, 2},
  };
  for (const Case& c : cases) {
    std::string title, focused;
    WhenModal([&](QWidget* box) {
      title = box->windowTitle().toStdString();
      if (auto* b = qobject_cast<QPushButton*>(box->focusWidget())) focused = b->text().toStdString();
      c.answer(box);
    });
    EXPECT_EQ(MYMSGALERT(nullptr, "Pitanje?", c.captions), c.result) << c.name;
    EXPECT_EQ(title, "Upitnik") << c.name;
    EXPECT_EQ(focused, c.captions[0]) << c.name;
  }
  EXPECT_TRUE(log.entries.empty());  // questions are not logged
}

// The daily report's warning when the device gave none of its figures runs
// three screens wide on one line: in the box's own font every sentence is
// read whole, the lines broken at blanks within the screen's width, the box
// taller and all of it on the screen.
TEST_F(MsgBoxWindow, ASentenceWiderThanTheScreenIsShownWholeOnIt) {
  const std::string text =
      "Fiskalni uređaj nije dao ove podatke dnevnog izveštaja: datum, vreme, broj izveštaja, ukupan iznos, "
      "gotovina, ček, kartica, iznos poreske grupe 0, iznos poreske grupe 1, iznos poreske grupe 2, iznos "
      "poreske grupe 3, iznos poreske grupe 4, iznos poreske grupe 5, iznos poreske grupe 6, iznos poreske grupe "
      "7, iznos poreske grupe 8, iznos poreske grupe 9.\r\nU bazi su upisani kao 0 (datum i vreme prazni), "
      "proverite ih na izveštaju koji je uređaj odštampao.";
  const gui::Size screen = gui::AppDesktop()->ClientSize();
  const auto wide = [](const std::string& line) { return gui::Measurer().TextBox("12.MS Sans Serif", line).width; };
  ASSERT_GT(wide(text.substr(0, text.find('\r'))), 2 * screen.width);
  gui::Point pos;
  gui::Size size, field;
  std::string shown;
  bool scrolls = true;
  WhenModal([&](QWidget* w) {
    if (auto* box = dynamic_cast<TMsgBox*>(gui::Window::Of(w))) {
      pos = box->CurrentPos();
      size = box->CurrentSize();
      field = box->Txt->CurrentSize();
      shown = box->Txt->CaptionText();
      scrolls = box->TextScrolls();
    }
    QTest::mouseClick(Button(w, "Ok"), Qt::LeftButton);
  });
  MYMSGBOX(nullptr, 151, text);
  EXPECT_FALSE(scrolls);
  EXPECT_GE(pos.x, 0);
  EXPECT_GE(pos.y, 0);
  EXPECT_LE(pos.x + size.width, screen.width);
  EXPECT_LE(pos.y + size.height, screen.height);
  const std::vector<std::string> lines = SplitLines(shown);
  EXPECT_GT(lines.size(), 4u);
  EXPECT_LE(static_cast<double>(lines.size()) * gui::Measurer().LineSpacing("12.MS Sans Serif"), field.height);
  for (const std::string& line : lines) EXPECT_LE(wide(line), field.width) << line;
  EXPECT_EQ(didizev::StrTran(shown, "\r\n", " "), didizev::StrTran(text, "\r\n", " "));  // every word, in order
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_TRUE(log.entries[0].message.starts_with(text + "\r\n"));  // logged as the caller wrote it
}

// A word of 100,000 characters, as a reason the server gave or a device's
// text may be: the box stands whole on the screen, strip and buttons too, and
// its scrolling field holds the word cut into lines that fit beside the scroll
// bar, every character in order, so the field never lays the word out itself.
TEST_F(MsgBoxWindow, AWordTallerThanTheScreenScrollsInLinesThatFitAndTheBoxStaysOnIt) {
  const std::string letters = "abcšđčćž01";
  std::string text;
  for (int i = 0; i < 100000; ++i) text += didizev::SubStr(letters, i % 10 + 1, 1);
  text += " kraj teksta";
  for (auto* box : std::initializer_list<TMsgBoxBase*>{new TMsgBox(gui::AppDesktop(), nullptr),
                                                       new TMsgAlert(gui::AppDesktop(), nullptr)}) {
    std::unique_ptr<TMsgBoxBase> owned(box);
    box->Txt->SetCaption(text);
    ASSERT_TRUE(box->Create());
    didizev::CENTERTOPARENT(*box);
    ASSERT_TRUE(box->TextScrolls());
    box->Show();
    gui::ProcessEvents();
    const gui::Size screen = gui::AppDesktop()->ClientSize();
    const QRect desk(0, 0, static_cast<int>(screen.width), static_cast<int>(screen.height));
    // Where the box put its window (the offscreen screen draws no frame
    // around it, though it counts one in the window's geometry).
    const QRect window(box->Widget()->pos(), box->Widget()->size());
    EXPECT_TRUE(desk.contains(window)) << window.x() << "," << window.y() << " " << window.width() << "x"
                                       << window.height() << " on " << screen.width << "x" << screen.height;
    for (QPushButton* b : box->Widget()->findChildren<QPushButton*>())
      EXPECT_TRUE(desk.contains(QRect(window.topLeft() + b->mapTo(box->Widget(), QPoint(0, 0)), b->size())))
          << b->text().toStdString();

    auto* field = box->Widget()->findChild<QPlainTextEdit*>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->verticalScrollBar()->isVisible());
    const double room = field->viewport()->width() - 2 * field->document()->documentMargin();
    const std::string held = field->toPlainText().toStdString();
    const std::vector<std::string> lines = SplitLines(didizev::StrTran(held, "\n", "\r\n"));
    EXPECT_GT(lines.size(), 100u);
    for (const std::string& line : lines)
      EXPECT_LT(gui::Measurer().TextBox("12.MS Sans Serif", line).width, room) << line;
    // Every character in order (a line broken at a blank drops the blank).
    EXPECT_EQ(didizev::StrTran(didizev::StrTran(held, "\n"), " "), didizev::StrTran(text, " "));
    box->Destroy();
  }
}

class MsgBoxGrowth : public MsgBoxWindow {
 protected:
  void SetUp() override {
    App();
    gui::SetTextMeasurer(&measurer);
  }
  void TearDown() override { gui::SetTextMeasurer(nullptr); }
  gui::FixedMeasurer measurer{10, 16};  // 10 pixels a character, 16 a line
};

TEST_F(MsgBoxGrowth, BoxGrowsToItsTextAndControlsFollow) {
  TMsgBox box(gui::AppDesktop(), nullptr);
  box.Txt->SetCaption(std::string(30, 'x') + "\r\n1\r\n2\r\n3\r\n4\r\n5");  // 300 wide, 6 lines
  ASSERT_TRUE(box.Create());
  EXPECT_EQ(box.CurrentSize(), (gui::Size{468, 194}));
  EXPECT_EQ(box.Txt->CurrentSize(), (gui::Size{308, 96}));
  EXPECT_EQ(box.Btn->CurrentPos(), (gui::Point{140, 4}));
  EXPECT_EQ(box.Btn->CurrentSize(), (gui::Size{308, 48}));
  const gui::Size area = box.drawingArea()->CurrentSize();
  EXPECT_EQ(box.Ico->CurrentPos(), (gui::Point{4, 4 + 24}));
  EXPECT_EQ(box.Ico->CurrentPos().y + 128, area.height - (box.CalcClientSize({400, 170}).height - 132));
  EXPECT_FALSE(box.TextScrolls());
}

// A line cut back to the blank before a word that does not fit is the
// widest: the box grows to it, not to the short line after it.
TEST_F(MsgBoxGrowth, ALineCutBackToABlankGrowsTheBox) {
  const double most = MostLineWidth(kMsgBoxSize, {240, 72}, gui::AppDesktop()->ClientSize());
  const size_t first = static_cast<size_t>(most / 10) - 3;  // the next word does not fit beside it
  TMsgBox box(gui::AppDesktop(), nullptr);
  box.Txt->SetCaption(std::string(first, 'a') + " " + std::string(10, 'b') + " x");
  ASSERT_TRUE(box.Create());
  EXPECT_EQ(SplitLines(box.Txt->CaptionText()), (std::vector<std::string>{std::string(first, 'a'), "bbbbbbbbbb x"}));
  EXPECT_EQ(box.Txt->CurrentSize().width, 10.0 * static_cast<double>(first) + 8);
}

// Lines of a real font follow each other at its line spacing, which the
// leading makes larger than a line's height: the field holds them all.
TEST_F(MsgBoxGrowth, TheTextFieldHoldsEveryLineAtTheFontsLineSpacing) {
  struct Spaced : gui::FixedMeasurer {
    Spaced() : FixedMeasurer(10, 16) {}
    double LineSpacing(const std::string&) override { return 20; }
  } spaced;
  gui::SetTextMeasurer(&spaced);
  TMsgBox box(gui::AppDesktop(), nullptr);
  box.Txt->SetCaption(std::string(30, 'x') + "\r\n\r\n2\r\n3\r\n\r\n5");  // 6 lines, two empty
  ASSERT_TRUE(box.Create());
  EXPECT_EQ(box.Txt->CurrentSize().height, 6 * 20);
}

TEST_F(MsgBoxGrowth, TheGrownBoxIsCentredOnTheScreen) {
  gui::Point pos;
  gui::Size size;
  WhenModal([&](QWidget* box) {
    const gui::Window* w = gui::Window::Of(box);
    pos = w->CurrentPos();
    size = w->CurrentSize();
    QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
  });
  MYMSGBOX(nullptr, 150, std::string(30, 'x') + ";1;2;3;4;5");
  const gui::Size screen = gui::AppDesktop()->ClientSize();
  EXPECT_EQ(size, (gui::Size{468, 194}));
  EXPECT_EQ(pos, (gui::Point{std::trunc((screen.width - 468) / 2), std::trunc((screen.height - 194) / 2)}));
}

TEST_F(MsgBoxGrowth, QuestionButtonsScaleWithTheWidth) {
  TMsgAlert box(gui::AppDesktop(), nullptr);
  box.Txt->SetCaption(std::string(30, 'x'));
  ASSERT_TRUE(box.Create());
  const double from = box.CalcClientSize({400, 170}).width, to = box.drawingArea()->CurrentSize().width;
  EXPECT_EQ(box.Btn1->CurrentPos().x, 140);
  EXPECT_DOUBLE_EQ(box.Btn1->CurrentSize().width, 116 * to / from);
  EXPECT_DOUBLE_EQ(box.Btn2->CurrentPos().x, 264 * to / from);
  EXPECT_EQ(box.CurrentSize(), (gui::Size{468, 170}));
}

TEST_F(MsgBoxGrowth, ATextTallerThanTheScreenScrollsAndTheButtonStaysOnIt) {
  std::string text = "početak";
  for (int i = 0; i < 200; ++i) text += "\r\nred";
  TMsgBox box(gui::AppDesktop(), nullptr);
  box.Txt->SetCaption(text);
  ASSERT_TRUE(box.Create());
  const gui::Size screen = gui::AppDesktop()->ClientSize();
  EXPECT_LE(box.CurrentSize().height, screen.height);
  EXPECT_TRUE(box.TextScrolls());
  EXPECT_EQ(box.Btn->CurrentPos(), (gui::Point{140, 4}));
}

}  // namespace
}  // namespace vistel

namespace vistel {
namespace {

TEST(AnsweredBoxes, ATestAnswersTheBoxesWithoutWindows) {
  test::App();
  test::LogCapture log;
  gui::ScriptedAnswerer answers;
  answers.answers = {1, 2, 3, 5};

  MYMSGBOX(nullptr, 152, "Greška u radu;pokušajte ponovo");
  EXPECT_EQ(MYMSGALERT(nullptr, "Nastaviti?", {"Ne", "Da"}), 2);
  EXPECT_EQ(ALERTBOX(nullptr, "Pažnja", "a;b", {"Da", "Ne", "Otkaži"}), 3);
  EXPECT_EQ(ALERTBOX(nullptr, "Pažnja", "a", {"Da", "Ne"}), 0);  // no fifth button

  ASSERT_EQ(answers.boxes.size(), 4u);
  EXPECT_EQ(answers.boxes[0].kind, gui::BoxKind::Error);
  EXPECT_EQ(answers.boxes[0].title, "Greška");
  EXPECT_EQ(answers.boxes[0].text, "Greška u radu\r\npokušajte ponovo");
  EXPECT_EQ(answers.boxes[1].kind, gui::BoxKind::Question);
  EXPECT_EQ(answers.boxes[1].title, "Upitnik");
  EXPECT_EQ(answers.boxes[1].buttons, (std::vector<std::string>{"Ne", "Da"}));
  EXPECT_EQ(answers.boxes[2].buttons, (std::vector<std::string>{"Da", "Ne", "Otkaži"}));
  ASSERT_EQ(log.entries.size(), 1u);  // the message box is logged as ever
  EXPECT_EQ(log.entries[0].eventType, 1);
}

}  // namespace
}  // namespace vistel

// The gathering of the fiscal code's notices into one box: their order, the
// box's kind, and a question that comes between them; and a notice about what
// the device keeps reporting, told once.
#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "platform/gui/dialog.h"
#include "vistel/dialogs/tests/dialogtest.h"

#include <QTest>
#include <gtest/gtest.h>

namespace brimvel::testing {
namespace {

using OneBoxTest = FiscalTest;

TEST_F(OneBoxTest, NoticesShowAsOneBoxInTheOrderTheyCame) {
  {
    OneBox box(nullptr);
    PlainBox("(31) Uredjaj se ne odaziva", "Greska [Fp600:48]");
    MYMSGBOX(nullptr, kBoxError, "Fiskalni račun nije izdat !");
    box.Add("Porudžbine su sačuvane.");
    EXPECT_TRUE(boxes.boxes.empty());
  }
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, gui::BoxKind::Error);
  EXPECT_EQ(boxes.boxes[0].title, kTitleError);
  EXPECT_EQ(boxes.boxes[0].text,
            "(31) Uredjaj se ne odaziva\r\n\r\nFiskalni račun nije izdat !\r\n\r\nPorudžbine su sačuvane.");

  // Nothing gathered, no box; a plain box alone is a warning.
  boxes.boxes.clear();
  { OneBox box(nullptr); }
  EXPECT_TRUE(boxes.boxes.empty());
  {
    OneBox box(nullptr);
    PlainBox("Korektura placanja sa automatskim zatvaranjem.", "Paznja");
  }
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, gui::BoxKind::Warning);
}

TEST_F(OneBoxTest, AQuestionComesAfterWhatLedToIt) {
  boxes.answers = {1, 2};  // the notice's "Ok", then "Odustani"
  {
    OneBox box(nullptr);
    PlainBox("(51) Fiskalni printer:\r\n(30) Nema papira");
    EXPECT_EQ(ALERTBOX(nullptr, "Paznja !", "Nema papira !", {"Ok", "Odustani"}), 2);
    MYMSGBOX(nullptr, kBoxError, "Fiskalni račun nije izdat !");
  }
  ASSERT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(boxes.boxes[0].text, "(51) Fiskalni printer:\r\n(30) Nema papira");
  EXPECT_EQ(boxes.boxes[1].text, "Nema papira !");
  EXPECT_EQ(boxes.boxes[2].text, "Fiskalni račun nije izdat !");
}

// What the device reports on every reply is told once in a payment: held
// until the next box, dropped once told, told by a question about it instead.
TEST_F(OneBoxTest, ANoticeAboutASubjectIsToldOnce) {
  const std::string paper = "(51) Fiskalni printer:\r\n(30) Nema papira";
  const std::string tape = "(51) Fiskalni printer:\r\n(32) Nema papira na kontrolnoj traci";
  {
    TellOnce once;
    PlainBoxAbout("roll 30", paper, "Greska [Fp600:52]");
    PlainBoxAbout("roll 30", paper, "Greska [Fp600:76]");
    EXPECT_TRUE(boxes.boxes.empty());
    MYMSGBOX(nullptr, kBoxError, "Fiskalni račun nije izdat !");
    PlainBoxAbout("roll 30", paper, "Greska [Fp600:74]");
  }
  EXPECT_EQ(Texts(), (std::vector<std::string>{paper, "Fiskalni račun nije izdat !"}));
  EXPECT_EQ(boxes.boxes[0].title, "Greska [Fp600:52]");

  // A question about the subject tells it in place of the notice held; a
  // notice of another subject goes before the question.
  boxes.boxes.clear();
  {
    TellOnce once;
    PlainBoxAbout("roll 30", paper, "Greska !");
    PlainBoxAbout("roll 32", tape, "Greska !");
    TellOnce::Telling("roll 30");
    ALERTBOX(nullptr, "Paznja !", "Nema papira !", {"Ok", "Odustani"});
    PlainBoxAbout("roll 30", paper, "Greska !");
  }
  EXPECT_EQ(Texts(), (std::vector<std::string>{tape, "Nema papira !"}));

  // In the hall's one box, in the order met; without a scope, told at once.
  boxes.boxes.clear();
  {
    OneBox box(nullptr);
    {
      TellOnce once;
      PlainBoxAbout("roll 30", paper, "Greska !");
    }
    box.Add("Porudžbine su sačuvane.");
  }
  PlainBoxAbout("roll 30", paper, "Greska !");
  EXPECT_EQ(Texts(), (std::vector<std::string>{paper + "\r\n\r\nPorudžbine su sačuvane.", paper}));
}

// A driver's plain box (the HCP printer's paper out at the device check) is
// drawn with its title in the title strip, as every other box of the
// program, where no window manager draws one.
TEST(PlainBoxWindow, ItsTitleStandsInItsStrip) {
  vistel::test::App();
  std::string title;
  bool strip = false;
  vistel::test::WhenModal([&](QWidget* box) {
    title = box->windowTitle().toStdString();
    auto* dialog = dynamic_cast<gui::Dialog*>(gui::Window::Of(box));
    strip = dialog && dialog->Strip() && dialog->Strip()->isVisible();
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
  });
  PlainBox("(51) Fiskalni printer:\r\n(218) Stampac nema papira", "Greška [TFpHcpP2DS:30]");
  EXPECT_EQ(title, "Greška [TFpHcpP2DS:30]");
  EXPECT_TRUE(strip);
}

}  // namespace
}  // namespace brimvel::testing

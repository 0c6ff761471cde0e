// The login dialog and its keypad, run offscreen against the test cluster.
#include "brimvel/shell/records.h"
#include "brimvel/shell/tkeybnum.h"
#include "brimvel/shell/tlogin.h"
#include "didizev/text.h"
#include "didizev/value.h"
#include "platform/gui/app.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/finger.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"

#include <QRect>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace brimvel {
namespace {

using sqlgate::PGEXEC;

TEST(ShellKeypad, FifteenKeysThatNeverTakeTheFocus) {
  TestApp();
  TKeybNum k;
  std::vector<std::string> pressed;
  k.bSend = [&pressed](gui::PushButton& b) { pressed.push_back(TKeybNum::KeyText(b)); };
  ASSERT_TRUE(k.Create());
  k.bSend = [](gui::PushButton&) { FAIL() << "a callback set after Create reached a key"; };
  EXPECT_EQ(k.CurrentPos(), (gui::Point{364, 82}));
  EXPECT_EQ(k.CurrentSize(), (gui::Size{180, 180}));
  std::vector<std::string> texts;
  for (gui::PushButton* b : k.Keys()) {
    texts.push_back(b->Caption());
    EXPECT_FALSE(b->PointerFocus()) << b->Caption();
    b->Activate();
  }
  const std::vector<std::string> order = {"4", "5", "6", "0", ".", "1", "2", "3", "7", "8", "9", "ENT", "+", "x", "C"};
  EXPECT_EQ(texts, order);
  EXPECT_EQ(pressed, order);
  EXPECT_EQ(k.BtnEnt->CurrentPos(), (gui::Point{136, 4}));
  EXPECT_EQ(k.BtnEnt->CurrentSize(), (gui::Size{40, 84}));
  k.Destroy();
}

class LoginTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    TestApp();
    PgTest::SetUp();
    ResetSysRecords();
    // A waiter and an inactive user of this test only, gone with the rollback.
    ASSERT_TRUE(PGEXEC(pg, "begin;"));
    ASSERT_TRUE(PGEXEC(pg,
                       "insert into korisnik (sifra, ime, prezime, username, jmbg, lkbr, uid, status) values "
                       "('T16', 'Test', 'Konobar', 'test16', '', '', 461616, true),"
                       "('T17', 'Stari', 'Konobar', 'test17', '', '', 471717, false);"));
  }
  void TearDown() override {
    PGEXEC(pg, "rollback;");
    ResetSysRecords();
    PgTest::TearDown();
  }
  // Touches keypad keys one after the other, each key's typing done before the next.
  void Touch(const std::vector<std::string>& keys) {
    for (const std::string& text : keys) {
      gui::PushButton* key = nullptr;
      for (gui::PushButton* b : dlg.oKeyb->Keys()) {
        if (TKeybNum::KeyText(*b) == text) key = b;
      }
      ASSERT_NE(key, nullptr) << text;
      gui::PostAppEvent(gui::Event::Activate, {}, {}, key);
      gui::ProcessEvents();
      gui::ProcessEvents();
    }
  }
  void TouchDigits(const std::string& digits) {
    for (char c : digits) Touch({std::string(1, c)});
  }
  void Press(gui::PushButton* button) {
    gui::PostAppEvent(gui::Event::Activate, {}, {}, button);
    gui::ProcessEvents();
  }
  gui::ModalValue Run(std::function<void()> during) {
    dlg.Tip = "PRODAJA";
    EXPECT_TRUE(dlg.Create());
    QTimer::singleShot(0, [during] { during(); });
    const gui::ModalValue r = dlg.ShowModal(dlg.EdtPass.get());
    dlg.Destroy();
    return r;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& b : answers.boxes) t.push_back(b.text);
    return t;
  }
  TLogIn dlg;
  gui::ScriptedAnswerer answers;
};

TEST_F(LoginTest, WaiterLogsInThroughTheKeypadAfterARefusal) {
  std::string fieldAfterRefusal = "?";
  bool usrEmptyAfterRefusal = false;
  const auto result = Run([&] {
    TouchDigits("4716");  // a wrong password
    Touch({"x", "+", "."});  // nothing changes in a digits-only field
    Press(dlg.BtnOk.get());
    fieldAfterRefusal = dlg.EdtPass->GetData();
    usrEmptyAfterRefusal = didizev::Empty(SysUsr().Get("sifra"));
    gui::SetAppFocus(dlg.BtnCancel.get());  // a digit brings the focus back into the field
    TouchDigits("999");
    Touch({"C"});
    TouchDigits("461616");
    Press(dlg.BtnOk.get());
  });
  EXPECT_EQ(result, gui::ModalValue(1L));
  EXPECT_EQ(didizev::AllTrim(fieldAfterRefusal), "");
  EXPECT_TRUE(usrEmptyAfterRefusal);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Nevalidna prijava Korisnika"});
  EXPECT_EQ(SysUsr().Get("sifra").Text(), "T16");
  EXPECT_EQ(SysUsr().Get("ime").Text(), "Test");
}

// The login that asks for the next waiter says so, in a line of its own that
// lies over none of the dialog's controls; without a line there is none.
TEST_F(LoginTest, TheLineSaysWhomTheLoginAsksFor) {
  dlg.Poziv = "Prijava sledećeg konobara";
  std::string shown;
  QRect line, others[3];
  const auto result = Run([&] {
    shown = dlg.LblPoziv->CaptionText();
    EXPECT_TRUE(dlg.LblPoziv->Widget() && dlg.LblPoziv->Widget()->isVisible());
    line = dlg.LblPoziv->Widget()->geometry();
    others[0] = dlg.EdtPass->Widget()->geometry();
    others[1] = dlg.IcoLogin->Widget()->geometry();
    others[2] = dlg.oKeyb->Widget()->geometry();
    Press(dlg.BtnCancel.get());
  });
  EXPECT_EQ(result, gui::ModalValue(2L));
  EXPECT_EQ(shown, "Prijava sledećeg konobara");
  for (const auto& other : others) EXPECT_FALSE(line.intersects(other));

  TLogIn plain;
  ASSERT_TRUE(plain.Create());
  EXPECT_EQ(plain.LblPoziv->Widget(), nullptr);
  plain.Destroy();
}

// The field's focus-in may come only after the first touches (when the window
// system activates the dialog); it selects the field's text, and no digit
// touched before it may be lost.
TEST_F(LoginTest, DigitsTouchedBeforeTheFieldsFocusInAreKept) {
  std::string typed;
  const auto result = Run([&] {
    TouchDigits("46");
    dlg.EdtPass->FocusIn();
    TouchDigits("1616");
    typed = didizev::AllTrim(dlg.EdtPass->GetData());
    Touch({"ENT"});
    Press(dlg.BtnOk.get());
  });
  EXPECT_EQ(typed, "461616");
  EXPECT_EQ(result, gui::ModalValue(1L));
  EXPECT_EQ(SysUsr().Get("sifra").Text(), "T16");
}

TEST_F(LoginTest, InactiveUserAndEmptyPasswordAreRefused) {
  const auto result = Run([&] {
    TouchDigits("471717");
    Press(dlg.BtnOk.get());
    Press(dlg.BtnOk.get());  // empty field
    Press(dlg.BtnCancel.get());
  });
  EXPECT_EQ(result, gui::ModalValue(2L));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Nevalidna prijava Korisnika", "Nevalidna prijava Korisnika"}));
  EXPECT_TRUE(didizev::Empty(SysUsr().Get("sifra")));
}

// Touched with a finger: the password on the keypad and one ENT log in; Esc
// typed while the focus is in the field leaves the dialog.
TEST_F(LoginTest, FingerOnTheKeypadLogsInWithOneEnt) {
  gui::test::Finger finger;
  const auto result = Run([&] {
    for (const char* text : {"4", "6", "1", "6", "1", "6", "ENT"})
      for (gui::PushButton* b : dlg.oKeyb->Keys())
        if (TKeybNum::KeyText(*b) == text) finger.Tap(b->Widget(), std::nullopt, 400);
    gui::ProcessEvents();
    if (!gui::IsSet(dlg.ModalResult())) dlg.SetModalResult(3L);  // still open: the ENT was lost
  });
  EXPECT_EQ(result, gui::ModalValue(1L));
  EXPECT_EQ(SysUsr().Get("sifra").Text(), "T16");
}

// "Odustani" is the way out by touch, so no close box may lie over a key.
TEST_F(LoginTest, EveryKeypadKeyLiesOpenToAFinger) {
  std::vector<std::string> covered;
  Run([&] {
    QWidget* top = dlg.Widget();
    for (gui::PushButton* b : dlg.oKeyb->Keys()) {
      const QPoint centre = top->mapFromGlobal(b->Widget()->mapToGlobal(b->Widget()->rect().center()));
      if (top->childAt(centre) != b->Widget()) covered.push_back(TKeybNum::KeyText(*b));
    }
    dlg.SetModalResult(2L);
  });
  EXPECT_EQ(covered, std::vector<std::string>{});
}

TEST_F(LoginTest, EscInThePasswordFieldLeavesTheDialog) {
  const auto result = Run([&] {
    gui::test::Finger().Tap(*dlg.EdtPass);
    TouchDigits("46");
    QTest::keyClick(dlg.EdtPass->Widget(), Qt::Key_Escape);
    gui::ProcessEvents();
    if (!gui::IsSet(dlg.ModalResult())) dlg.SetModalResult(3L);  // still open
  });
  EXPECT_EQ(result, gui::ModalValue(2L));
  EXPECT_TRUE(answers.boxes.empty());
}

}  // namespace
}  // namespace brimvel

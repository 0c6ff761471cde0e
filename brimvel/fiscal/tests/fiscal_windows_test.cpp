// The payment dialog and the receipt progress window, run offscreen.
#include "brimvel/fiscal/fpprodaja.h"
#include "brimvel/fiscal/korektura.h"
#include "brimvel/fiscal/placing.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/shell/tkeybnum.h"
#include "didizev/text.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"
#include "platform/gui/tests/finger.h"
#include "platform/gui/tests/qtapp.h"
#include "vistel/dialogs/busybox.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace brimvel::testing {
namespace {

class FiscalWindowTest : public FiscalTest {
 protected:
  void SetUp() override {
    TestApp();
    FiscalTest::SetUp();
  }
};

// The device's wait notice, centred over the application window as large as
// the screen, leaves the progress window centred on the screen in sight.
TEST_F(FiscalWindowTest, TheDeviceWaitNoticeLeavesTheProgressWindowInSight) {
  gui::Dialog app(gui::AppDesktop(), nullptr, {0, 0}, gui::AppDesktop()->ClientSize());
  ASSERT_TRUE(app.Create());
  app.Show();
  TFpProdaja w(nullptr, &app);
  ASSERT_TRUE(w.Create());
  CenterOnScreen(w);
  w.Show();
  vistel::TBusyBox notice(gui::AppDesktop(), &app);
  ASSERT_TRUE(notice.Create());
  notice.Show(std::string("Čekam fiskalni uređaj... još 9 s"));
  const gui::Point a = notice.CurrentPos(), b = w.CurrentPos();
  const gui::Size as = notice.CurrentSize(), bs = w.CurrentSize();
  EXPECT_FALSE(a.x < b.x + bs.width && b.x < a.x + as.width && a.y < b.y + bs.height && b.y < a.y + as.height);
  EXPECT_GE(a.y, 0);
  notice.Destroy();
  w.Destroy();
  app.Destroy();
}

TEST_F(FiscalWindowTest, ProgressWindowStartsHiddenWithThreeEmptyBars) {
  TFpProdaja w;
  ASSERT_TRUE(w.Create());
  EXPECT_EQ(w.Parent(), gui::AppDesktop());
  EXPECT_EQ(w.CurrentPos(), (gui::Point{284, 415}));
  EXPECT_EQ(w.CurrentSize(), (gui::Size{222, 194}));
  EXPECT_EQ(w.Title, "Prodaja");
  EXPECT_FALSE(w.IsVisible());
  EXPECT_EQ(w.LblArt->CaptionText(), "Otvaranje artikala u FP-u");
  EXPECT_EQ(w.LblCene->CaptionText(), "Sinhronizacija cena sa FP-om");
  EXPECT_EQ(w.LblProd->CaptionText(), "Prodaja");
  EXPECT_EQ(w.PBarProd->CurrentPos(), (gui::Point{8, 8}));
  EXPECT_EQ(w.PBarArt->CurrentPos(), (gui::Point{8, 112}));
  // One row: empty to full at once.
  w.PBarArt->SetMin(0);
  w.PBarArt->SetMax(1);
  w.PBarArt->SetData(1);
  EXPECT_EQ(w.PBarArt->EditBuffer(), 1);
  EXPECT_EQ(w.PBarArt->GetMax(), 1);
  EXPECT_EQ(w.PBarCene->EditBuffer(), 0);
  w.Destroy();
}

class NaplataWindowTest : public FiscalWindowTest {
 protected:
  void Open(const char* izn) {
    dlg.InpParam.Set("Izn", D(izn));
    dlg.InpParam.Set("Got", D(izn));
    dlg.InpParam.Set("Upl", D(izn));
    dlg.Find = [](const std::string& t) -> std::optional<Partner> {
      if (t.empty()) return std::nullopt;
      return Partner{"0002", "100200300", "Kupac", "Glavna 1", "Novi Sad"};
    };
    ASSERT_TRUE(dlg.Create());
  }
  // Runs the dialog with EdtGot focused; `during` acts once it runs.
  gui::ModalValue Run(std::function<void()> during) {
    QTimer::singleShot(0, [during] { during(); });
    return dlg.ShowModal(dlg.EdtGot.get());
  }
  // Touches keypad keys one after the other, each key's typing done before the next.
  void Touch(const std::vector<std::string>& keys) {
    for (const std::string& text : keys) {
      gui::PushButton* key = nullptr;
      for (gui::PushButton* b : dlg.oKeyb->Keys())
        if (TKeybNum::KeyText(*b) == text) key = b;
      ASSERT_NE(key, nullptr) << text;
      gui::PostAppEvent(gui::Event::Activate, {}, {}, key);
      gui::ProcessEvents();
      gui::ProcessEvents();
    }
  }
  // What a field shows (a right-aligned amount's leading blanks aside).
  static std::string Shown(gui::Sle& field) { return didizev::AllTrim(field.gui::Sle::GetData()); }
  // Pays it all through `field` with a finger, from inside the dialog: the
  // field touched on the last decimals of its 0.00 (`twice`: a quick double
  // touch), the amount typed, then "Gotovina" touched and 0 typed, then
  // "Ok". Gives what the field showed once left.
  std::string PayByTouch(gui::Sle& field, const char* amount, bool twice) {
    gui::test::Finger finger;
    QWidget* edit = field.Widget();
    const QPoint decimals(edit->width() - 12, edit->height() / 2);
    finger.Tap(edit, decimals);
    if (twice) finger.Tap(edit, decimals, 100);  // quick enough for a double click
    QTest::keyClicks(edit, amount);
    QWidget* cash = dlg.EdtGot->Widget();
    finger.Tap(cash, QPoint(cash->width() - 12, cash->height() / 2));
    const std::string shown = Shown(field);
    QTest::keyClicks(cash, "0");
    finger.Tap(*dlg.BtnOk);
    if (!gui::IsSet(dlg.ModalResult())) dlg.SetModalResult(2L);  // refused: no hang
    return shown;
  }
  TNaplata dlg;
};

TEST_F(NaplataWindowTest, OpensWithTheAmountDueInCash) {
  Open("1234.5");
  EXPECT_EQ(dlg.Title, "Naplata računa");
  EXPECT_EQ(dlg.CurrentSize(), (gui::Size{620, 420}));
  EXPECT_EQ(Shown(*dlg.EdtGot), "1,234.50");
  EXPECT_EQ(dlg.EdtGot->GetData(), D("1234.5"));
  EXPECT_EQ(Shown(*dlg.EdtCek), "0.00");
  EXPECT_EQ(dlg.oKeyb->CurrentPos(), (gui::Point{424, 136}));
  EXPECT_EQ(dlg.oKeyb->CurrentSize(), (gui::Size{180, 180}));
  EXPECT_EQ(dlg.InfIzn->CaptionText(), "1,234.50");
  EXPECT_EQ(dlg.InfUpl->CaptionText(), "1,234.50");
  EXPECT_EQ(dlg.InfPov->CaptionText(), "0.00");
  EXPECT_FALSE(dlg.EdtRac->IsEnabled());
  EXPECT_TRUE(dlg.Fp);

  // Confirmed at once with End: an ordinary cash payment.
  EXPECT_EQ(Run([this] { gui::PostAppEvent(gui::Event::Keyboard, gui::Key::End, {}, dlg.EdtGot.get()); }), gui::ModalValue(1L));
  EXPECT_EQ(dlg.OutParam.Get("Tip"), didizev::Value("S"));
  EXPECT_EQ(dlg.OutParam.Get("Got").Number(), D("1234.5"));
  EXPECT_TRUE(dlg.OutParam.Get("Pov").Number().IsZero());
}

TEST_F(NaplataWindowTest, LeavingTheCashFieldRecomputesAndEscCancels) {
  Open("1234.50");
  const auto result = Run([this] {
    dlg.EdtGot->SetData(D("2000"));
    gui::SetAppFocus(dlg.EdtCek.get());  // validation of the cash field
    EXPECT_EQ(Shown(*dlg.EdtGot), "2,000.00");
    EXPECT_EQ(dlg.InfUpl->CaptionText(), "2,000.00");
    EXPECT_EQ(dlg.InfPov->CaptionText(), "765.50");
    EXPECT_EQ(dlg.InfPov->ColorBg(), gui::Colour::Cyan);
    EXPECT_EQ(dlg.InfPov->ColorFg(), gui::Colour::Blue);
    dlg.KeyProcess(gui::Key::Esc);
  });
  EXPECT_EQ(result, gui::ModalValue(2L));
  EXPECT_TRUE(dlg.OutParam.GetData().AsArray()->empty());
}

// A finger on "Virmansko plaćanje" after cash was typed: the amounts go and
// "Uplata" and "Razlika" follow them at once.
TEST_F(NaplataWindowTest, TickingTransferByTouchShowsTheNewRecap) {
  Open("1234.50");
  std::string upl, pov;
  const auto result = Run([&] {
    dlg.EdtGot->SetData(D("2000"));
    gui::SetAppFocus(dlg.EdtCek.get());
    gui::test::Finger().Tap(dlg.ChkVirman->Widget(), QPoint(8, dlg.ChkVirman->Widget()->height() / 2));
    upl = dlg.InfUpl->CaptionText();
    pov = dlg.InfPov->CaptionText();
    dlg.KeyProcess(gui::Key::Esc);
  });
  EXPECT_EQ(result, gui::ModalValue(2L));
  EXPECT_EQ(dlg.ChkVirman->GetData(), 1);
  EXPECT_EQ(Shown(*dlg.EdtGot), "0.00");
  EXPECT_EQ(upl, "1,234.50");
  EXPECT_EQ(pov, "0.00");
}

TEST_F(NaplataWindowTest, ModeSwitchAndTransfer) {
  Open("100");
  dlg.KeyProcess(gui::Key::AltBase + 'N');
  EXPECT_FALSE(dlg.Fp);
  EXPECT_EQ(dlg.Title, "(N) Naplata računa");
  EXPECT_EQ(dlg.drawingArea()->ColorBg(), gui::Colour::PaleGrey);

  dlg.ChkVirman->SetData(1);
  dlg.Tip();
  EXPECT_FALSE(dlg.EdtGot->IsEnabled());
  EXPECT_TRUE(dlg.EdtRac->IsEnabled());
  EXPECT_EQ(Shown(*dlg.EdtGot), "0.00");
  dlg.Kraj();  // no customer typed
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Virmanski kupac nije zadat\r\nOdaberite kupca"}));
  EXPECT_EQ(dlg.LblPib->ColorBg(), gui::Colour::Pink);

  dlg.EdtRac->SetData("kup");
  dlg.Trazi();
  EXPECT_EQ(Shown(*dlg.EdtRac), "0002");
  EXPECT_EQ(dlg.LblNaziv->CaptionText(), "Kupac, Glavna 1, Novi Sad");
  EXPECT_EQ(dlg.LblPib->ColorBg(), gui::Colour::Cyan);
  dlg.EdtIse->SetData("000123");
  dlg.Kraj();
  EXPECT_EQ(dlg.ModalResult(), gui::ModalValue(1L));
  EXPECT_EQ(dlg.OutParam.Get("Tip"), didizev::Value("V"));
  EXPECT_EQ(dlg.OutParam.Get("Partner"), didizev::Value("0002"));
  EXPECT_EQ(dlg.OutParam.Get("Isecak").Number(), D("123"));
  EXPECT_EQ(dlg.OutParam.Get("Rac").Number(), D("100"));
}

TEST_F(NaplataWindowTest, KeypadClearsTheFocusedField) {
  Open("100");
  Run([this] {
    Touch({"C"});
    EXPECT_EQ(gui::SetAppFocus(), dlg.EdtGot.get());
    EXPECT_EQ(Shown(*dlg.EdtGot), "0.00");
    EXPECT_TRUE(dlg.EdtGot->GetData().IsZero());
    Touch({"2", "5"});  // digits after "C" replace the zero
    EXPECT_EQ(Shown(*dlg.EdtGot), "25");
    Touch({"C"});
    gui::SetAppFocus(dlg.EdtRac.get());  // disabled while transfer is off: the focus stays
    gui::SetAppFocus(dlg.EdtIse.get());
    Touch({"4", "C"});
    EXPECT_EQ(Shown(*dlg.EdtIse), "");
    gui::SetAppFocus(dlg.BtnOk.get());
    Touch({"7", "C"});  // a button has the focus: nothing
    EXPECT_EQ(Shown(*dlg.EdtGot), "0.00");
    EXPECT_EQ(Shown(*dlg.EdtIse), "");
    dlg.SetModalResult(2L);
  });
}

// The keypad's keys never take the focus: what they type lands in the field
// the cashier was in, and its Enter leaves the field like the keyboard's.
TEST_F(NaplataWindowTest, KeypadTypesIntoTheFocusedField) {
  Open("1234.50");
  const auto result = Run([this] {
    Touch({"2", "0", "0", "0"});  // the amount is selected on entry: typing replaces it
    EXPECT_EQ(gui::SetAppFocus(), dlg.EdtGot.get());
    EXPECT_EQ(Shown(*dlg.EdtGot), "2000");
    Touch({"ENT"});
    EXPECT_EQ(gui::SetAppFocus(), dlg.EdtCek.get());
    EXPECT_EQ(Shown(*dlg.EdtGot), "2,000.00");
    EXPECT_EQ(dlg.InfUpl->CaptionText(), "2,000.00");
    EXPECT_EQ(dlg.InfPov->CaptionText(), "765.50");
    EXPECT_EQ(dlg.InfPov->ColorBg(), gui::Colour::Cyan);

    gui::SetAppFocus(dlg.EdtIse.get());
    Touch({"0", "0", "1", ".", "2", "3", "x", "+"});  // digits only; "x" and "+" do nothing
    EXPECT_EQ(Shown(*dlg.EdtIse), "00123");
    dlg.KeyProcess(gui::Key::End);
  });
  EXPECT_EQ(result, gui::ModalValue(1L));
  EXPECT_EQ(dlg.OutParam.Get("Got").Number(), D("2000"));
  EXPECT_EQ(dlg.OutParam.Get("Pov").Number(), D("765.50"));
  EXPECT_EQ(dlg.OutParam.Get("Isecak").Number(), D("123"));
}

// A new cashier pays by card with a finger: "Kartica" touched, 410 typed,
// then "Gotovina" touched and 0 typed, then "Ok". Each touched field takes
// what is typed in place of what it held, wherever the finger landed on it.
TEST_F(NaplataWindowTest, PaidByCardByTouch) {
  Open("410");
  std::string kre;
  const auto result = Run([&] { kre = PayByTouch(*dlg.EdtKre, "410", false); });
  EXPECT_EQ(kre, "410.00");
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(result, gui::ModalValue(1L));
  EXPECT_EQ(dlg.OutParam.Get("Kre").Number(), D("410"));
  EXPECT_TRUE(dlg.OutParam.Get("Got").Number().IsZero());
  EXPECT_TRUE(dlg.OutParam.Get("Pov").Number().IsZero());
}

// The same by a quick double touch on "Ček" over its decimals: the second
// touch keeps the amount selected as the first did, so 410 typed is 410,
// not 0.410.
TEST_F(NaplataWindowTest, PaidByChequeByDoubleTouch) {
  Open("410");
  std::string cek;
  const auto result = Run([&] { cek = PayByTouch(*dlg.EdtCek, "410", true); });
  EXPECT_EQ(cek, "410.00");
  EXPECT_EQ(result, gui::ModalValue(1L));
  EXPECT_EQ(dlg.OutParam.Get("Cek").Number(), D("410"));
  EXPECT_TRUE(dlg.OutParam.Get("Got").Number().IsZero());
}

// A field that has the focus, the cash field as the dialog opens or one
// reached by its function key, takes a touch into its decimals as a touch on
// the whole amount: "250" typed then is 250, not 410.250.
TEST_F(NaplataWindowTest, ATouchInTheFocusedFieldThenTypingReplacesTheAmount) {
  Open("410");
  dlg.EdtKre->SetData(D("410"));
  struct Seen {
    bool focused = false;
    std::string marked, typed;
  };
  std::vector<Seen> seen;
  const auto touchAndType = [&seen](vistel::TEditNumber& field) {
    auto* edit = qobject_cast<QLineEdit*>(field.Widget());
    Seen s;
    s.focused = edit->hasFocus() && edit->text() == "410.00";
    gui::test::Finger().Tap(edit, QPoint(edit->width() - 6, edit->height() / 2));
    s.marked = edit->selectedText().toStdString();
    QTest::keyClicks(edit, "250");
    s.typed = edit->text().toStdString();
    seen.push_back(s);
  };
  Run([&] {
    touchAndType(*dlg.EdtGot);
    dlg.KeyProcess(gui::Key::F(7));  // "Kartica"
    touchAndType(*dlg.EdtKre);
    dlg.SetModalResult(2L);
  });
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& s : seen) {
    EXPECT_TRUE(s.focused);
    EXPECT_EQ(s.marked, "410.00");
    EXPECT_EQ(s.typed, "250");
  }
}

}  // namespace
}  // namespace brimvel::testing

namespace brimvel::testing {
namespace {

// The device's total above what was paid opens the correction on the kind
// the sale was paid in, with the focus there: confirmed at once, a card sale
// stays a card sale. A sale of several kinds opens on them as paid, the
// difference shown, the focus on cash.
TEST_F(FiscalWindowTest, TheCorrectionOpensOnTheKindTheSaleWasPaidIn) {
  const struct {
    const char* name;
    const char *got, *cek, *kre, *ost;   // paid for 1,620.00
    const char *okGot, *okCek, *okKre, *okOst;  // shown for 1,655.00
    const char* focused;
    const char* difference;
  } cases[] = {
      {"card", "0", "0", "1620", "0", "0", "0", "1655", "0", "Kre", "0.00"},
      {"cheque", "0", "1620", "0", "0", "0", "1655", "0", "0", "Cek", "0.00"},
      {"voucher", "0", "0", "0", "1620", "0", "0", "0", "1655", "Ost", "0.00"},
      {"cash", "1620", "0", "0", "0", "1655", "0", "0", "0", "Got", "0.00"},
      {"cash and card", "1000", "0", "620", "0", "1000", "0", "620", "0", "Got", "-35.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    didizev::TType pay;
    const std::pair<const char*, const char*> paid[] = {
        {"Izn", "1620"}, {"Got", c.got}, {"Cek", c.cek}, {"Kre", c.kre}, {"Ost", c.ost}, {"Rac", "0"}, {"Upl", "1620"}};
    for (const auto& [name, value] : paid) pay.Set(name, D(value));
    std::vector<didizev::Decimal> shown;
    std::string focused, difference;
    const bool confirmed = KOREKTURA(nullptr, pay, D("1655"), "Korektura placanja", [&](TNaplata& dlg) {
      const std::pair<const char*, vistel::TEditNumber*> fields[] = {
          {"Got", dlg.EdtGot.get()}, {"Cek", dlg.EdtCek.get()}, {"Kre", dlg.EdtKre.get()}, {"Ost", dlg.EdtOst.get()}};
      for (const auto& [name, field] : fields) {
        shown.push_back(field->GetData());
        if (dlg.FirstField() == field) focused = name;
      }
      difference = dlg.InfPov->CaptionText();
      dlg.Kraj();
      return gui::IsSet(dlg.ModalResult()) ? std::get<long>(dlg.ModalResult()) : 2L;
    });
    EXPECT_EQ(shown, (std::vector<didizev::Decimal>{D(c.okGot), D(c.okCek), D(c.okKre), D(c.okOst)}));
    EXPECT_EQ(focused, c.focused);
    EXPECT_EQ(difference, c.difference);
    if (std::string(c.difference) != "0.00") continue;  // short: refused
    EXPECT_TRUE(confirmed);
    for (const auto& [name, value] : {std::pair{"Got", c.okGot}, {"Cek", c.okCek}, {"Kre", c.okKre}, {"Ost", c.okOst}})
      EXPECT_EQ(pay.Get(name).Number(), D(value)) << name;
  }
}

TEST_F(FiscalWindowTest, PaymentCorrectionAfterTheDeviceTotal) {
  didizev::TType pay;
  pay.Set("Izn", D("100"));
  pay.Set("Got", D("100"));
  pay.Set("Upl", D("100"));
  // The device's total still fits the payment: no dialog.
  int opened = 0;
  auto cancel = [&](TNaplata&) { return ++opened, 2L; };
  EXPECT_TRUE(KOREKTURA(nullptr, pay, D("99.50"), "Korektura placanja", cancel));
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(pay.Get("Pov").Number(), D("0.50"));

  // More than was paid: the dialog opens once, titled as the driver asks,
  // with the device total as the cash amount; a cancel ends the correction.
  EXPECT_FALSE(KOREKTURA(nullptr, pay, D("120"), "Korektura plaćanja", [&](TNaplata& dlg) {
    ++opened;
    EXPECT_EQ(dlg.Title, "Korektura plaćanja");
    EXPECT_EQ(dlg.EdtGot->GetData(), D("120"));
    EXPECT_EQ(dlg.InfUpl->CaptionText(), "100.00");
    return 2L;
  }));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Texts().back(), "Nekorektno zadata plaćanja !");  // cash short: no mix holds

  // Confirmed: the dialog's payment record is taken over.
  EXPECT_TRUE(KOREKTURA(nullptr, pay, D("120"), "Korektura placanja", [](TNaplata& dlg) {
    dlg.Kraj();
    return std::get<long>(dlg.ModalResult());
  }));
  EXPECT_EQ(pay.Get("Got").Number(), D("120"));
  EXPECT_EQ(pay.Get("Tip"), didizev::Value("S"));

  // A transfer that does not match the device total is not reopened.
  didizev::TType transfer;
  transfer.Set("Izn", D("100"));
  transfer.Set("Rac", D("100"));
  EXPECT_FALSE(KOREKTURA(nullptr, transfer, D("101"), "Korektura placanja", cancel));
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace brimvel::testing

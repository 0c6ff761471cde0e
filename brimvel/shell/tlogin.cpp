#include "brimvel/shell/tlogin.h"

#include "brimvel/shell/records.h"
#include "didizev/decimal.h"
#include "didizev/gui_placement.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"
#include "sqlgate/statements.h"
#include "vistel/dialogs/msgbox.h"

namespace brimvel {

namespace {

using gui::Pp::Background;
using gui::Pp::Font;
using gui::Pp::Foreground;

gui::PresParams WithFont(gui::PresParams pp) {
  pp.push_back({Font, std::string("8.Arial")});
  return pp;
}

}  // namespace

std::string LoginQuery(bool admin, const std::string& password) {
  auto q = didizev::TQuery::New();
  q->Query =
      "select sifra, ime, prezime, username, jmbg, lkbr\r\n"
      "from korisnik\r\n"
      "where case when $TIP then sifra='000000' else sifra<>'000000' end and uid=$LOZINKA and status=true;\r\n";
  q->Set("TIP", admin);
  const auto number = didizev::Decimal::Parse(password.empty() ? "0" : password);
  q->Set("LOZINKA", number ? *number : didizev::Decimal(0));
  return q->Result();
}

TLogIn::TLogIn(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
               std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos.value_or(gui::Point{482, 237}),
                  size.value_or(gui::Size{338, 278}), WithFont(std::move(pp)), visible) {
  Title = "Prijava";
  TaskList = true;
  SysMenu = true;
  MinButton = false;
  MaxButton = false;
  TitleBar = true;
  Resizable = false;
  Icon = 111;
  drawingArea()->KeyBoard = [this](long key) {
    if (key == gui::Key::Esc) SetModalResult(2L);
  };
  gui::Window* area = drawingArea();

  IcoLogin = std::make_unique<gui::Static>(area, nullptr, gui::Point{8, 112}, gui::Size{128, 128});
  IcoLogin->Type = gui::StaticType::Icon;
  IcoLogin->SetCaption(111L);

  // Between the password field and the picture: two lines of the dialog's font.
  LblPoziv = std::make_unique<gui::Static>(area, nullptr, gui::Point{8, 82}, gui::Size{128, 28});
  LblPoziv->Options = gui::StaticOption::Centre | gui::StaticOption::VCentre | gui::StaticOption::WordBreak;

  EdtPass = std::make_unique<vistel::TEditString>(area, nullptr, gui::Point{8, 60}, gui::Size{128, 20},
                                                  gui::PresParams{{Background, gui::Colour::EntryField}});
  EdtPass->Length = 10;
  EdtPass->Picture = "@N";
  EdtPass->SetUnReadable(true);
  EdtPass->SetTabStop(true);
  // The field takes every key it is given: Esc must leave the dialog from it
  // as from anywhere else.
  EdtPass->KeyBoard = [this](long key) {
    if (key == gui::Key::Esc) SetModalResult(2L);
  };

  oKeyb = std::make_unique<TKeybNum>(area, nullptr, gui::Point{144, 60}, gui::Size{180, 180});
  oKeyb->bSend = [this](gui::PushButton& key) { Send(TKeybNum::KeyText(key)); };

  StatLine = std::make_unique<vistel::TBoxRecessed>(area, nullptr, gui::Point{4, 44}, gui::Size{324, 4});

  BtnOk = std::make_unique<gui::PushButton>(
      area, nullptr, gui::Point{88, 4}, gui::Size{124, 32},
      gui::PresParams{{Background, gui::Colour::ButtonFace}, {Foreground, gui::Colour::ButtonText},
                      {Font, std::string("8.MS Sans Serif Bold")}});
  BtnOk->SetCaption("Prijavi se");
  BtnOk->SetTabStop(true);
  BtnOk->Activate = [this] { Prijava(); };
  BtnOk->KeyBoard = [this](long key) {
    if (key == gui::Key::Enter) {
      gui::PostAppEvent(gui::Event::Activate, {}, {}, BtnOk.get());
    } else if (key == gui::Key::Esc) {
      SetModalResult(2L);
    }
  };

  BtnCancel = std::make_unique<gui::PushButton>(
      area, nullptr, gui::Point{252, 4}, gui::Size{72, 32},
      gui::PresParams{{Background, gui::Colour::ButtonFace}, {Foreground, gui::Colour::ButtonText},
                      {Font, std::string("8.MS Sans Serif")}});
  BtnCancel->SetCaption("Odustani");
  BtnCancel->Cancel = true;  // the way out by touch: no close box over the keypad
  BtnCancel->SetTabStop(true);
  BtnCancel->Activate = [this] { SetModalResult(2L); };
}

TLogIn::~TLogIn() = default;

bool TLogIn::Create() {
  if (!gui::Dialog::Create()) return false;
  IcoLogin->Create();
  if (!Poziv.empty()) {
    LblPoziv->SetCaption(Poziv);
    LblPoziv->Create();
  }
  EdtPass->Create();
  oKeyb->Create();
  StatLine->Create();
  BtnOk->Create();
  BtnCancel->Create();
  return true;
}

void TLogIn::Send(const std::string& key) {
  if (key == "C") {
    EdtPass->SetData("");
    gui::SetAppFocus(EdtPass.get());
  } else if (key == "ENT") {
    // From the password field (or with the focus nowhere) one ENT logs in:
    // a touch that only moved the focus to "Prijavi se" would look lost.
    gui::Window* focus = gui::SetAppFocus();
    if (focus == nullptr || focus == EdtPass.get())
      Prijava();
    else
      gui::PostAppEvent(gui::Event::Keyboard, gui::Key::Enter, {}, focus);
  } else if (key == "+" || key == "x" || key.empty()) {
    // no meaning in a password (nor has "." in a digits-only field)
  } else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
    if (gui::SetAppFocus() != EdtPass.get()) gui::SetAppFocus(EdtPass.get());
    // The digit is added to the field's value, not sent as a key event: the
    // field's focus-in can come after the dialog is already on screen (when
    // the window system activates it) and selects what the field holds, so
    // the next key typed would replace the digits touched before it.
    const std::string typed = didizev::AllTrim(EdtPass->GetData());
    if (static_cast<int>(typed.size()) < EdtPass->Length) EdtPass->SetData(typed + key);
  }
}

void TLogIn::Prijava() {
  SysUsr().Init();
  const std::string password = didizev::AllTrim(EdtPass->GetData());
  const auto number = didizev::Decimal::Parse(password.empty() ? "0" : password);
  // An empty or zero password never logs anyone in.
  if (!number || number->IsZero()) {
    Refuse();
    return;
  }
  const sqlgate::ResultRef rs = sqlgate::PGUSE(sqlgate::oPg, LoginQuery(Tip == "ADMIN", password));
  const bool found = rs && rs->rows() > 0;
  if (found) SysUsr().SetData(rs->GetData());
  sqlgate::PGCLOSE(rs);
  if (!found) {
    Refuse();
    return;
  }
  SetModalResult(1L);
}

void TLogIn::Refuse() {
  vistel::MYMSGBOX(this, 152, "Nevalidna prijava Korisnika");
  EdtPass->SetData("");
  gui::SetAppFocus(EdtPass.get());
}

bool RunLogIn(gui::Window* owner, const std::string& tip, const std::string& poziv) {
  TLogIn dlg(gui::AppDesktop(), owner);
  dlg.Tip = didizev::Upper(tip);
  dlg.Poziv = poziv;
  dlg.Create();
  didizev::CENTERTOPARENT(dlg);
  const gui::ModalValue result = dlg.ShowModal(dlg.EdtPass.get());
  dlg.Destroy();
  return result == gui::ModalValue(1L);
}

}  // namespace brimvel

// The login dialog "Prijava": a numeric password typed on the keyboard or on
// the keypad beside the field. A successful login fills SysUsr with the
// user's row and ends the dialog with 1; cancel (Esc from any control, or
// "Odustani") ends it with 2. The keypad's ENT logs in at once from the
// password field. A line above the field may say whom the login asks for.
#pragma once

#include "brimvel/shell/tkeybnum.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "vistel/dialogs/frames.h"
#include "vistel/fields/teditstring.h"

#include <memory>
#include <optional>
#include <string>

namespace brimvel {

// The login query: the administrator (code '000000') when admin is true, any
// other active user otherwise, with uid equal to the password.
std::string LoginQuery(bool admin, const std::string& password);

class TLogIn : public gui::Dialog {
 public:
  // Defaults: the desktop as parent, at {482, 237}, 338 x 278, hidden.
  explicit TLogIn(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                  std::optional<gui::Point> pos = std::nullopt, std::optional<gui::Size> size = std::nullopt,
                  gui::PresParams pp = {}, bool visible = false);
  ~TLogIn() override;
  std::string ClassName() const override { return "TLogIn"; }

  bool Create() override;
  // A keypad key: "0".."9", ".", "C", "ENT", "+", "x".
  void Send(const std::string& key);
  // Checks the password; ends the dialog with 1 on success.
  void Prijava();

  std::string Tip = "ADMIN";
  // Whom the login asks for, shown above the password field; set before
  // Create (empty: no line).
  std::string Poziv;
  std::unique_ptr<gui::Static> IcoLogin;
  std::unique_ptr<gui::Static> LblPoziv;
  std::unique_ptr<vistel::TEditString> EdtPass;
  std::unique_ptr<TKeybNum> oKeyb;
  std::unique_ptr<vistel::TBoxRecessed> StatLine;
  std::unique_ptr<gui::PushButton> BtnOk;
  std::unique_ptr<gui::PushButton> BtnCancel;

 private:
  void Refuse();
};

// The login as the program's windows ask for it: made over the desktop with
// `owner`, of kind `tip` (upper-cased), with the line `poziv`, centred, run
// with the focus on the password and destroyed. True after a successful login.
bool RunLogIn(gui::Window* owner, const std::string& tip, const std::string& poziv = {});

}  // namespace brimvel

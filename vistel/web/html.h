// The web-page window: an address field, go, stop and print icons, and a web
// view below them, in a resizable dialog shown modeless.
//
// URLVIEW opens it on an address, or on a page named by a short code that
// URLGET looks up in table postavke (code, title, address). The window only
// ever navigates to http and https addresses (the scheme in any letter case);
// anything else stays in the address field and loads nothing. It navigates
// when the go icon is clicked or Enter is pressed in the address field.
#pragma once

#include "didizev/gui_placement.h"
#include "platform/gui/edit.h"
#include "platform/gui/hosted.h"
#include "vistel/dialogs/frames.h"
#include "vistel/dialogs/tdialog.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWebEngineView;

namespace vistel {

// Icon numbers of the go and stop buttons (the print button shows 145).
inline constexpr long ICO_RIGHT = 142;
inline constexpr long ICO_CANCEL = 141;

// {title, address} of the page with that code, each trimmed; empty when
// there is no such page or no connection.
std::vector<std::string> URLGET(const std::string& code);

// True for an http or https address.
bool IsWebAddress(std::string_view url);

class THtml : public TDialog {
 public:
  // Default parent the desktop; the font "8.Arial" is added to the caller's
  // presentation parameters.
  explicit THtml(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                 gui::Point pos = {482, 412}, gui::Size size = {800, 600}, gui::PresParams pp = {},
                 bool visible = false);
  ~THtml() override;
  std::string ClassName() const override { return "THtml"; }
  bool Create() override;

  // Puts the address into the field and navigates to it when it is a web
  // address.
  void SetUrl(const std::string& url);

  didizev::GuiAnchorTable Anchor;
  std::unique_ptr<gui::Sle> EdtUrl;
  std::unique_ptr<TIcon> IcoGo, IcoStop, IcoPrint;
  std::unique_ptr<gui::Hosted> Html;

  QWebEngineView* View() const;
  // The address last handed to the view ("" when none).
  const std::string& Navigated() const { return navigated_; }

 private:
  void Print();
  didizev::GuiAnchorList made_;
  std::string navigated_;
};

// Opens a web-page window and returns at once; the window lives until the
// user closes it, which destroys it. The returned window is owned by itself.
THtml* URLVIEW(std::string title = {}, std::string url = {}, gui::Window* parent = nullptr,
               gui::Window* owner = nullptr);

}  // namespace vistel

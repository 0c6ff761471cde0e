// The article panel: the touch catalogue of the order entry screen.
//
// Three strips of touch buttons, top to bottom: up to 5 article groups, up to
// 15 categories of the chosen group and up to 25 articles of the chosen
// category. Touching a group fills the categories, touching a category fills
// the articles, and touching an article puts "<the search field's trimmed
// text>@<article code>" into the screen's search field and presses Enter in
// it, so the article is entered as if it had been typed.
//
// The whole catalogue is read once, when the panel is created and finds Data
// empty, and kept in memory; touches never reach the database. An owner that
// already holds a filled catalogue hands it in through Data before Create.
//
// Every group, category and article place has a two-character position code
// "rc" (row, column, counted from 1); its index in its level is
// (r - 1) * 5 + c.
#pragma once

#include "brimvel/touch/tmybutton.h"
#include "didizev/gui_placement.h"
#include "platform/gui/edit.h"
#include "platform/gui/static.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel {

// The touch button the panel shows its entries on.
using PanButton = TMyButton;

// One article place: the article's code (orgsifra, as read) and its name.
struct PanArticle {
  std::string code;
  std::string name;
  bool operator==(const PanArticle&) const = default;
};

// One category place: its name and its 25 article places.
struct PanCategory {
  std::string name;
  std::vector<PanArticle> articles;
  bool operator==(const PanCategory&) const = default;
};

// One group place: its name and its 15 category places.
struct PanGroup {
  std::string name;
  std::vector<PanCategory> categories;
  bool operator==(const PanGroup&) const = default;
};

// The catalogue: 5 group places, or nothing before it is loaded.
using PanData = std::vector<PanGroup>;

inline constexpr int kPanGroups = 5;
inline constexpr int kPanCategories = 15;
inline constexpr int kPanArticles = 25;

class TProdajaPan : public gui::Static {
 public:
  // Defaults: the desktop as parent, at {500, 200}, 492 x 272, visible. The
  // font "8.Arial" is added to the presentation parameters.
  explicit TProdajaPan(gui::Window* parent = nullptr, gui::Window* owner = nullptr,
                       std::optional<gui::Point> pos = std::nullopt,
                       std::optional<gui::Size> size = std::nullopt, gui::PresParams pp = {},
                       bool visible = true);
  ~TProdajaPan() override;
  std::string ClassName() const override { return "TProdajaPan"; }

  // Creates the panel and its three strips, then runs OnFormLoad.
  bool Create() override;

  // Sets up and creates the buttons, anchors them, loads the catalogue when
  // Data is empty, and shows the groups.
  void OnFormLoad();
  // Data becomes the empty catalogue: every name and code empty.
  void InitData();
  // Read the groups, the categories of a group and the articles of a
  // category from the database into Data.
  void LoadHdr();
  void LoadGrp(const std::string& group);
  void LoadArt(const std::string& group, const std::string& category);
  // Puts the groups on the header buttons.
  void HdrSet();

  // The touch actions. Cargo of a header button: its group's code; of a
  // category button: {group code, category code} (std::vector<std::string>);
  // of an article button: the article code. Empty (std::string) while the
  // button shows nothing.
  void HdrClick(PanButton& button, const std::string& group);
  void GrpClick(PanButton& button, const std::string& group, const std::string& category);
  void ArtClick(PanButton& button, const std::string& code);

  // The position index of a position code ("23" -> 8); 0 for a code that is
  // not two digits 1 to 9.
  static int DerefId(std::string_view code);
  // The position index of row r, column c.
  static int DerefArr(int row, int column) { return (row - 1) * 5 + column; }

  // The buttons by row and column, counted from 1.
  PanButton& BtnHdr(int column) const { return *hdr_.at(column - 1); }
  PanButton& BtnGrp(int row, int column) const { return *grp_.at(DerefArr(row, column) - 1); }
  PanButton& BtnArt(int row, int column) const { return *art_.at(DerefArr(row, column) - 1); }

  // The buttons' compound font name.
  std::string Font = "10.Ms Sans Serif";
  // The order entry screen's search field; set by the owner, used when an
  // article is touched.
  gui::Sle* EdtSearch = nullptr;
  // The catalogue (see above).
  PanData Data;
  // The strips' and buttons' anchoring, made by OnFormLoad.
  didizev::GuiAnchorTable Anchor;

  std::unique_ptr<gui::Static> PanHdr, PanGrp, PanArt;

 private:
  std::array<std::unique_ptr<PanButton>, kPanGroups> hdr_;
  std::array<std::unique_ptr<PanButton>, kPanCategories> grp_;
  std::array<std::unique_ptr<PanButton>, kPanArticles> art_;
};

}  // namespace brimvel

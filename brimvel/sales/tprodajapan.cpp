/*
 * Runs a three-level button panel: groups on top, the chosen group's categories below, and the
 * chosen category's articles at the bottom. The load methods query the database into the nested
 * Data lists, where a two-digit code gives each entry its fixed place. A click only reads Data to
 * fill the next strip, and each button's Cargo holds the codes its click needs. An article click
 * ends the path by adding the article's code to the search field and posting Enter to it.
 */
#include "brimvel/sales/tprodajapan.h"

#include "brimvel/shell/records.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "didizev/tquery.h"
#include "platform/gui/app.h"
#include "platform/gui/keys.h"
#include "sqlgate/statements.h"

#include <any>
#include <functional>

namespace brimvel {

namespace {

constexpr gui::Size kButtonSize{84, 24};
// DerefId has this row length as a literal 5, so the two must change together.
constexpr int kColumns = 5;
constexpr int kCategoryRows = 3;
constexpr int kArticleRows = 5;

// Caption colours: every caption, the chosen group, the chosen category.
constexpr long kCaption = gui::Colour::Blue;
constexpr long kChosenGroup = gui::Colour::Neutral;
constexpr long kChosenCategory = gui::Colour::Background;

// The look of one strip's buttons.
struct Look {
  gui::Rgb outline, from, to;
  bool wrap;
};
constexpr Look kHdrLook{{255, 0, 0}, {255, 255, 255}, {255, 0, 0}, false};
constexpr Look kGrpLook{{0, 0, 255}, {255, 255, 255}, {0, 0, 255}, false};
constexpr Look kArtLook{{0, 255, 0}, {255, 255, 255}, {0, 255, 0}, true};

long SysColour(const char* name) { return SysApp().Get(name).Number().ToInt64(); }

std::unique_ptr<gui::Static> Strip(gui::Window* panel, gui::Point pos, gui::Size size, const char* colour) {
  auto strip = std::make_unique<gui::Static>(panel, panel, pos, size,
                                             gui::PresParams{{gui::Pp::Background, SysColour(colour)}});
  strip->Type = gui::StaticType::Text;
  return strip;
}

// Row r, column c of a strip whose top row stands at y = top.
gui::Point ButtonPos(int row, int column, double top) {
  // Columns stand 96 apart (84 wide plus a gap of 12) and rows 28 apart (24 high plus 4). Row 2,
  // column 2 of a strip with top 116 stands at {104, 88}.
  return {8.0 + 96 * (column - 1), top - 28 * (row - 1)};
}

std::string Code(int row, int column) { return std::to_string(row) + std::to_string(column); }

// The index of a position code inside a level of `rows` rows of five, 0 for a
// code outside the level's grid (such rows get no place).
int PlaceIndex(std::string_view code, int rows) {
  // DerefId must accept the code before its two characters are read. The column test below is
  // needed as well: "16" and "21" both give index 6, so without it a code from a sixth column
  // would overwrite the first place of the next row.
  if (TProdajaPan::DerefId(code) == 0) return 0;
  const int row = code[0] - '0', column = code[1] - '0';
  return row <= rows && column <= kColumns ? TProdajaPan::DerefId(code) : 0;
}

// Indexes count from 1. The 0 that PlaceIndex gives for a code without a place becomes null here,
// so callers need only one test. The pointer is good only while the list is not resized.
template <class T>
T* At(std::vector<T>& list, int index) {
  return index >= 1 && index <= static_cast<int>(list.size()) ? &list[index - 1] : nullptr;
}

// The empty string also stops the click handlers: group and article buttons ignore an empty code,
// and a category button ignores any cargo that is not a pair of codes.
void Blank(PanButton& b) {
  b.SetCaption("");
  b.Cargo = std::string();
  b.Disable();
}

// The cargo's type must match the cast in the strip's click handler: std::string for groups and
// articles, a vector of two strings for categories. With another type the click does nothing.
void Fill(PanButton& b, const std::string& caption, std::any cargo) {
  b.SetCaption(caption);
  b.Cargo = std::move(cargo);
  b.Enable();
}

// Runs a statement and hands every row to `row`; a statement that failed
// has no rows (the database layer has shown why).
void EachRow(const didizev::TQuery& q, const std::function<void(const sqlgate::TResult&, int)>& row) {
  // The row callback may run further statements, as LoadHdr does through LoadGrp and LoadArt, so
  // the outer result stays open until its last row is done.
  const sqlgate::ResultRef rs = sqlgate::PGUSE(nullptr, q);
  if (!rs) return;
  for (int n = 1; n <= rs->rows(); ++n) row(*rs, n);
  sqlgate::PGCLOSE(rs);
}

std::string Text(const sqlgate::TResult& rs, const char* column, int row) { return rs.Get(column, row).Text(); }

}  // namespace

TProdajaPan::TProdajaPan(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                         std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::Static(parent ? parent : gui::AppDesktop(), owner, pos.value_or(gui::Point{500, 200}),
                  size.value_or(gui::Size{492, 272}),
                  [&pp] {
                    pp.push_back({gui::Pp::Font, std::string("8.Arial")});
                    return std::move(pp);
                  }(),
                  visible) {
  Type = gui::StaticType::Text;
  Resize = [this](gui::Size, gui::Size) { didizev::ONRESIZE(Anchor); };
  // The strips stack without gaps, from the bottom up: 4 + 144 = 148 for the categories, and 148 +
  // 88 = 236 for the groups.
  PanHdr = Strip(this, {4, 236}, {484, 32}, "ClrPanHdr");
  PanGrp = Strip(this, {4, 148}, {484, 88}, "ClrPanGrp");
  PanArt = Strip(this, {4, 4}, {484, 144}, "ClrPanArt");
  auto make = [this](gui::Static* strip, int row, int column, double top) {
    auto b = std::make_unique<PanButton>(strip, this, ButtonPos(row, column, top), kButtonSize,
                                         gui::PresParams{{gui::Pp::Font, Font}});
    b->SetTabStop(true);
    // A placeholder; OnFormLoad puts in the real click handler.
    b->Activate = [] {};
    return b;
  };
  // The tops 4, 60 and 116 put the last row of each strip at y = 4: 60 - 2 * 28 and 116 - 4 * 28.
  for (int c = 1; c <= kColumns; ++c) hdr_[c - 1] = make(PanHdr.get(), 1, c, 4);
  for (int r = 1; r <= kCategoryRows; ++r)
    for (int c = 1; c <= kColumns; ++c) grp_[DerefArr(r, c) - 1] = make(PanGrp.get(), r, c, 60);
  for (int r = 1; r <= kArticleRows; ++r)
    for (int c = 1; c <= kColumns; ++c) art_[DerefArr(r, c) - 1] = make(PanArt.get(), r, c, 116);
}

TProdajaPan::~TProdajaPan() = default;

bool TProdajaPan::Create() {
  if (!gui::Static::Create()) return false;
  // The strips are the parents of the buttons, which OnFormLoad creates, so they have to be
  // created first.
  PanHdr->Create();
  PanGrp->Create();
  PanArt->Create();
  OnFormLoad();
  return true;
}

void TProdajaPan::OnFormLoad() {
  const didizev::AnchorCodes scaled{"XC", "YC"};
  didizev::GuiAnchorList anchors;
  auto setUp = [&](PanButton& b, const Look& look, std::function<void()> click) {
    b.Cargo = std::string();
    b.Activate = std::move(click);
    b.SetPointerFocus(false);
    b.ClrOutLine = gui::MakeRgbColour(look.outline);
    b.ClrFillFrom = gui::MakeRgbColour(look.from);
    b.ClrFillTo = gui::MakeRgbColour(look.to);
    b.OffSet = 1;
    b.Dir = 1;
    b.CaptionColor = kCaption;
    if (look.wrap) b.CaptionHAlign = 16;
    b.SetFontCompoundName(Font + " Bold");
    anchors.push_back({&b, scaled, scaled});
    b.Create();
    // A button stays disabled until Fill gives it a caption and cargo.
    b.Disable();
  };

  anchors.push_back({PanHdr.get(), scaled, scaled});
  for (auto& b : hdr_) {
    // The handler keeps a reference to the button itself, which the panel owns, and not to the
    // loop variable. It reads Cargo at the time of the click, so refilling a strip needs no new
    // handlers.
    PanButton& btn = *b;
    setUp(btn, kHdrLook, [this, &btn] {
      if (const auto* g = std::any_cast<std::string>(&btn.Cargo); g && !g->empty()) HdrClick(btn, *g);
    });
  }
  anchors.push_back({PanGrp.get(), scaled, scaled});
  for (auto& b : grp_) {
    PanButton& btn = *b;
    setUp(btn, kGrpLook, [this, &btn] {
      if (const auto* gk = std::any_cast<std::vector<std::string>>(&btn.Cargo); gk && gk->size() == 2)
        GrpClick(btn, (*gk)[0], (*gk)[1]);
    });
  }
  anchors.push_back({PanArt.get(), scaled, scaled});
  for (auto& b : art_) {
    PanButton& btn = *b;
    setUp(btn, kArtLook, [this, &btn] {
      if (const auto* code = std::any_cast<std::string>(&btn.Cargo); code && !code->empty()) ArtClick(btn, *code);
    });
  }
  Anchor = didizev::ANCHORING(anchors);

  // Data set by the owner before Create is used as it stands and saves all the queries.
  if (Data.empty()) {
    InitData();
    LoadHdr();
  }
  HdrSet();
}

// Every place exists from the start, so the loaders write by index and never append. An empty
// group or category name, or an empty article code, marks a place as unused.
void TProdajaPan::InitData() {
  const PanCategory category{"", std::vector<PanArticle>(kPanArticles)};
  const PanGroup group{"", std::vector<PanCategory>(kPanCategories, category)};
  Data.assign(kPanGroups, group);
}

// Loads the whole tree at once, with one statement for the groups, one for each placed group and
// one for each placed category. Five groups with 15 categories each take 1 + 5 + 75 = 81
// statements. Only the codes "11" to "15" have a place here, and a repeated code overwrites the
// earlier name.
void TProdajaPan::LoadHdr() {
  didizev::TQuery q;
  q.Query =
      "select sifra as id, naziv\r\n"
      "from grupa\r\n"
      "order by sifra;\r\n";
  EachRow(q, [this](const sqlgate::TResult& rs, int n) {
    const std::string id = Text(rs, "id", n);
    PanGroup* group = At(Data, PlaceIndex(id, 1));
    if (!group) return;
    group->name = didizev::SPACEREMOVE(Text(rs, "naziv", n));
    LoadGrp(id);
  });
}

void TProdajaPan::LoadGrp(const std::string& group) {
  PanGroup* g = At(Data, PlaceIndex(group, 1));
  if (!g) return;
  didizev::TQuery q;
  q.Query =
      "select sifra as id, naziv\r\n"
      "from grupa_kat\r\n"
      "where grupa=$GRUPA\r\n"
      "order by sifra;\r\n";
  q.Set("Grupa", group);
  EachRow(q, [&](const sqlgate::TResult& rs, int n) {
    const std::string id = Text(rs, "id", n);
    PanCategory* category = At(g->categories, PlaceIndex(id, kCategoryRows));
    if (!category) return;
    category->name = didizev::SPACEREMOVE(Text(rs, "naziv", n));
    LoadArt(group, id);
  });
}

// The id column is the article's place in the grid, while orgsifra is the code that a click later
// sends to the search field. Because the place comes from id, the order of the rows does not
// decide where a button appears.
void TProdajaPan::LoadArt(const std::string& group, const std::string& category) {
  PanGroup* g = At(Data, PlaceIndex(group, 1));
  PanCategory* k = g ? At(g->categories, PlaceIndex(category, kCategoryRows)) : nullptr;
  if (!k) return;
  didizev::TQuery q;
  q.Query =
      "select g.sifra as id, a.orgsifra as sifra, a.naziv\r\n"
      "from (select *\r\n"
      "from grupa_sif\r\n"
      "where grupa=$GRUPA and kategorija=$KATEG) g\r\n"
      "left outer join artikli a on a.sifra=g.artikal\r\n"
      "order by sifra;\r\n";
  q.Set("Grupa", group);
  q.Set("Kateg", category);
  EachRow(q, [&](const sqlgate::TResult& rs, int n) {
    PanArticle* article = At(k->articles, PlaceIndex(Text(rs, "id", n), kArticleRows));
    if (!article) return;
    article->code = Text(rs, "sifra", n);
    article->name = didizev::SPACEREMOVE(Text(rs, "naziv", n));
  });
}

void TProdajaPan::HdrSet() {
  for (int i = 1; i <= kPanGroups; ++i) {
    const PanGroup* g = At(Data, i);
    // The groups fill a single row, so the code can be rebuilt from the index: place 3 is "13".
    if (g && !g->name.empty())
      Fill(BtnHdr(i), g->name, "1" + std::to_string(i));
    else
      Blank(BtnHdr(i));
  }
}

void TProdajaPan::HdrClick(PanButton& button, const std::string& group) {
  // The articles on show belong to the category chosen before, so they are cleared until a new one
  // is clicked.
  for (auto& b : art_) Blank(*b);
  PanGroup* g = At(Data, PlaceIndex(group, 1));
  for (int r = 1; r <= kCategoryRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      // LoadGrp stored the category under the index from DerefId, so DerefArr must number the
      // places in the same way: code "23" and row 2, column 3 both mean place 8.
      const PanCategory* e = g ? At(g->categories, DerefArr(r, c)) : nullptr;
      if (e && !e->name.empty())
        Fill(BtnGrp(r, c), e->name, std::vector<std::string>{group, Code(r, c)});
      else
        Blank(BtnGrp(r, c));
    }
  // All captions are reset before the clicked one is coloured, because that button is in the list
  // too.
  for (auto& b : hdr_) b->SetColorFg(kCaption);
  for (auto& b : grp_) b->SetColorFg(kCaption);
  button.SetColorFg(kChosenGroup);
}

void TProdajaPan::GrpClick(PanButton& button, const std::string& group, const std::string& category) {
  PanGroup* g = At(Data, PlaceIndex(group, 1));
  PanCategory* k = g ? At(g->categories, PlaceIndex(category, kCategoryRows)) : nullptr;
  for (int r = 1; r <= kArticleRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      const PanArticle* a = k ? At(k->articles, DerefArr(r, c)) : nullptr;
      // The code decides here, not the name: an article with a code but no name still gets a
      // working button, without a caption.
      if (a && !a->code.empty())
        Fill(BtnArt(r, c), a->name, a->code);
      else
        Blank(BtnArt(r, c));
    }
  for (auto& b : grp_) b->SetColorFg(kCaption);
  button.SetColorFg(kChosenCategory);
}

// What is already in the field stays in front of the code, so "3" and article "1045" give
// "3@1045". Enter is then posted to the field, which leaves the lookup to the field's own key
// handling. Without a search field the click has no effect.
void TProdajaPan::ArtClick(PanButton&, const std::string& code) {
  if (!EdtSearch) return;
  EdtSearch->SetData(didizev::AllTrim(EdtSearch->GetData()) + "@" + code);
  gui::PostAppEvent(gui::Event::Keyboard, gui::Key::Enter, {}, EdtSearch);
}

// Gives the place from 1, row by row: "11" is 1 and "23" is (2 - 1) * 5 + 3 = 8. Any text that is
// not two digits from 1 to 9 gives 0, which no valid code can produce. The size of a level is not
// checked here but in PlaceIndex.
int TProdajaPan::DerefId(std::string_view code) {
  if (code.size() != 2 || code[0] < '1' || code[0] > '9' || code[1] < '1' || code[1] > '9') return 0;
  return (code[0] - '1') * 5 + (code[1] - '0');
}

}  // namespace brimvel

/*
 * Builds one zone page from a zone row and a shared result of tables. Load fills the page's fields
 * and makes the picture and the table buttons as objects; Create then makes their windows and
 * works out the anchors for resizing. The pages share one cursor over the tables, so they must be
 * loaded in rising order of zone code. The hooks bActivate and bDblClick must be set before Load,
 * which copies them into the buttons.
 */
#include "brimvel/hall/tprodajatab.h"

#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "didizev/tquery.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "sqlgate/blob.h"
#include "sqlgate/statements.h"
#include "vistel/dialogs/busybox.h"

namespace brimvel {

namespace {

gui::PresParams WithTabFont(gui::PresParams pp) {
  pp.push_back({gui::Pp::Font, std::string("12.MS Sans Serif Bold")});
  return pp;
}

// A NULL or text value counts as 0, which for slika means no picture.
long Whole(const didizev::Value& v) { return v.IsNumber() ? static_cast<long>(v.Number().ToInt64()) : 0; }

}  // namespace

std::shared_ptr<didizev::TQuery> HallTablesQuery() {
  auto q = didizev::TQuery::New();
  // The order by reon is what lets Load take each zone's rows in a single pass. PostgreSQL arrays
  // count from 1, hence pozicija[1] for x.
  q->Query =
      "select reon, sifra, naziv, pozicija[1] as pozx, pozicija[2] as pozy, velicina[1] as velx, velicina[2] as "
      "vely, porudzbina, konobar, iznos\r\n"
      "from stolovi\r\n"
      "order by reon, sifra;\r\n";
  return q;
}

TProdajaTab::TProdajaTab(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                         std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::TabPage(parent ? parent : gui::AppDesktop(), owner, pos.value_or(gui::Point{268, 152}),
                   size.value_or(gui::Size{520, 420}), WithTabFont(std::move(pp)), visible) {
  Resize = [this](gui::Size, gui::Size) { didizev::ONRESIZE(AnchorTable); };
}

void TProdajaTab::Load(const sqlgate::TResult& zone, int index, double tabWidth, sqlgate::TResult* tables) {
  Reon = Whole(zone.FieldGet("sifra"));
  Index = index;
  Cargo = std::make_pair(Reon, Index);
  SetCaption(didizev::NTRIM(didizev::Decimal(Reon)) + " - " + didizev::AllTrim(zone.FieldGet("naziv").Text()));
  // Offsets are percentages of the page's width. With four zones tabWidth is 25, so page 2 gets 25
  // before and 50 after, leaving 25 for its own tab.
  PreOffset = (index - 1) * tabWidth;
  PostOffset = 100 - index * tabWidth;
  TabHeight = 28;

  const long slika = Whole(zone.FieldGet("slika"));
  oImg = std::make_unique<gui::Static>(this, nullptr, gui::Point{4, 4}, gui::Size{512, 384});
  if (slika == 0) {
    oImg->Type = gui::StaticType::Text;
    oImg->SetColorBg(gui::Colour::PaleGrey);
  } else {
    oBmp.emplace();
    const std::string bytes = sqlgate::PGBLOBREAD(nullptr, static_cast<sqlgate::Oid>(slika));
    oBmp->SetBuffer(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), gui::BitmapFormat::Bmp);
    oImg->Type = gui::StaticType::Bitmap;
    oImg->Options = gui::StaticOption::Scaled;
    oImg->SetCaption(*oBmp);
  }
  Anchor.push_back({oImg.get(), {"XF", "YF"}, {"XR", "YR"}});

  if (tables == nullptr) return;
  // -1 stands for the end of the rows and stops both loops below for zone codes from 0 up.
  const auto zoneHere = [tables] { return tables->rows() > 0 && !tables->Eof() ? Whole(tables->FieldGet("reon")) : -1; };
  // Tables of a zone that has no page are passed over.
  while (zoneHere() >= 0 && zoneHere() < Reon) tables->Skip();
  // With rows of zones 1, 2, 2, 3 and pages for 1 and 3 only, page 3 first skips the two rows of
  // zone 2. The loop stops on the first row of another zone, where the next page goes on.
  for (; zoneHere() == Reon; tables->Skip()) {
    // The status and the waiter are not filled here; TReon::PanelRefresh sets them.
    auto record = std::make_shared<TableRecord>();
    record->reon = Whole(tables->FieldGet("reon"));
    record->sto = Whole(tables->FieldGet("sifra"));
    record->porudzbina = Whole(tables->FieldGet("porudzbina"));
    record->iznos = tables->FieldGet("iznos").Number();
    record->naziv = didizev::AllTrim(tables->FieldGet("naziv").Text());

    auto button = std::make_unique<TMyTable>(
        oImg.get(), nullptr, gui::Point{double(Whole(tables->FieldGet("pozx"))), double(Whole(tables->FieldGet("pozy")))},
        gui::Size{double(Whole(tables->FieldGet("velx"))), double(Whole(tables->FieldGet("vely")))},
        gui::PresParams{{gui::Pp::Font, std::string("20.Calibri Bold")}});
    button->CaptionHAlign = 1;
    button->CaptionVAlign = 4;
    // The page's hooks as they are now.
    button->Activate = [activate = bActivate](TOwnerButton& b) { activate(static_cast<TMyTable&>(b)); };
    const int place = static_cast<int>(aTbl.size());
    // The place in aTbl tells the tables apart, so quick touches on two different tables do not
    // make a pair. It stays valid because buttons are only appended.
    button->Touched = [this, place, open = bDblClick](TMyTable& b, std::uint64_t ms) {
      if (touches_.Touch(place, ms)) open(b);
    };
    button->Caption = record->naziv;
    button->Cargo = TableRef(record);
    // The anchor keeps a plain pointer; moving the unique_ptr into aTbl on the next line leaves
    // the button where it is.
    Anchor.push_back({button.get(), {"XC", "YC"}, {"XC", "YC"}});
    aTbl.push_back(std::move(button));
    vistel::BusyStep();
  }
}

bool TProdajaTab::Create() {
  if (!gui::TabPage::Create()) return false;
  // The picture comes before the buttons, since it is their parent.
  if (oImg) oImg->Create();
  for (auto& b : aTbl) {
    b->Create();
    vistel::BusyStep();
  }
  AnchorTable = didizev::ANCHORING(Anchor);
  return true;
}

}  // namespace brimvel

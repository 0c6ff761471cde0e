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

long Whole(const didizev::Value& v) { return v.IsNumber() ? static_cast<long>(v.Number().ToInt64()) : 0; }

std::shared_ptr<didizev::TQuery> TablesQuery(long reon) {
  auto q = didizev::TQuery::New();
  q->Query =
      "select reon, sifra, naziv, pozicija[1] as pozx, pozicija[2] as pozy, velicina[1] as velx, velicina[2] as "
      "vely, porudzbina, konobar, iznos\r\n"
      "from stolovi\r\n"
      "where reon=$REON\r\n"
      "order by sifra;\r\n";
  q->Set("Reon", didizev::Value(didizev::Decimal(reon)));
  return q;
}

}  // namespace

TProdajaTab::TProdajaTab(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                         std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::TabPage(parent ? parent : gui::AppDesktop(), owner, pos.value_or(gui::Point{268, 152}),
                   size.value_or(gui::Size{520, 420}), WithTabFont(std::move(pp)), visible) {
  Resize = [this](gui::Size, gui::Size) { didizev::ONRESIZE(AnchorTable); };
}

void TProdajaTab::Load(const sqlgate::TResult& zone, int index, double tabWidth) {
  Reon = Whole(zone.FieldGet("sifra"));
  Index = index;
  Cargo = std::make_pair(Reon, Index);
  SetCaption(didizev::NTRIM(didizev::Decimal(Reon)) + " - " + didizev::AllTrim(zone.FieldGet("naziv").Text()));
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

  const sqlgate::ResultRef rows = sqlgate::PGUSE(nullptr, TablesQuery(Reon));
  if (rows) {
    for (rows->GoTop(); rows->rows() > 0 && !rows->Eof(); rows->Skip()) {
      auto record = std::make_shared<TableRecord>();
      record->reon = Whole(rows->FieldGet("reon"));
      record->sto = Whole(rows->FieldGet("sifra"));
      record->porudzbina = Whole(rows->FieldGet("porudzbina"));
      record->iznos = rows->FieldGet("iznos").Number();
      record->naziv = didizev::AllTrim(rows->FieldGet("naziv").Text());

      auto button = std::make_unique<TMyTable>(
          oImg.get(), nullptr, gui::Point{double(Whole(rows->FieldGet("pozx"))), double(Whole(rows->FieldGet("pozy")))},
          gui::Size{double(Whole(rows->FieldGet("velx"))), double(Whole(rows->FieldGet("vely")))},
          gui::PresParams{{gui::Pp::Font, std::string("20.Calibri Bold")}});
      button->CaptionHAlign = 1;
      button->CaptionVAlign = 4;
      // The page's hooks as they are now.
      button->Activate = [activate = bActivate](TOwnerButton& b) { activate(static_cast<TMyTable&>(b)); };
      button->LbDblClickAction = [dbl = bDblClick](TOwnerButton& b) { dbl(static_cast<TMyTable&>(b)); };
      button->Caption = record->naziv;
      button->Cargo = TableRef(record);
      Anchor.push_back({button.get(), {"XC", "YC"}, {"XC", "YC"}});
      aTbl.push_back(std::move(button));
      vistel::BusyStep();
    }
  }
  sqlgate::PGCLOSE(rows);
}

bool TProdajaTab::Create() {
  if (!gui::TabPage::Create()) return false;
  if (oImg) oImg->Create();
  for (auto& b : aTbl) {
    b->Create();
    vistel::BusyStep();
  }
  AnchorTable = didizev::ANCHORING(Anchor);
  return true;
}

}  // namespace brimvel

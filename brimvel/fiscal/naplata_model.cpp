/*
 * Holds the payment as plain state and turns opening, lookups, keys and confirmation into changes
 * of it. Load takes the amounts from the caller's record and lets Tip put the whole due amount in
 * cash before any given kinds replace it. Provera derives the paid total and its colours from the
 * fields, while the change shown is computed on demand from the total. Kraj runs Provera again,
 * writes the record, looks the customer up on a transfer and leaves the verdict to POVRACAJ.
 */
#include "brimvel/fiscal/naplata_model.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/povracaj.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"
#include "sqlgate/statements.h"

namespace brimvel {

namespace {

using didizev::Decimal;

constexpr long kAltF = gui::Key::AltBase + 'F';
constexpr long kAltN = gui::Key::AltBase + 'N';
constexpr long kF5 = gui::Key::F1 + 4;

// A nil column value becomes an empty string here, so Partner never has to tell null from blank.
std::string Trimmed(const didizev::Value& v) { return didizev::AllTrim(v.IsNil() ? std::string() : didizev::Var2Char(v)); }

}  // namespace

std::optional<Partner> FindPartner(const std::string& text) {
  // The typed text reaches the statement only as a quoted literal, also
  // inside the name pattern.
  auto q = didizev::TQuery::New();
  // The case guard gives false for blank text; without it the pattern '%%' would match names at
  // random and the first partner by code would come back.
  q->Query =
      "select *\r\n"
      "from partneri\r\n"
      "where case when $BUFFER<>'' then sifra=$BUFFER or pib=$BUFFER or mb=$BUFFER or to_ascii(naziv) ilike "
      "to_ascii('%'||$BUFFER||'%') else false end\r\n"
      "order by sifra\r\n"
      "limit 1;\r\n";
  q->Set("Buffer", didizev::AllTrim(text));
  // A null result is no answer and has nothing to close; a result with no row still goes through
  // PGCLOSE below.
  const sqlgate::ResultRef found = sqlgate::PGUSE(nullptr, q);
  if (!found) return std::nullopt;
  std::optional<Partner> partner;
  if (found->exist())
    partner = Partner{Trimmed(found->Get("sifra")), Trimmed(found->Get("pib")), Trimmed(found->Get("naziv")),
                      Trimmed(found->Get("adresa")), Trimmed(found->Get("mesto"))};
  sqlgate::PGCLOSE(found);
  return partner;
}

std::string NaplataModel::Shown(const Decimal& amount) {
  std::string text = didizev::Transform(amount, "9,999,999.99");
  // Amounts too big for the picture are shown whole rather than as stars.
  if (text.find('*') != std::string::npos) text = didizev::Transform(amount, "999,999,999,999,999.99");
  return didizev::AllTrim(text);
}

bool NaplataModel::Load(const didizev::TType& inpParam, NaplataStart start) {
  izn = inpParam.Get("Izn").Number();
  upl = inpParam.Get("Upl").Number();
  povBackground = gui::Colour::White;
  povForeground = gui::Colour::Blue;
  virman = false;
  // Needs izn already set, since Tip copies it into got; it also makes cash the field for the
  // focus.
  Tip(false);
  if (start == NaplataStart::AmountDueInCash) return false;
  const struct {
    NaplataField field;
    const char* name;
    Decimal* amount;
  } kinds[] = {{NaplataField::Got, "Got", &got},
               {NaplataField::Cek, "Cek", &cek},
               {NaplataField::Kre, "Kre", &kre},
               {NaplataField::Ost, "Ost", &ost}};
  // Counts the kinds that are not zero; typedIn ends on the last of them, which matters only when
  // there is exactly one.
  int paidIn = 0;
  for (const auto& [field, name, amount] : kinds) {
    *amount = inpParam.Get(name).Number();
    if (amount->IsZero()) continue;
    ++paidIn;
    typedIn = field;
  }
  // With Izn 1200 and only Kre 1000 given, kre becomes 1200 and the rest 0. With no kind given,
  // typedIn is still Got from Tip, so cash takes the amount.
  if (start == NaplataStart::AmountDueInSaleKind && paidIn <= 1) {
    // The amount due where the sale was paid; the caller's Upl stays shown
    // until the first recomputation, as on a payment being made.
    for (const auto& [field, name, amount] : kinds) *amount = field == typedIn ? izn : Decimal();
    return false;
  }
  typedIn = NaplataField::Got;
  return Provera();
}

void NaplataModel::Tip(bool ticked) {
  virman = ticked;
  got = ticked ? Decimal() : izn;
  cek = kre = ost = Decimal();
  typedIn = NaplataField::Got;
}

bool NaplataModel::Provera() {
  if (virman) {
    upl = izn;
  } else {
    // With izn 1000, got 600 and kre 300, upl is 900: the pink branch is taken and InfPov shows
    // -100.00.
    upl = got + cek + kre + ost;
    if (upl > izn) {
      povBackground = gui::Colour::Cyan;
      povForeground = gui::Colour::Blue;
    } else if (upl < izn) {
      povBackground = gui::Colour::Pink;
      povForeground = gui::Colour::Background;
    } else {
      povBackground = gui::Colour::White;
      povForeground = gui::Colour::Blue;
    }
  }
  return true;
}

void NaplataModel::Trazi(const std::function<std::optional<Partner>(const std::string&)>& find) {
  const std::optional<Partner> p = find(didizev::AllTrim(rac));
  if (!p) {
    // Clearing rac is what lets Kraj see a failed lookup: its test for an empty field covers both
    // blank and unmatched text.
    rac.clear();
    lblPib.clear();
    lblNaziv.clear();
    found = Found::No;
    return;
  }
  rac = p->sifra;
  lblPib = "PIB:" + p->pib;
  lblNaziv = p->naziv + ", " + p->adresa + ", " + p->mesto;
  found = Found::Yes;
}

KrajResult NaplataModel::Kraj(didizev::TType& out, gui::Window* parent,
                              const std::function<std::optional<Partner>(const std::string&)>& find) {
  Provera();
  out.Set("Izn", izn);
  // On transfer the four kinds are written as 0 whatever the fields hold and Rac carries the full
  // amount, which is the mix POVRACAJ expects of a bank transfer.
  out.Set("Got", virman ? Decimal() : got);
  out.Set("Cek", virman ? Decimal() : cek);
  out.Set("Kre", virman ? Decimal() : kre);
  out.Set("Ost", virman ? Decimal() : ost);
  out.Set("Rac", virman ? izn : Decimal());
  out.Set("Upl", virman ? izn : upl);
  if (virman) {
    Trazi(find);
    if (didizev::AllTrim(rac).empty()) {
      MYMSGBOX(parent, kBoxError, kNoCustomerText);
      return KrajResult::NoCustomer;
    }
  }
  // The amounts are in the record by now even if the payment is refused; Tip, Partner and Isecak
  // are written only after acceptance.
  if (!POVRACAJ(out)) return KrajResult::Refused;
  out.Set("Tip", virman ? "V" : "S");
  out.Set("Partner", virman ? didizev::AllTrim(rac) : std::string());
  out.Set("Isecak", didizev::Val(ise).Int());
  return KrajResult::Accepted;
}

void NaplataModel::SetMode(bool fiscal) {
  fp = fiscal;
  title = fiscal ? "Naplata računa" : "(N) Naplata računa";
  areaBackground = fiscal ? gui::Colour::White : gui::Colour::PaleGrey;
}

KeyOutcome NaplataModel::KeyProcess(long key) {
  switch (key) {
    case gui::Key::Esc: return {NaplataAction::Cancel};
    case gui::Key::End: return {NaplataAction::Confirm};
    case kAltF: SetMode(true); return {NaplataAction::Mode};
    case kAltN: SetMode(false); return {NaplataAction::Mode};
    default: break;
  }
  // The offset from kF5 is the NaplataField value, so F5 gives Got (0) and F9 gives Rac (4).
  // Reordering the enum would move the keys.
  if (key >= kF5 && key <= kF5 + 4) return {NaplataAction::Focus, static_cast<NaplataField>(key - kF5)};
  return {};
}

}  // namespace brimvel

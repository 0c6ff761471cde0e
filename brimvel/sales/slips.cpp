#include "brimvel/sales/slips.h"

#include "brimvel/fiscal/devicetext.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"

namespace brimvel {
namespace {

using didizev::Decimal;

constexpr long kWidth = 30;
constexpr const char* kCrLf = "\r\n";

std::string Line(const std::string& text) { return text + kCrLf; }
std::string Centred(const std::string& text) { return Line(didizev::PadC(text, kWidth)); }
std::string Dashes() { return Line(std::string(kWidth, '-')); }

// The number in its picture; a number too wide for it is written whole with
// the picture's decimals rather than as stars, so a kitchen never reads a
// quantity it cannot make out.
std::string Num(const Decimal& n, std::string_view picture) {
  std::string text = didizev::Transform(n, picture);
  if (text.find('*') == std::string::npos) return text;
  const auto point = picture.find('.');
  const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(picture.size() - point - 1);
  return n.Round(decimals).ToString();
}

// The name on one line (no control bytes reach the printer), trimmed, its
// inner runs of blanks made one, padded or cut.
std::string Name(const std::string& naziv, long width) {
  return didizev::PadR(didizev::SPACEREMOVE(OneLineText(naziv)), width);
}

}  // namespace

std::string DokIdText(const std::string& dokId) { return didizev::Transform(dokId, "@R XXX-XXX-XXXXXX"); }

std::string KuhinjaSlip(const std::string& dokId, const std::string& when, const std::vector<KuhinjaRow>& rows) {
  std::string slip = Centred("SPECIFIKACIJA KUHINJE") + Centred(DokIdText(dokId)) + Dashes() + Centred(when) + Dashes();
  for (const KuhinjaRow& r : rows) {
    const std::string kol = Num(r.kol, "99.99") + " X ";
    slip += Line(kol + Name(r.naziv, kWidth - static_cast<long>(didizev::Len(kol))));
  }
  return slip + Dashes();
}

std::string PorudzbinaSlip(const std::string& dokId, const std::string& waiter, const std::string& when,
                           const std::vector<PorudzbinaRow>& rows, const Decimal& total) {
  std::string slip = Centred("P O R U DZ B I N A") + Centred(DokIdText(dokId)) + Centred(OneLineText(waiter)) + Dashes() +
                     Centred(when) + Dashes();
  for (const PorudzbinaRow& r : rows) {
    slip += Line(Num(Decimal(r.rb), "99") + " " + Name(r.naziv, 27));
    slip += Line("   " + Num(r.kol, "99.999") + "x" + Num(r.cena, "99,999.99") + " " + Num(r.iznos, "999,999.99"));
  }
  slip += Dashes();
  slip += Line("   IZNOS:           " + Num(total, "999,999.99"));
  slip += Line("");
  return slip + Centred("H V A L A");
}

}  // namespace brimvel

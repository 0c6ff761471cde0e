/*
 * Turns a typed line into a quantity and search arguments, then binds those arguments to the
 * server query. ParseArtSearch trims and upper-cases the text, brings its separators to one form,
 * splits it there and classifies the code by first character and length. It refuses nothing
 * itself: a code that fits no kind leaves all four arguments at "*", and QuantityAccepted judges
 * the quantity separately.
 */
#include "brimvel/sales/artsearch.h"

#include "didizev/text.h"
#include "didizev/texthelpers.h"

namespace brimvel {
namespace {

using didizev::Len;

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Letters of the upper-cased text: A to Z and the Serbian letters.
bool IsLetter(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
  return std::u32string_view(U"ČĆŽŠĐčćžšđ").find(c) != std::u32string_view::npos;
}

char32_t First(std::string_view text) { return text.empty() ? U'\0' : didizev::Utf8At(text, 0).code; }

}  // namespace

ArtSearch ParseArtSearch(std::string_view typed, bool masterSearch) {
  std::string text = didizev::Upper(didizev::AllTrim(typed));
  // A quantity typed with the keypad's "x" before a touch on the article
  // panel arrives as "3*@code": one quantity sign, not two.
  if (const auto both = text.find("*@"); both != std::string::npos) text.erase(both, 1);
  if (const auto star = text.find('*'); star != std::string::npos) text[star] = '@';
  // With the sign in front, "123" becomes "@123": the quantity part is empty and counts as 1.
  if (text.find('@') == std::string::npos) text.insert(0, "@");

  const std::vector<std::string> tokens = didizev::PARSESTRING(text, "@");
  const std::string& qty = tokens[0];
  const std::string code = tokens.size() > 1 ? tokens[1] : std::string();

  ArtSearch s;
  s.kol = qty.empty() ? didizev::Decimal(1) : didizev::Val(didizev::StrTran(qty, ",", "."));

  const std::size_t len = Len(code);
  const char32_t first = First(code);
  const bool digit = IsDigit(first);
  const bool scale = digit && first == U'2' && len >= 7;
  // A label's weight replaces a typed quantity: "2001234012345" gives "01234", so 1.234. With only
  // seven digits the weight is empty and the quantity 0.
  if (scale) s.kol = didizev::Val(didizev::SubStr(code, 8, 5)) / didizev::Decimal(1000);

  if (digit && len >= 1 && len <= 6) s.sifra = didizev::PadL(code, 6, U'0');
  if (IsLetter(first)) s.naziv = (masterSearch ? "%" : "") + code + "%";
  if (digit && (len == 8 || len == 13)) s.barkod = code;
  if (scale) s.vaga = didizev::Left(code, 7);
  return s;
}

// 0.0004 rounds to 0.000 and is refused; 0.001 passes.
bool QuantityAccepted(const didizev::Decimal& kol) { return kol.Round(3) > didizev::Decimal(0); }

std::shared_ptr<didizev::TQuery> ArtSearchQuery(const ArtSearch& search) {
  auto q = didizev::TQuery::New();
  q->Query = "select sifra, naziv, jm, cena, id, tarifa, stopa from art_search($SIFRA,$NAZIV,$BARKOD,$VAGA);";
  q->Set("Sifra", search.sifra);
  q->Set("Naziv", search.naziv);
  q->Set("Barkod", search.barkod);
  q->Set("Vaga", search.vaga);
  return q;
}

}  // namespace brimvel

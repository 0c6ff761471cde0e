// What the transfer-customer dialog asks the database and checks, apart from
// its window: the partner search and the confirmation of a choice.
#pragma once

#include <optional>
#include <string>

namespace brimvel {

// Partners whose code, tax number (pib) or registration number (mb) equals
// Sifra, or whose name matches the pattern Naziv, letter case ignored; by
// name. Both values go in as SQL literals.
extern const char* const kVirmanskiTrazi;

// What a search text asks for: the code as typed and the name pattern
// "%text%" ("%" and "_" in the text act as wildcards of the name). Nothing
// for a text of blanks only: the grid then keeps its rows.
struct PartnerSearch {
  std::string sifra;
  std::string naziv;
};
std::optional<PartnerSearch> PartnerSearchOf(const std::string& typed);

// The confirmation of a choice: a partner must be listed, and the fiscal
// receipt's number given unless the payment kind is "E" (kind "V" needs the
// number, any other kind cannot be confirmed).
enum class VirmanskiCheck { Ok, NoCustomer, NoReceiptNumber };
VirmanskiCheck CheckChoice(bool partnerListed, const std::string& tip, const std::string& isecak);
inline constexpr const char* kOdaberiteKupca = "Odaberite kupca.";
inline constexpr const char* kUnesiteIsecak = "Unesite broj fiskalnog isečka.";

}  // namespace brimvel

/*
 * Holds the partner search statement and the two rules the dialog applies, with no window or
 * database needed to run them.
 */
#include "brimvel/receipts/virmanski_model.h"

#include "didizev/text.h"

namespace brimvel {

const char* const kVirmanskiTrazi =
    "select sifra, pib, naziv, vlasnik, adresa, mesto\r\n"
    "from partneri\r\n"
    "where sifra=$SIFRA or pib=$SIFRA or mb=$SIFRA or naziv ilike $NAZIV\r\n"
    "order by naziv;\r\n";

std::optional<PartnerSearch> PartnerSearchOf(const std::string& typed) {
  const std::string text = didizev::AllTrim(typed);
  if (text.empty()) return std::nullopt;
  return PartnerSearch{text, "%" + text + "%"};
}

VirmanskiCheck CheckChoice(bool partnerListed, const std::string& tip, const std::string& isecak) {
  if (!partnerListed) return VirmanskiCheck::NoCustomer;
  // "E" passes with a blank number; "V" passes with "12" but not with "  "; a kind such as "X"
  // ends as NoReceiptNumber even with "12".
  if (tip == "E" || (tip == "V" && !didizev::AllTrim(isecak).empty())) return VirmanskiCheck::Ok;
  return VirmanskiCheck::NoReceiptNumber;
}

}  // namespace brimvel

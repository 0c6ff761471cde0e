// What the two journals of the till (the cash-box state and the receipt
// review) ask the database and decide, apart from their windows: the
// statements, the fiscal filter keys, the choice of invoice template for a
// reprint and the document list of several receipts.
//
// Both journals read the receipts of every year (yearschema.h): a period
// that crosses New Year shows the receipts on both sides of it.
//
// Both journals list cashiers keyed by their whole code and filter on the
// whole code, so users whose codes begin alike stay apart; a period's end
// second is counted whole (a receipt stamped 23:59:59.4 belongs to the day).
#pragma once

#include "brimvel/fiscal/receiptevidence.h"
#include "didizev/decimal.h"

#include <optional>
#include <string>
#include <vector>

namespace brimvel {

// Totals per receipt kind and state (fp: receiptstate.h) of Klijent's till
// Objekat, for cashier Kasir ("**": all), StampOd to StampDo, fiscal filter Fp
// (-1 all, 0 non-fiscal, 1 fiscal and pending).
extern const std::string kBlagajnaQuery;
// The receipts of the till for Tip ("*": all), Kasir, the period and Fp,
// newest first (the latest year first), each unmarked (stt), with its state
// (fp) and its year schema (sema).
extern const std::string kRacuniDok;
// "* Sve transakcije" (key "*") and one entry per transaction type.
extern const char* const kRacuniTipovi;

// The fiscal filter a dialog key sets: Alt+F fiscal only, pending receipts
// with them (1), Alt+N non-fiscal only (0), Alt+S all (-1); nothing for other
// keys.
struct FpFilter {
  int fp;
  const char* titlePrefix;  // "", "(N) ", "(S) "
};
std::optional<FpFilter> FpFilterOfKey(long key);
// The key the three-state box "Promet" stands for in each of its states.
long KeyOfPrometState(int state);

// Which invoice a reprint runs for a receipt's type and rest of payment.
enum class PrintKind { WithBuyer, Transfer, Marked, OwnType };
PrintKind PrintKindOf(const std::string& tipCode, int ostSign);  // ostSign: -1, 0 or 1

// 'id1','id2' from the ids in list order. An id is the till's code, the kind
// and the number as stored (a short till code keeps its blanks: "7  255000001"),
// so any id passes but one that is empty or holds the list's own separators
// (a quote or a comma), which could not be told apart in the list. The list
// reaches the report as a bound parameter.
std::string DokLista(const std::vector<std::string>& ids);

// A receipt of the review by its year schema and id: numbers start again each
// year, so an id alone does not name a receipt of a list over the year's end.
struct ListedReceipt {
  std::string sema;
  std::string dokId;
};
// What the list reports take: DOKLISTA as DokLista writes it, and SEMALISTA,
// the quoted year schema of each of its receipts in the same order. A receipt
// whose id or schema could not be told apart in such a list is left out of
// both.
struct ReportList {
  std::string dokLista;
  std::string semaLista;
  bool empty() const { return dokLista.empty(); }
};
ReportList ReportListOf(const std::vector<ListedReceipt>& receipts);

// Settling a pending receipt by hand from the review. What the review shows
// of it first: how far it went with the device, the payment stored with that
// step (at the closing step, the payment sent to the device) and what the
// device last said of it.
struct PendingReceipt {
  std::string dokId;
  PendingStep step = PendingStep::Stored;
  didizev::Decimal iznos;
  ReceiptPayment payment;
  std::string deviceSaid;  // kasa_dok.fp_stanje; empty when the device said nothing yet
  std::string sema = "";   // its year schema
};
// Receipt DokId of year schema Sema of Klijent while it is pending: fp_ceka, iznos, the four
// payment columns and fp_stanje.
extern const char* const kPendingReceiptQuery;
std::string HandSettleText(const PendingReceipt& r);
// The administrator's three answers, numbered as the box's buttons.
inline const std::vector<std::string> kHandSettleButtons = {"Odustani", "Nije fiskalni", "Fiskalni"};
enum HandSettleAnswer { kSettleNotFiscal = 2, kSettleFiscal = 3 };
inline constexpr const char* kHandSettlePaymentTitle = "Plaćanje na fiskalnom uređaju";
inline constexpr const char* kHandSettleAdminOnly = "Račun na čekanju može razrešiti samo administrator.";
inline constexpr const char* kHandSettleNotPending = "Račun ne čeka potvrdu fiskalnog uređaja.";
// Another session holds the receipt (the till's device check, another
// administrator): nothing was written.
inline constexpr const char* kHandSettleBusy =
    "Račun upravo razrešava neko drugi.\r\nPokušajte ponovo za nekoliko trenutaka.";

// Said when the receipts of a non-empty review give no list to print.
inline constexpr const char* kEmptyDokLista = "Nijedan račun sa spiska ne može da se odštampa.";

}  // namespace brimvel

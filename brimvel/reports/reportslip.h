// The 30-column slips of the hall's waiter cross-section "PRESEK STANJA
// KONOBARA" and daily report "DNEVNI IZVESTAJ", built from takings already
// read; every line ends with CR LF.
//
// Centred lines get floor((30 - length) / 2) blanks on the left and the rest
// on the right, a longer text is cut to 30 characters. The cross-section's
// amounts are 14 characters in the picture "999,999,999.99", the daily
// report's waiter columns 9 characters in "999999.99"; an amount wider than
// its picture shows as stars.
#pragma once

#include "didizev/decimal.h"

#include <string>
#include <vector>

namespace brimvel {

// Sums over the receipts of a period: every receipt's amount (izn); cash,
// cheques, cards and vouchers of kind 'S' (got, cek, kre, vau); the rest of
// payment of bank transfers 'V' (rac), house accounts 'K' (rnk) and meal
// vouchers 'L' (tob).
struct Takings {
  didizev::Decimal izn{}, got{}, cek{}, kre{}, vau{}, rac{}, rnk{}, tob{};
};

// One waiter's block of the daily report; names are empty for a cashier code
// without a user row.
struct WaiterTakings {
  std::string sifra, ime, prezime;
  Takings takings;
};

// The PC's date and time as the slips show them: "dd.mm.yyyy HH:MM:SS".
std::string SlipNow();

// The waiter's cross-section; `when` as SlipNow gives it.
std::string PresekSlip(const std::string& ime, const std::string& prezime, const std::string& when,
                       const Takings& takings);

// The daily report: one block per waiter in the given order, then the till's
// totals (without meal vouchers, which count in "UKUPNO" only).
std::string DnevniSlip(const std::string& when, const std::vector<WaiterTakings>& waiters, const Takings& till);

}  // namespace brimvel

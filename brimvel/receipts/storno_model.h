// What the cancellation dialog asks the database and hands back, apart from
// its window: the cashier list, the receipts of this till that may still be
// cancelled and the lines of one, the bounds of the period, the cashier code
// of a pick-list entry and the choice made.
#pragma once

#include "didizev/date.h"
#include "didizev/decimal.h"
#include "didizev/ttype.h"

#include <optional>
#include <string>

namespace brimvel {

// "** Svi Kasiri" (key "**") and one entry per user but the administrator,
// "code first name surname", keyed by the whole code.
extern const char* const kStornoKasiri;
// Receipts (kind 255, S or V) of Klijent and Objekat of every year not named
// by a cancellation document of the same till, of cashier Kasir ("**": any),
// from StampOd to StampDo inclusive (the end's whole second: 23:59:59.5
// belongs to the day), newest first (the latest year first), with its state
// (fp: receiptstate.h) and its year schema (sema). Ids start again each year:
// a cancellation names the receipt of its id made before it in the latest
// year up to its own that has one, so cancelling this year's receipt leaves
// last year's of the same id on offer.
extern const std::string kStornoDok;
// The lines of receipt DokId of year schema Sema.
extern const char* const kStornoStv;

// A bound of the period as the receipt query takes it: "yyyy-mm-dd hh:mm:ss".
std::string StampText(const didizev::Date& date, const std::string& time);

// The cashier code at the start of a pick-list entry's text: everything up
// to the first blank ("**" for "** Svi Kasiri"). Whole codes are compared,
// so two users whose codes begin alike stay apart.
std::string CashierCode(const std::string& entry);

// Why a pending receipt is not cancelled: whether the device printed it is
// not known yet, so neither a fiscal nor a non-fiscal cancellation is right.
std::string StornoPendingText(const std::string& dokId);

// A chosen receipt and the two options of its cancellation.
struct StornoChoice {
  std::string dokId;
  std::string sema;  // the receipt's year schema (ids start again each year)
  std::string partner;
  didizev::Decimal izn, got, cek, kre, ost;
  bool nfCopy = false;
  bool nfDok = false;
};
// The choice in a result record (DokId, Sema, Partner, Izn, Got, Cek, Kre, Ost,
// NfCopy, NfDok); nothing when the record names no receipt.
std::optional<StornoChoice> StornoChoiceOf(const didizev::TType& out);

}  // namespace brimvel

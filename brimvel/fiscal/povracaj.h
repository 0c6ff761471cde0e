// The payment check: whether a payment record describes an acceptable
// payment, with its total (Upl) and change (Pov).
//
// The payment record is a TType with Izn (amount due), Got (cash), Cek
// (cheque), Kre (card), Ost (voucher), Rac (bank transfer), Upl, Pov, Tip,
// Partner and Isecak. Cheque and voucher count as one group.
#pragma once

#include "didizev/ttype.h"

namespace brimvel {

// Writes Upl and Pov into the record, then accepts the payment or shows the
// reason in an error box and refuses it. Limits come from SysApp: MaxKusur
// (largest change) and MaxKusurCek (largest overpayment of the non-cash part).
bool POVRACAJ(didizev::TType& pay);

inline constexpr const char* kBadPaymentText = "Nekorektno zadata plaćanja !";

}  // namespace brimvel

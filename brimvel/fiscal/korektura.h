// The payment correction of the drivers that read the receipt total back
// from the device: the device's total becomes the amount due, and while the
// payment no longer passes the payment check the payment dialog is opened
// again, titled "Korektura placanja", until the cashier confirms a payment
// that passes. A payment with a transfer part is not reopened.
#pragma once

#include "brimvel/fiscal/naplata_model.h"
#include "didizev/decimal.h"
#include "didizev/ttype.h"

#include <functional>
#include <string>

namespace gui {
class Window;
}

namespace brimvel {

class TNaplata;

// Runs a prepared dialog and gives its modal result (tests give their own).
using NaplataRunner = std::function<long(TNaplata&)>;
long RunNaplata(TNaplata& dlg);

// One opening of the correction dialog, titled `title`, for pay's amount due
// (Izn): the fields open as `start` says, by default on the kind pay was paid
// in (a card sale on the card), GivenKinds with pay's own kinds. A
// confirmed payment (it has passed the payment check) replaces pay's amounts;
// true when confirmed.
bool CorrectionDialog(gui::Window* owner, didizev::TType& pay, const std::string& title,
                      const NaplataRunner& run = RunNaplata,
                      NaplataStart start = NaplataStart::AmountDueInSaleKind);

// Puts the device's total into pay:Izn and corrects the payment when the
// check refuses it. True when pay now holds an accepted payment; false when
// the cashier cancelled the correction (pay is then left as the device
// total and the last amounts) or a transfer payment does not fit the total.
// `title` is the driver's own spelling of the dialog's title.
bool KOREKTURA(gui::Window* owner, didizev::TType& pay, const didizev::Decimal& deviceTotal,
               const std::string& title = "Korektura placanja", const NaplataRunner& run = RunNaplata);

}  // namespace brimvel

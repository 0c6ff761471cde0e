// The receipts the hall makes from a table's open orders: the receipt
// statement through the database function porudzbina (a payment, a posting to
// the house account "K" or to a meal voucher "L"), and the fiscal receipt of
// a payment made as fiscal.
#pragma once

#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/receiptroad.h"
#include "didizev/decimal.h"
#include "didizev/tquery.h"
#include "didizev/ttype.h"
#include "didizev/value.h"

#include <memory>
#include <string>
#include <vector>

namespace gui {
class Window;
}

namespace brimvel {

// Everything the receipt statement carries besides the firm and the till
// (SysPos:Kli_Sifra and Pos_Sifra).
struct ReceiptRequest {
  long reon = 0;
  long sto = 0;
  std::string konobar;  // the waiter's user code
  std::string tip;      // "S", "V", "K" or "L"
  std::string partner;  // the customer of a transfer, else ""
  didizev::Decimal isecak, got, cek, kre, ost;
  std::vector<std::string> ids;  // the orders to close
  bool fp = false;               // paid as fiscal
};

// A payment confirmed in the payment dialog: its record (OutParam) and mode;
// voucher and transfer go together as "other".
ReceiptRequest PaymentRequest(long reon, long sto, const std::string& konobar, const std::vector<std::string>& ids,
                              const didizev::TType& outParam, bool fiscal);

// A posting without payment: "K" house account or "L" meal voucher, the
// whole amount as "other".
ReceiptRequest AccountRequest(long reon, long sto, const std::string& konobar, const std::vector<std::string>& ids,
                              const didizev::Decimal& total, const std::string& tip);

// The statement "select porudzbina(...) as dokid;" with its values.
std::shared_ptr<didizev::TQuery> ReceiptStatement(const ReceiptRequest& r);

// Runs the statement; the new receipt's id, or "" when the database refused
// it (and has shown why). Orders already closed are refused, so the same
// orders are never paid twice.
std::string StoreReceipt(const ReceiptRequest& r);

// The fiscal receipt of stored receipt `dokId` through the hall's driver, on
// the confirmed receipt road (receiptroad.h): the driver gets its own copy of
// the payment data ({name, value} pairs), and the receipt keeps the payment
// the device took. True when the device issued it.
bool IssueFiscal(TFpDriver& driver, gui::Window* parent, const std::string& dokId, const didizev::Value& payData);

// The hall's payment on the device: IssueFiscal, with everything the road and
// the driver have to tell shown in one box over `parent` (boxes.h), which for
// a receipt not issued also says that the orders are kept in it.
bool PayFiscal(TFpDriver& driver, gui::Window* parent, const std::string& dokId, const didizev::Value& payData);
// The orders paid by receipt `dokId` stay stored in it, whatever the device did.
std::string OrdersKeptText(const std::string& dokId);

}  // namespace brimvel

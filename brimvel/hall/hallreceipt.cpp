/*
 * Stores a table's chosen orders as one receipt through a single database call, and has the fiscal
 * device issue it. A request is filled from a payment or from a bare total, bound to the statement
 * and run, which yields the document id that the issuing step takes. Storing therefore comes
 * first, and a failed issue leaves the stored receipt in place.
 */
#include "brimvel/hall/hallreceipt.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/hall/hallsql.h"
#include "brimvel/hall/orderlist.h"
#include "brimvel/shell/records.h"
#include "didizev/text.h"
#include "sqlgate/statements.h"

namespace brimvel {
namespace {

using didizev::Decimal;
using didizev::TType;
using didizev::Value;

Decimal Amount(const TType& pay, const char* name) { return pay.Get(name).Number(); }

ReceiptRequest Request(long reon, long sto, const std::string& konobar, const std::vector<std::string>& ids) {
  ReceiptRequest r;
  r.reon = reon;
  r.sto = sto;
  r.konobar = didizev::AllTrim(konobar);
  r.ids = ids;
  return r;
}

}  // namespace

ReceiptRequest PaymentRequest(long reon, long sto, const std::string& konobar, const std::vector<std::string>& ids,
                              const TType& outParam, bool fiscal) {
  ReceiptRequest r = Request(reon, sto, konobar, ids);
  const ReceiptPayment p = PaymentOf(outParam);
  r.tip = didizev::AllTrim(TextOf(outParam.Get("Tip")));
  r.partner = TextOf(outParam.Get("Partner"));
  r.isecak = Amount(outParam, "Isecak");
  r.got = p.got;
  r.cek = p.cek;
  r.kre = p.kre;
  r.ost = p.ost;
  r.fp = fiscal;
  return r;
}

// The whole total goes into `ost`; the other payment parts, the partner and the fiscal flag are
// not set here and keep the defaults of ReceiptRequest.
ReceiptRequest AccountRequest(long reon, long sto, const std::string& konobar, const std::vector<std::string>& ids,
                              const Decimal& total, const std::string& tip) {
  ReceiptRequest r = Request(reon, sto, konobar, ids);
  r.tip = tip;
  r.ost = total;
  return r;
}

std::shared_ptr<didizev::TQuery> ReceiptStatement(const ReceiptRequest& r) {
  auto q = HallQuery({"select porudzbina($KLIJENT,$OBJEKAT,$REON,$STO,$KONOBAR,$TIP,$PARTNER,$ISECAK,$GOT,$CEK,"
                      "$KRE,$OST,$LISTA,$FP) as dokid;"});
  q->Set("Objekat", SysPos().Get("Pos_Sifra"));
  q->Set("Reon", r.reon);
  q->Set("Sto", r.sto);
  q->Set("Konobar", r.konobar);
  q->Set("Tip", r.tip);
  q->Set("Partner", r.partner);
  q->Set("Isecak", r.isecak);
  q->Set("Got", r.got);
  q->Set("Cek", r.cek);
  q->Set("Kre", r.kre);
  q->Set("Ost", r.ost);
  // The ids travel as one array parameter, so one call covers the whole list.
  q->Set("Lista", IdArray(r.ids));
  q->Set("Fp", r.fp);
  return q;
}

// Running the select is what stores the receipt, so a second call asks for it again. A result that
// is not text comes back as an empty id, which callers must check for.
std::string StoreReceipt(const ReceiptRequest& r) {
  const Value id = sqlgate::PGGET(nullptr, ReceiptStatement(r));
  return id.IsText() ? didizev::AllTrim(id.Text()) : std::string();
}

// Every result other than Issued becomes false, so the caller cannot tell the reasons apart.
bool IssueFiscal(TFpDriver& driver, gui::Window* parent, const std::string& dokId, const Value& payData) {
  return IssueConfirmed(driver, parent, dokId, payData) == FiscalResult::Issued;
}

bool PayFiscal(TFpDriver& driver, gui::Window* parent, const std::string& dokId, const Value& payData) {
  OneBox box(parent);
  const bool issued = IssueFiscal(driver, parent, dokId, payData);
  if (!issued) box.Add(OrdersKeptText(dokId), kBoxError);
  return issued;
}

std::string OrdersKeptText(const std::string& dokId) { return "Porudžbine su sačuvane u računu " + dokId + "."; }

}  // namespace brimvel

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

// The amounts of a payment record that the receipt stores.
struct Payment {
  Decimal got, cek, kre, ost;
  explicit Payment(const TType& pay)
      : got(Amount(pay, "Got")), cek(Amount(pay, "Cek")), kre(Amount(pay, "Kre")),
        ost(Amount(pay, "Ost") + Amount(pay, "Rac")) {}
  bool operator==(const Payment&) const = default;
};

TType Record(const Value& pairs) {
  TType pay;
  pay.SetData(pairs);
  return pay;
}

// Cash is kept net of the change, as the receipt statement stores it.
bool StorePayment(const std::string& dokId, const Payment& p) {
  auto q = HallQuery({"update kasa_dok set pl_got=$GOT-greatest($GOT+$CEK+$KRE+$OST-iznos,0), pl_cek=$CEK, "
                      "pl_kre=$KRE, pl_ost=$OST",
                      "where kid=$KLIJENT and dokid=$DOKID;"});
  q->Set("DokId", dokId);
  q->Set("Got", p.got);
  q->Set("Cek", p.cek);
  q->Set("Kre", p.kre);
  q->Set("Ost", p.ost);
  return sqlgate::PGEXEC(nullptr, q);
}

bool MarkNotFiscal(const std::string& dokId) {
  auto q = HallQuery({"update kasa_dok set stt_fp=false", "where kid=$KLIJENT and dokid=$DOKID;"});
  q->Set("DokId", dokId);
  return sqlgate::PGEXEC(nullptr, q);
}

}  // namespace

ReceiptRequest PaymentRequest(long reon, long sto, const std::string& konobar, const std::vector<std::string>& ids,
                              const TType& outParam, bool fiscal) {
  ReceiptRequest r = Request(reon, sto, konobar, ids);
  const Payment p(outParam);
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
  q->Set("Lista", IdArray(r.ids));
  q->Set("Fp", r.fp);
  return q;
}

std::string StoreReceipt(const ReceiptRequest& r) {
  const Value id = sqlgate::PGGET(nullptr, ReceiptStatement(r));
  return id.IsText() ? didizev::AllTrim(id.Text()) : std::string();
}

bool IssueFiscal(TFpDriver& driver, gui::Window* parent, const std::string& dokId, const Value& payData) {
  // Read before the driver works on its copy, which may share the pairs.
  const Payment stored(Record(payData));
  TType copy = Record(payData);
  const Value back = driver.Racun(parent, dokId, copy);
  if (back.IsNil()) {
    MarkNotFiscal(dokId);
    MYMSGBOX(parent, kBoxError, kNotIssuedText);
    return false;
  }
  const Payment corrected(Record(back));
  if (!(corrected == stored)) StorePayment(dokId, corrected);
  return true;
}

}  // namespace brimvel

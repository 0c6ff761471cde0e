#include "brimvel/fiscal/drivers/fphcpbest.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/devicewait.h"
#include "brimvel/fiscal/drivers/hcpmessages.h"
#include "brimvel/fiscal/exchange.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/povracaj.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/slipclass.h"
#include "brimvel/shell/records.h"
#include "vistel/dialogs/progbar.h"
#include "didizev/text.h"
#include "didizev/thash.h"
#include "sqlgate/statements.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace brimvel {
namespace {

using didizev::Decimal;
using didizev::Value;
using hcp::Command;
using hcp::DataElement;
using hcp::Request;

constexpr const char* kNoClockText = "Fiskalni uređaj ne podržava promenu letnjeg i zimskog vremena.";
constexpr const char* kNoReceiptStateText = "Informacija o stanju racuna nije dostupna.";
// The service's numbers for a receipt already open on the device.
constexpr long kReceiptStarted = 31, kReceiptToClose = 34;

bool Positive(const Decimal& n) { return n > Decimal(); }

// A device article number; none (a NULL reads as 0) is written empty, so the
// service refuses the line instead of selling an article 0.
std::string PluText(const Value& plu) { return Positive(plu.Number()) ? FieldText(plu) : std::string(); }

// A sale line at the price the device holds for its PLU.
std::string SaleData(const ReceiptLine& line) {
  return DataElement({{"BCR", PluText(line.plu)},
                      {"PRC", hcp::FixedField(line.mirrorCena, 2)},
                      {"AMN", hcp::FixedField(line.kol, 3)}});
}

// The payments message: cash, cheque, card; a zero or negative amount is
// left out.
std::string PaymentsRequest(const Decimal& cash, const Decimal& cheque, const Decimal& card) {
  std::vector<std::string> payments;
  const auto pay = [&payments](const char* kind, const Decimal& a) {
    if (Positive(a)) payments.push_back(DataElement({{"PAY", kind}, {"AMN", hcp::Fixed(a, 2)}}));
  };
  pay("G", cash);
  pay("C", cheque);
  pay("K", card);
  return Request("RACUN", payments, true);
}

}  // namespace

std::optional<RunError> TFpHcpBest::Init(const Value&, const Value& cIp, const Value& nPort, const Value&,
                                         const Value&) {
  // Only a missing value takes the default: an empty host text stays.
  cHost_ = cIp.IsNil() ? "localhost" : didizev::Var2Char(cIp);
  if (nPort.IsNil())
    nPort_ = 3535;
  else
    nPort_ = static_cast<int>((nPort.IsNumber() ? nPort.Number() : didizev::Val(nPort.Text())).ToInt64());
  lConnected = false;
  cBuffer_.clear();
  reply_ = {};
  nError_ = nErrSub_ = nErrFp_ = 0;
  SetRx = [](bool) {};
  SetTx = [](bool) {};
  return std::nullopt;
}

std::optional<RunError> TFpHcpBest::Create() { return std::nullopt; }

void TFpHcpBest::Destroy() {
  socket_.Close();
  lConnected = false;
  cBuffer_.clear();
  reply_ = {};
  SetRx = nullptr;
  SetTx = nullptr;
}

// ---- the exchange ----

bool TFpHcpBest::Message(const std::string& request, hcp::Asked asked) {
  inDoubt_ = false;  // nothing sent yet
  if (!iOpen()) {
    ErrDisplay();
    return false;
  }
  bool done = false;
  if (!Send(request))
    ErrDisplay();
  else if (!(done = Receive(asked)))
    ErrDisplay();
  // Only the service's own number says it did not carry the request out.
  inDoubt_ = !done && nErrFp_ == 0;
  if (!iClose()) ErrDisplay();  // shown, but the reply stands
  return done;
}

namespace {

// One step of an exchange (connect, send, read) that waits at most `limit`
// for the service, with the device-wait notice while it waits.
net::NetError Shown(net::TcpClient& socket, std::chrono::milliseconds limit,
                    const std::function<net::NetError()>& step) {
  DeviceWait wait(didizev::SystemClock(), didizev::SystemClock().Now(), limit);
  socket.onWait = [&wait] { wait.Step(); };
  const net::NetError e = step();
  socket.onWait = nullptr;
  return e;
}

}  // namespace

bool TFpHcpBest::iOpen() {
  nError_ = nErrSub_ = 0;
  net::NetError e;
  if (lConnected) {
    nError_ = 1;
  } else if (!(e = socket_.Create()).ok()) {
    nError_ = 2;
  } else if (!socket_.SetOobInline().ok()) {
    nError_ = 3;
  } else if (!(e = Shown(socket_, connectLimit, [&] { return socket_.Connect(cHost_, nPort_, connectLimit); })).ok()) {
    nError_ = 4;
  } else {
    lConnected = true;
  }
  if (nError_ > 0) {
    nErrSub_ = hcp::SocketErrorNumber(e);
    nError_ += 10;
    if (!lConnected) socket_.Close();  // a socket that never connected is not kept
  }
  return nError_ == 0;
}

bool TFpHcpBest::Send(const std::string& request) {
  if (SetTx) SetTx(true);
  nError_ = nErrSub_ = nErrFp_ = 0;
  net::NetError e = Shown(socket_, sendLimit, [&] { return socket_.Send(request, sendLimit); });
  // Ending the sending side is what ends the request.
  if (e.ok()) e = socket_.ShutdownSend();
  if (!e.ok()) {
    nError_ = 30;
    nErrSub_ = hcp::SocketErrorNumber(e);
  }
  if (SetTx) SetTx(false);
  return nError_ == 0;
}

bool TFpHcpBest::Receive(hcp::Asked asked) {
  if (SetRx) SetRx(true);
  nError_ = nErrSub_ = nErrFp_ = 0;
  std::string reply;
  const net::NetError e =
      Shown(socket_, replyLimit, [&] { return socket_.ReceiveAll(reply, maxReply, replyLimit); });
  if (!e.ok()) {
    nError_ = 30;
    nErrSub_ = hcp::SocketErrorNumber(e);
  }
  cBuffer_ = nError_ > 0 ? std::string() : didizev::AllTrim(reply);
  reply_ = hcp::Reply(cBuffer_);
  if (nError_ == 0) {
    if (const hcp::ReplyStatus status = hcp::JudgeReply(reply_, asked); !status.ok) {
      nError_ = 40;
      nErrFp_ = status.serviceError;
    }
  }
  if (SetRx) SetRx(false);
  return nError_ == 0;
}

bool TFpHcpBest::iClose() {
  nError_ = nErrSub_ = 0;
  if (!lConnected) {
    nError_ = 21;
    return false;
  }
  // The descriptor is released even when closing reports an error, so the
  // driver is never left holding a connection it cannot close.
  lConnected = false;
  if (const net::NetError e = socket_.Close(); !e.ok()) {
    nError_ = 22;
    nErrSub_ = hcp::SocketErrorNumber(e);
  }
  return nError_ == 0;
}

void TFpHcpBest::ErrDisplay() const { PlainBox(hcp::ErrorMessage(nError_, nErrSub_, nErrFp_), "Greska"); }

// ---- clock and reports ----

FpClock TFpHcpBest::Vreme(const didizev::Date&, const std::string&) {
  // "yyyy-mm-dd HH:MM:SS"; no clock read gives the blank date, which the
  // device check refuses.
  const std::string text = Message(Command("STANJE_KASE")) ? hcp::ClockText(reply_) : std::string();
  return {didizev::SToD(didizev::StrTran(didizev::Left(text, 10), "-")), didizev::SubStr(text, 12, 8)};
}

void TFpHcpBest::ReportCommand(const std::string& request, const char* failure) {
  if (!Message(request)) PlainBox(failure, "Paznja");
}

bool TFpHcpBest::Izvestaj(gui::Window* oParent, const std::string& kind, const didizev::Date& dFrom,
                          const didizev::Date& dTo) {
  if (kind == "D") {
    if (!Message(Command("DNEVNI_IZVESTAJ"))) {
      PlainBox("Komanda dnevnog izvestaja neuspesno izvedena.", "Paznja");
      return false;
    }
    // The report and the deletion are two exchanges: no connection waits
    // for the answer.
    if (ALERTBOX(oParent, "Paznja", "Obrisati artikle iz FP-a ?", {"Ne", "Da"}, 12) != 2) return true;
    if (Message(Command("OBRISI_SVE_ARTIKLE")))
      sqlgate::PGEXEC(nullptr, "delete from fp_artikli;");
    else
      PlainBox("Komanda brisanja neuspesno izvedena.", "Paznja");
    return true;
  }
  std::string request;
  const char* failure = nullptr;
  if (kind == "P") {
    request = Command("PRESEK_STANJA");
    failure = "Komanda preseka neuspesno izvedena.";
  } else if (kind == "R") {
    request = Command({{"CMD", "PERIODICNI_IZVESTAJ"}, {"FROM", hcp::DdMmYy(dFrom)}, {"TO", hcp::DdMmYy(dTo)}});
    failure = "Komanda periodicnog neuspesno izvedena.";
  } else if (kind == "A") {
    request = Command("PRODATI_ARTIKLI");
    failure = "Komanda prodatih artikala neuspesno izvedena.";
  } else {
    return true;  // no such report: nothing is sent
  }
  if (Message(request)) return true;
  PlainBox(failure, "Paznja");
  return false;
}

bool TFpHcpBest::Letnje() {
  PlainBox(kNoClockText, "Paznja");
  return false;
}

bool TFpHcpBest::Zimsko() { return Letnje(); }

// ---- device articles ----

bool TFpHcpBest::ArtikalTest() {
  const bool payer = SysPos().Get("Kli_Obveznik").Logical();
  return Message(Request("ARTICAL", {DataElement({{"PLU", "32000"},
                                                  {"DESC", "*** TEST ARTIKAL ***"},
                                                  {"VAT", payer ? "3" : "0"},
                                                  {"BCR", "-1"},
                                                  {"PRC", "100"},
                                                  {"DEP", "0"},
                                                  {"MES", "0"},
                                                  {"AMN", "0"},
                                                  {"CMD", "N"}})}));
}

void TFpHcpBest::ArtikleCitaj(TFpArtikli* oForm) {
  // Emptied first: the list shows nothing of the device while it is not read.
  if (oForm != nullptr && oForm->Hs) oForm->Hs->Zap();
  std::vector<DeviceArticle> articles;
  if (Message(Command("ARTIKLI"))) {
    for (const hcp::Row& r : hcp::ChildRows(reply_, "ARTICAL", {"PLU", "DESC", "VAT", "PRC"})) {
      if (didizev::EmptyText(r[0])) continue;  // no article number to keep it by
      articles.push_back({didizev::Val(r[0]), r[1], didizev::Val(r[2]), didizev::Val(r[3]) / Decimal(100)});
    }
  }
  FillArticleList(oForm, articles, true);
}

std::optional<bool> TFpHcpBest::ArtikalBrisi(long nPlu, const std::string&) {
  return Message(Request("ARTICAL", {DataElement({{"PLU", std::to_string(nPlu)},
                                                  {"DESC", ""},
                                                  {"VAT", "-1"},
                                                  {"BCR", "-1"},
                                                  {"PRC", "-1"},
                                                  {"DEP", "-1"},
                                                  {"MES", "-1"},
                                                  {"AMN", "-1"},
                                                  {"CMD", "D"}})}));
}

bool TFpHcpBest::ArtikleBrisi() { return Message(Command("OBRISI_SVE_ARTIKLE")); }

bool TFpHcpBest::ProgramArticle(const MirrorRow& row, const char* cmd) {
  return Message(Request("ARTICAL", {DataElement({{"PLU", FieldText(row.plu)},
                                                  {"DESC", FieldText(row.naziv)},
                                                  {"VAT", FieldText(row.tarifa)},
                                                  {"BCR", "-1"},
                                                  {"PRC", hcp::Hundredths(row.ncena.Number())},
                                                  {"DEP", "0"},
                                                  {"MES", "0"},
                                                  {"AMN", "0"},
                                                  {"CMD", cmd}})}));
}

bool TFpHcpBest::Program(const MirrorRow& row, const char* cmd) {
  if (ProgramArticle(row, cmd)) return true;
  return inDoubt_ && HoldsArticle(row);
}

bool TFpHcpBest::HoldsArticle(const MirrorRow& row) {
  if (!Message(Command("ARTIKLI"))) return false;
  // Only a list read whole tells: one damaged article leaves none read.
  const auto articles = hcp::HeldArticles(reply_);
  if (!articles) return false;
  const Decimal price = didizev::Val(hcp::Hundredths(row.ncena.Number()));
  for (const hcp::HeldArticle& a : *articles) {
    if (Decimal(a.plu) != row.plu.Number()) continue;
    return didizev::AllTrim(a.name) == didizev::AllTrim(FieldText(row.naziv)) &&
           std::to_string(a.vat) == didizev::AllTrim(FieldText(row.tarifa)) && a.price == price;
  }
  return false;
}

// ---- the receipt ----

didizev::Value TFpHcpBest::Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) {
  ReceiptHooks hooks;
  hooks.keepsFocus = true;
  hooks.marksNumbered = true;
  hooks.programArticle = [this](const MirrorRow& row) { return Program(row, "N"); };
  hooks.programPrice = [this](const MirrorRow& row) { return Program(row, "P"); };
  hooks.deviceStep = [&](const std::vector<ReceiptLine>& lines, ReceiptStep& step) {
    step.issued = IssueReceipt(oParent, lines, oPay, step);
  };
  return RunReceipt(oParent, cDokId, oPay, hooks);
}

bool TFpHcpBest::IssueReceipt(gui::Window* oParent, const std::vector<ReceiptLine>& lines, didizev::TType& oPay,
                              ReceiptStep& step) {
  std::vector<std::string> data;
  for (const ReceiptLine& line : lines) {
    step.bar.SetData(static_cast<double>(data.size() + 1));
    data.push_back(SaleData(line));
  }
  step.closeWindow();
  // A line without its device article would be missing from the receipt (or
  // refused halfway): nothing is sent then.
  const auto missing = std::find_if(lines.begin(), lines.end(),
                                    [](const ReceiptLine& l) { return PluText(l.plu).empty(); });
  if (missing != lines.end()) {
    MYMSGBOX(oParent, kBoxError, NotOnDeviceText(didizev::Var2Char(missing->naziv)));
    return false;
  }
  if (!MarkStep(PendingStep::Sent)) return false;
  if (!Message(Request("RACUN", data, true))) {
    // The service's word that a receipt is open on the device: nothing more
    // goes out of this one.
    if (nErrFp_ == kReceiptStarted || nErrFp_ == kReceiptToClose)
      receiptOpenSaid = "(" + std::to_string(nErrFp_) + ") " + hcp::ErrorText(hcp::ServiceErrors(), nErrFp_);
    PlainBox("Neuspesno slanje racuna", "Greska");
    // The lines went out in one message whose answer is not known: they are
    // never sent again. The slip tells: every line on it is paid at the
    // check, a slip short of them is held, none open is nothing printed.
    if (inDoubt_) MarkStep(PendingStep::Sold);
    return false;
  }
  // The service answered every line: a slip that lacks one is held, never
  // sold again.
  if (!MarkStep(PendingStep::Sold)) return false;
  // Paid only while the service holds the receipt open with every line sold:
  // its running total the lines' at the prices the device bills (the
  // mirror's, also after a price change it refused). A first reading that
  // shows just that is taken alone, any other is read again, two alike. A
  // slip short of the lines sold (or over them) is left to the road, which
  // holds it: nothing is paid against it.
  const SentReceipt sent = LinesSent(*this, lines, {});
  const auto payable = [&sent](const FpOpenReceipt& r) { return BillsEveryLine(r, sent); };
  const auto info = AgreedReceiptState(payable);
  if (!info) PlainBox(kNoReceiptStateText, "Paznja");
  if (!info || !payable(*info)) return false;
  oPay.Set("Izn", info->amount);
  // A cashier who leaves the correction leaves the slip to the next check,
  // which finishes it with the rest due on it.
  if (!CorrectPayment(oParent, oPay)) return false;
  const ReceiptPayment pay = PaymentOf(oPay);
  if (!MarkStep(PendingStep::Closing, pay)) return false;
  if (PayReceipt(pay)) return true;
  PlainBox("Neuspesno placanje racuna", "Greska");
  return false;
}

bool TFpHcpBest::CorrectPayment(gui::Window* oParent, didizev::TType& oPay) {
  if (POVRACAJ(oPay)) return true;
  if (oPay.Get("Rac").Number().IsZero())
    return CorrectionDialog(oParent, oPay, "Korektura placanja", runNaplata) || LeaveCorrection();
  // The device's total goes wholly on the transfer.
  for (const char* name : {"Got", "Cek", "Kre"}) oPay.Set(name, Decimal());
  oPay.Set("Rac", oPay.Get("Izn"));
  oPay.Set("Upl", oPay.Get("Izn"));
  PlainBox("Korektura placanja sa automatskim zatvaranjem.", "Paznja");
  return true;
}

std::optional<FpOpenReceipt> TFpHcpBest::ReceiptState() {
  if (!Message(Command("STANJE_RACUNA"), hcp::Asked::ReceiptState)) return std::nullopt;
  if (hcp::NoReceiptStarted(reply_)) return FpOpenReceipt{};
  // An open receipt must show its running total once, read whole.
  const auto total = hcp::RunningTotal(reply_);
  if (!total) return std::nullopt;
  return FpOpenReceipt{true, *total, Decimal()};
}

std::optional<FpOpenReceipt> TFpHcpBest::StateOrNotice() {
  const auto state = ReceiptState();
  if (!state) PlainBox(kNoReceiptStateText, "Paznja");
  return state;
}

FpOpenReceipt TFpHcpBest::RacunInfo() { return StateOrNotice().value_or(FpOpenReceipt{}); }

bool TFpHcpBest::SellLine(const ReceiptLine& line) {
  return !PluText(line.plu).empty() && Message(Request("RACUN", {SaleData(line)}, true));
}

// Every kind goes in one request: the whole payment is one part, refused
// only on the service's own number.
bool TFpHcpBest::PayReceipt(const ReceiptPayment& p) {
  return PayPart(p.Total(), [&] {
    if (Message(PaymentsRequest(p.got, p.cek + p.ost, p.kre))) return PartAnswer::Taken;
    return inDoubt_ ? PartAnswer::Unknown : PartAnswer::Refused;
  });
}

bool TFpHcpBest::RacunPlati(const didizev::Decimal& amount) {
  return Message(Request("RACUN", {DataElement({{"PAY", "G"}, {"AMN", hcp::Fixed(amount, 2)}})}));
}

}  // namespace brimvel

#include "brimvel/fiscal/drivers/fphcp.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/dbizvestaj.h"
#include "brimvel/fiscal/devicesilence.h"
#include "brimvel/fiscal/devicewait.h"
#include "brimvel/fiscal/drivers/fphcp_line.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/slipclass.h"
#include "brimvel/shell/records.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "platform/gui/app.h"
#include "platform/serial/com.h"
#include "sqlgate/statements.h"
#include "sqlgate/tresult.h"
#include "vistel/dialogs/progbar.h"

namespace brimvel {

using didizev::Date;
using didizev::Decimal;
using didizev::Value;
using namespace hcp;

HcpModel HcpP2DSModel() {
  HcpModel m;
  m.className = "TFpHcpP2DS";
  return m;
}

HcpModel HcpPrimaModel() {
  HcpModel m;
  m.className = "TFpHcpPrima";
  m.longStart = kPrimaLongStart;
  m.drawer = false;
  m.display = false;
  m.headerWidth = 20;
  m.longArticleRecord = true;
  m.maxPlu = 14000;
  return m;
}

HcpModel HcpSecundaModel() {
  HcpModel m;
  m.className = "TFpHcpSecunda";
  m.headerWidth = 20;
  m.splitQuantity = true;
  return m;
}

namespace {

constexpr const char* kCrLf = "\r\n";

// How long the line stays silent before an exchange gives up: its empty
// reads, each waiting up to kReadWaitMs.
constexpr int kReadWaitMs = 100;
constexpr std::chrono::milliseconds kLineSilence{LineExchange::kMaxEmptyReads * kReadWaitMs};

// What the paper notices are about. Once its paper is out the device says so
// on every command it is sent, so the paper is told once in a payment or a
// settling (TellOnce, boxes.h).
constexpr std::string_view kPaperSubject = "paper";
constexpr int kNoPaper = 218;  // the device's error code for a roll out of paper
// The device's error codes for a receipt already open on it: "Zapocet
// fiskalni racun", "Mora se zatvoriti fiskalni racun".
constexpr int kReceiptStarted = 31, kReceiptToClose = 34;
constexpr const char* kCorrectionTitle = "Korektura plaćanja";

// Device texts are bytes of the device's code page: padded and cut by bytes.
std::string Fit(std::string bytes, std::size_t width) {
  bytes.resize(width, ' ');
  return bytes;
}

std::string TrimBlanks(const std::string& bytes) {
  const auto first = bytes.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return bytes.substr(first, bytes.find_last_not_of(' ') - first + 1);
}

// Centred in `width`, the odd blank on the right; a longer text is cut.
std::string Centre(const std::string& bytes, std::size_t width) {
  if (bytes.size() >= width) return bytes.substr(0, width);
  const std::size_t left = (width - bytes.size()) / 2;
  return Fit(std::string(left, ' ') + bytes, width);
}

// A setting that may be missing (nil or 0): the default then.
long Setting(const Value& v, long fallback) {
  if (v.IsNil()) return fallback;
  const long n = static_cast<long>(v.IsText() ? didizev::Val(v.Text()).ToInt64() : v.Number().ToInt64());
  return n > 0 ? n : fallback;
}

Decimal Hundredths(std::uint64_t units) {
  return Decimal::FromUnits(static_cast<std::int64_t>(units), 2).WithDecimals(2);
}

// The device's tax groups are 0 to 8; a tariff without one gives nothing.
std::optional<long> TaxGroup(const Value& tarifa) {
  const std::string text = didizev::AllTrim(tarifa.IsNumber() ? tarifa.Number().ToString() : didizev::Var2Char(tarifa));
  if (text.size() != 1 || text[0] < '0' || text[0] > '8') return std::nullopt;
  return text[0] - '0';
}

// The receipt marker when no receipt is open: every bit set.
const Decimal kNoReceipt{std::uint64_t{0xFFFFFFFF}};

// Fields of the day's totals (56): the report's number, the nine tax groups
// from T0, cash, card and cheque.
constexpr std::size_t kNumberField = 0, kFirstGroupField = 1, kCashField = 10, kCardField = 11, kChequeField = 12;

// The error of an exchange that got no reply.
constexpr int kNoAnswer = 31;

}  // namespace

// ---- life cycle ----

std::optional<RunError> TFpHcp::Init(const Value&, const Value&, const Value& nPort, const Value& nSpeed,
                                     const Value& lCyr) {
  nCom = static_cast<int>(Setting(nPort, 1));
  nBaud = Setting(nSpeed, 115200);
  CpCyr = lCyr.IsLogical() && lCyr.Logical();
  lConnected = false;
  nError = 0;
  nErrSub = 0;
  cBuffer.clear();
  return std::nullopt;
}

std::optional<RunError> TFpHcp::Create() {
  // Change of up to 500 on non-cash overpayments with this device.
  SysApp().Set("MaxKusurCek", 500);
  return std::nullopt;
}

void TFpHcp::Destroy() { cBuffer.clear(); }

bool TFpHcp::Open() {
  nError = 0;
  if (lConnected) {
    nError = 11;
  } else if (!serial::COM_OPEN(nCom)) {
    nError = 12;
  } else if (!serial::COM_INIT(nCom, nBaud, 'N', 8, 1)) {
    serial::COM_CLOSE(nCom);
    nError = 13;
  } else {
    serial::COM_HARD(nCom, false);
    serial::COM_SOFT(nCom, false);
    serial::COM_DTR(nCom, true);
    serial::COM_RTS(nCom, false);
    serial::COM_READMODE(nCom, 2, kReadWaitMs);
    serial::COM_SENDMODE(nCom, 1);
    serial::COM_FLUSH(nCom);
    serial::COM_SFLUSH(nCom);
    lConnected = true;
  }
  ErrDisplay();
  return nError == 0;
}

bool TFpHcp::Close() {
  nError = 0;
  if (!lConnected) {
    nError = 21;
  } else if (serial::COM_CLOSE(nCom)) {
    lConnected = false;
  } else {
    nError = 22;
  }
  ErrDisplay();
  return nError == 0;
}

// ---- the frame layer ----

bool TFpHcp::Message(const std::string& code, const std::string& data, bool longForm) {
  // Nothing goes to a silent device for a display line, nor again in a
  // payment whose device went silent (OneWait); the silence was told once.
  skipped_ = (displayLines_ && PortSilent(nCom)) || (GaveUp() && !readBack_);
  if (skipped_) {
    nError = 31;
    return false;
  }
  const auto command = static_cast<unsigned char>(HexToDec(code));
  LineExchange x(BuildFrame(command, data, longForm, model_.longStart), model_.longStart);
  // Nothing left on the line is taken for this command's reply.
  if (replyOwed_) DrainLateReply();
  serial::COM_FLUSH(nCom);
  nError = 0;
  nErrSub = 0;
  cBuffer.clear();
  auto send = [this](const std::string& bytes) {
    SetTx(true);
    serial::COM_SEND(nCom, bytes);
    SetTx(false);
  };
  send(x.Request());
  SetRx(true);
  DeviceWait wait(didizev::SystemClock(), didizev::SystemClock().Now(), kLineSilence);
  while (!x.Done()) {
    wait.Step(x.EmptyReadsLeft() * std::chrono::milliseconds(kReadWaitMs));
    const LineExchange::Output out = x.Feed(serial::COM_READ(nCom));
    if (!out.send.empty()) send(out.send);
    if (out.askForPaper) {
      // The notice waits for the paper: it tells the paper out itself, and
      // a refusal for want of paper is not told besides.
      TellOnce::Telling(kPaperSubject);
      PlainBox(std::string("(51) Fiskalni printer") + kCrLf +
                   "(0) Komanda izvrsena, problem sa stampacam ili nema papira" + kCrLf +
                   "Zamenite papir, pritisnite OK na stampacu a zatim OK na programu",
               "Greska [FpP2DS:" + code + "]");
    }
  }
  SetRx(false);
  replyOwed_ = x.Error() == 31;
  NoteReply(nCom, !replyOwed_);
  if (!displayLines_) NoteReplied(!replyOwed_);
  nError = x.Error();
  nErrSub = x.ErrSub();
  cBuffer = x.Data();
  if (!displayLines_ && !(quiet_ && !replyOwed_)) ErrDisplay(code);
  return nError == 0;
}

void TFpHcp::DrainLateReply() {
  // As long as a reply is awaited, and over once the line falls quiet again.
  bool heard = false;
  int empty = 0, quiet = 0;
  DeviceWait wait(didizev::SystemClock(), didizev::SystemClock().Now(), kLineSilence);
  for (int pass = 0; pass < LineExchange::kMaxPasses && empty < LineExchange::kMaxEmptyReads; ++pass) {
    wait.Step();
    if (!serial::COM_READ(nCom).empty()) {
      heard = true;
      quiet = 0;
    } else if (++empty, heard && ++quiet >= 2) {
      break;
    }
  }
  replyOwed_ = false;
}

void TFpHcp::ErrDisplay(const std::string& code) const {
  if (nError <= 0) return;
  const std::string text = "(" + std::to_string(nError) + ") " + ErrorText(nError, nErrSub);
  const std::string title = "Greška [" + model_.className + ":" + code + "]";
  if (nError == 51 && nErrSub == kNoPaper) return PlainBoxAbout(kPaperSubject, text, title);
  PlainBox(text, title);
}

void TFpHcp::Notice(int kind, const std::string& text) const { MYMSGBOX(gui::SetAppWindow(), kind, text); }

// ---- clock and options ----

FpClock TFpHcp::GetClk() {
  if (const auto clock = Message("02") ? Checked("02") : std::nullopt) {
    const Stamp s = ByteToDat(clock->Text(0), Date::Today());
    return {s.date, s.time};
  }
  return {Date(), "__:__:__"};
}

FpClock TFpHcp::Vreme(const Date&, const std::string&) { return GetClk(); }

std::optional<TFpHcp::HcpOptions> TFpHcp::GetOpt() {
  if (!Message("6F")) return std::nullopt;
  const std::string_view b(cBuffer);
  auto word = [&](std::size_t at) { return static_cast<std::uint32_t>(ByteToNum(b.substr(std::min(at, b.size()), 4))); };
  return HcpOptions{word(0), word(4), UnpackOptions(word(8))};
}

bool TFpHcp::SetOpt(std::uint32_t first, std::uint32_t second, const std::vector<std::pair<int, int>>& changes) {
  const auto read = GetOpt();
  if (!read) return false;
  Options fields = read->fields;
  for (int field = 1; field <= 11; ++field)
    for (const auto& [number, value] : changes)
      if (number == field) {
        fields[field - 1] = value;
        break;
      }
  return Message("6E", NumToByte(4, first != 0 ? first : read->first) + NumToByte(4, second != 0 ? second : read->second) +
                           NumToByte(4, PackOptions(fields)));
}

bool TFpHcp::DstSet(const std::string&) {
  Notice(kBoxWarning, model_.className + ":DstSet, opcija nije podržana od strane FP-a");
  return false;
}

// ---- header, drawer, display, paper ----

bool TFpHcp::SetAdv(std::vector<HeaderLine> lines) {
  while (lines.size() < 11) lines.emplace_back("", "empty");
  std::string data;
  for (std::size_t i = 0; i < 11; ++i) {
    const std::string style = didizev::Upper(lines[i].second);
    const char attribute = style == "NORMAL" ? '\x7F' : style == "BOLD" ? '\x3F' : '\xFF';
    const auto width = static_cast<std::size_t>(model_.headerWidth);
    data += attribute + Centre(TrimBlanks(ToDevice(lines[i].first, DeviceScript())), width) +
            std::string(42 - width, ' ');
  }
  return Message("16", data, true);
}

bool TFpHcp::OpnDrw() { return !model_.drawer || Message("24"); }

bool TFpHcp::DspOut(const std::string& upper, const std::string& lower) {
  if (!model_.display) return true;
  const DisplayLineScope bestEffort(displayLines_);
  return Message("21", Fit(ToDevice(upper, Script::Latin, ""), 20) + Fit(ToDevice(lower, Script::Latin, ""), 20), true);
}

void TFpHcp::LineFeed(int count) {
  for (int i = 1; i <= count; ++i) Message("1C");
}

// ---- articles ----

bool TFpHcp::PluAdd(long plu, const std::string& naziv, const std::string&, long tarifa, const Decimal& cena) {
  const std::string name = TrimBlanks(ToDevice(naziv, DeviceScript()));
  std::string data = NumToByte(4, static_cast<std::uint64_t>(plu));
  if (model_.longArticleRecord) data += NumToByte(8, 0);
  data += name;
  if (model_.longArticleRecord) data += NumToByte(1, 0);
  data += NumToByte(1, static_cast<std::uint64_t>(tarifa)) + NumToByte(4, Units(cena, 2));
  return Message("0C", data);
}

bool TFpHcp::PluPrc(long plu, const Decimal& cena) {
  return Message("0B", NumToByte(4, static_cast<std::uint64_t>(plu)) + NumToByte(4, Units(cena, 2)), true);
}

bool TFpHcp::PluDel(long plu) { return Message("0D", NumToByte(4, static_cast<std::uint64_t>(plu))); }

bool TFpHcp::PluDelAll() { return Message("0E"); }

namespace {

// The entries of a read-back reply: a length byte, then a record of that
// length. The walk ends at the first entry that is cut short or too short to
// hold its fields.
std::vector<HcpArticle> ReadBackEntries(std::string_view data, bool longRecord) {
  const std::size_t nameAt = longRecord ? 12 : 4;
  const std::size_t fixed = longRecord ? 18 : 9;
  std::vector<HcpArticle> out;
  while (!data.empty()) {
    const auto len = static_cast<std::size_t>(static_cast<unsigned char>(data[0]));
    if (len < fixed || data.size() < len + 1) break;
    const std::string_view rec = data.substr(1, len);
    out.push_back({static_cast<long>(ByteToNum(rec.substr(0, 4))),
                   didizev::PadR(FromDevice(rec.substr(nameAt, len - fixed)), 30),
                   static_cast<long>(ByteToNum(rec.substr(len - 5, 1))), Hundredths(ByteToNum(rec.substr(len - 4, 4)))});
    data.remove_prefix(len + 1);
  }
  return out;
}

}  // namespace

std::optional<HcpArticle> TFpHcp::PluGet(long plu) {
  if (plu <= 0 || !Message("13", NumToByte(4, static_cast<std::uint64_t>(plu)), true)) return std::nullopt;
  const auto entries = ReadBackEntries(cBuffer, model_.longArticleRecord);
  if (entries.empty() || entries.front().plu != plu) return std::nullopt;
  return entries.front();
}

// ---- the receipt ----

void TFpHcp::TrsHdr() { OpnDrw(); }

bool TFpHcp::SaleCommand(const std::string& code, long plu, std::uint64_t thousandths) {
  return Message(code, NumToByte(4, static_cast<std::uint64_t>(plu)) + NumToByte(4, thousandths));
}

bool TFpHcp::SellQuantity(const std::string& code, long plu, std::uint64_t q) {
  if (!model_.splitQuantity || q < 10000) return SaleCommand(code, plu, q);
  // Ten pieces and more go out as the whole pieces, then the fraction.
  if (!SaleCommand(code, plu, q / 1000 * 1000)) return false;
  return q % 1000 == 0 || SaleCommand(code, plu, q % 1000);
}

bool TFpHcp::TrsLine(long plu, const Decimal& kol) {
  // The quantity field is unsigned: a negative line is a void of its quantity.
  return SellQuantity(kol.IsNegative() ? "32" : "30", plu, Units(kol.IsNegative() ? -kol : kol, 3));
}

bool TFpHcp::TrsLineVoid(long plu, const Decimal& kol) { return SaleCommand("32", plu, Units(kol, 3)); }

std::optional<HcpReceiptState> TFpHcp::TrsInfo() {
  const auto v = Message("38") ? Checked("38") : std::nullopt;
  if (!v) return std::nullopt;
  return HcpReceiptState{v->Number(2) != kNoReceipt, v->Amount(0), v->Amount(1)};
}

Decimal TFpHcp::TrsSub() {
  const auto state = TrsInfo();
  return state ? state->amount : Decimal();
}

bool TFpHcp::TrsEnd(const Decimal& cash, const Decimal& cheque, const Decimal& card) {
  // The device takes cash, then card, then cheque.
  const std::pair<const Decimal*, int> payments[] = {{&cash, 0}, {&card, 1}, {&cheque, 2}};
  partTaken_ = false;
  // Each "33" is a part of its own: the road keeps the device's answer to
  // it, so that a part the device took is never sent again.
  for (const auto& [amount, kind] : payments) {
    const auto send = [&, amount = amount, kind = kind] {
      const bool done = Message("33", NumToByte(8, Units(*amount, 2)) + NumToByte(1, kind));
      return AnswerOf(done, nError);
    };
    if (*amount <= Decimal()) continue;
    if (!PayPart(*amount, send)) return false;
    partTaken_ = true;
  }
  return true;
}

// ---- reports ----

bool TFpHcp::InterSec() { return Message("59"); }

std::optional<CheckedReply> TFpHcp::Checked(std::string_view reply) const {
  return hcp::CheckReply(SchemaOf(ReplySchemas(), reply), cBuffer);
}

std::optional<CheckedReply> TFpHcp::DayTotals() { return Message("56") ? Checked("56") : std::nullopt; }

std::optional<std::vector<Decimal>> TFpHcp::AgreedDayTotals() {
  int reads = 0;
  return TwoReadingsAlike<std::vector<Decimal>>([this, &reads]() -> std::optional<std::vector<Decimal>> {
    // A refusal is told once; a device gone silent is not asked again.
    std::optional<QuietScope> quiet;
    if (reads++ > 0) {
      if (nError == kNoAnswer) return std::nullopt;
      quiet.emplace(quiet_);
    }
    const auto v = DayTotals();
    if (!v) return std::nullopt;
    std::vector<Decimal> fields{v->Number(kNumberField)};
    for (std::size_t i = kFirstGroupField; i <= kChequeField; ++i) fields.push_back(v->Amount(i));
    return fields;
  });
}

std::optional<DeviceDay> TFpHcp::Takings() {
  const QuietScope quiet(quiet_);
  const auto v = DayTotals();
  if (!v) return std::nullopt;
  const DayKinds kinds{v->Amount(kCashField), v->Amount(kCardField), v->Amount(kChequeField)};
  return DeviceDay{kinds.cash + kinds.card + kinds.cheque, v->Number(kNumberField).ToInt64(), kinds};
}

bool TFpHcp::DayRep() {
  didizev::TType rec;
  rec.Set("Datum", Date());
  rec.Set("Vreme", "00:00:00");
  for (const char* name : {"Broj", "Iznos", "Gotovina", "Cek", "Kartica", "T0", "T1", "T2", "T3", "T4", "T5", "T6",
                           "T7", "T8", "T9"})
    rec.Set(name, 0);
  const FpClock clock = GetClk();
  if (clock.date.IsEmpty()) return false;
  rec.Set("Datum", clock.date);
  rec.Set("Vreme", clock.time);
  // The figures and the number of the last report come in one reply, read
  // until two readings agree in every field: one that lies is outvoted.
  const auto day = AgreedDayTotals();
  // The day the report counts, also kept with its request.
  std::optional<DeviceDay> counted;
  if (day) {
    const auto amount = [&day](std::size_t field) { return (*day)[field]; };
    const DayKinds kinds{amount(kCashField), amount(kCardField), amount(kChequeField)};
    counted = DeviceDay{kinds.cash + kinds.card + kinds.cheque, std::nullopt, kinds};
    rec.Set("Iznos", counted->takings);
    rec.Set("Gotovina", kinds.cash);
    rec.Set("Kartica", kinds.card);
    rec.Set("Cek", kinds.cheque);
    for (std::size_t i = 0; i <= 8; ++i) {
      counted->groups.push_back(amount(kFirstGroupField + i));
      rec.Set("T" + std::to_string(i), counted->groups.back());
    }
  }
  // Only a report that moved the number of the last one is kept.
  const auto number = [this]() -> std::optional<Decimal> {
    const QuietScope quiet(quiet_);
    const auto v = DayTotals();
    return v ? std::optional(v->Number(kNumberField)) : std::nullopt;
  };
  const auto before = day ? std::optional((*day)[kNumberField]) : std::nullopt;
  const auto made = ReportShownMade(before, number, [this] { return AnswerOf(Message("58"), nError); }, counted);
  if (!made) return false;
  rec.Set("Broj", *made);
  // A report whose record was not stored is no success, though printed.
  return DBIZVESTAJ(rec.GetData());
}

bool TFpHcp::PerRep(const Date& from, const Date& to) { return Message("5A", DatToByte(8, from) + DatToByte(8, to)); }

// ---- non-fiscal documents ----

bool TFpHcp::DocRecord(char flag, const std::string& text, const std::string& style) {
  const char styleByte = style == "normal" ? '\xFF' : '\xEF';
  return Message("1A", std::string{flag, styleByte} + Fit(ToDevice(text, DeviceScript(), ""), 32), true);
}

bool TFpHcp::DocLine(const std::string& text, const std::string& style) { return DocRecord('\x00', text, style); }
bool TFpHcp::DocEnd(const std::string& text, const std::string& style) { return DocRecord('\x01', text, style); }

// ---- public operations ----

bool TFpHcp::Papir(int lines) {
  LineFeed(lines);
  return true;
}

bool TFpHcp::Poruka(const std::optional<std::string>& line1, const std::optional<std::string>& line2) {
  return DspOut(line1.value_or(""), line2.value_or(""));
}

bool TFpHcp::Depozit(const Decimal&) {
  Notice(kBoxWarning, model_.className + ":Depozit, opcija nije podržana od strane FP-a");
  return true;
}

bool TFpHcp::Izvestaj(gui::Window*, const std::string& kind, const Date& dFrom, const Date& dTo) {
  if (kind == "D") return DayRep();
  if (kind == "P") return InterSec();
  if (kind == "R") return PerRep(dFrom, dTo);
  if (kind == "A") SoldArticles(dFrom, dTo);
  return false;
}

void TFpHcp::SoldArticles(const Date& from, const Date& to) {
  auto q = didizev::TQuery::New();
  for (const char* line :
       {"select a.orgsifra as sifra, a.naziv, sum(r.kol) as kol, r.cena", "from (select kid, dokid", "from kasa_dok",
        "where kid=$KLIJENT and objekat=$OBJEKAT and tip='S' and (datum>$STAMPOD and datum<=$STAMPDO) and "
        "stt_fp=true) d",
        "left outer join kasa_stav r on r.kid=d.kid and r.dokid=d.dokid",
        "left outer join artikli a on a.sifra=r.sifra", "where r.stt_rob=true", "group by a.orgsifra, a.naziv, r.cena",
        "order by a.orgsifra;"})
    q->Query += std::string(line) + kCrLf;
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("Objekat", SysPos().Get("Pos_Sifra"));
  q->Set("StampOd", from);
  q->Set("StampDo", to);
  DocLine(Centre("Izveštaj prodatih artikala", 32), "bold");
  DocLine(Centre(to.IsEmpty() ? std::string() : didizev::DToC(to), 32), "bold");
  DocLine(std::string(32, '-'));
  if (auto rows = sqlgate::PGUSE(nullptr, q)) {
    for (int n = 1; n <= rows->rows(); ++n) {
      const std::string name = didizev::AllTrim(rows->Get("naziv", n).Text());
      DocLine(didizev::PadR(didizev::Var2Char(rows->Get("sifra", n)) + " " + name, 32), "bold");
      DocLine("Kol:" + didizev::Transform(rows->Get("kol", n).Number(), "99,999.999") + " Cena:" +
              didizev::Transform(rows->Get("cena", n).Number(), "9,999,999.99"));
    }
    sqlgate::PGCLOSE(rows);
  }
  DocEnd(std::string(32, '-'));
}

bool TFpHcp::Letnje() { return DstSet("summer"); }
bool TFpHcp::Zimsko() { return DstSet("winter"); }
bool TFpHcp::Fioka() { return OpnDrw(); }
bool TFpHcp::Status() { return true; }

bool TFpHcp::ArtikalTest() {
  const long tarifa = SysPos().Get("Kli_Obveznik").Logical() ? 3 : 0;
  return PluAdd(model_.maxPlu, "**** TEST ARTIKAL ****", "KOM", tarifa, Decimal(1));
}

std::optional<bool> TFpHcp::ArtikalBrisi(long nPlu, const std::string&) { return PluDel(nPlu); }

void TFpHcp::ArtikleCitaj(TFpArtikli* oForm) {
  oForm->Hs->Zap();
  long from = 1;
  while (Message("13", NumToByte(4, static_cast<std::uint64_t>(from)), true)) {
    const auto entries = ReadBackEntries(cBuffer, model_.longArticleRecord);
    for (const HcpArticle& a : entries)
      oForm->Hs->Append({"sifra", "naziv", "tarifa", "cena"}, {a.plu, a.naziv, a.tarifa, a.cena});
    // An empty or malformed reply, or one that does not move on, ends the walk.
    if (entries.empty() || entries.back().plu < from || entries.back().plu + 1 > model_.maxPlu) break;
    from = entries.back().plu + 1;
  }
}

bool TFpHcp::ArtikleBrisi() {
  if (PluDelAll()) {
    sqlgate::PGEXEC(nullptr, "delete from fp_artikli;");
    Notice(kBoxInfo, "Svi artikli iz FP-a su obrisani.");
    return true;
  }
  Notice(kBoxWarning, std::string("Operacija brisanja artikala nije uspela.") + kCrLf +
                          "Postoji mogućnost kolizije artikala između računara i FP-a." + kCrLf +
                          "Odaberite iz Opcija (FP-artikli) i pokušajte da rešite problem.");
  return false;
}

FpOpenReceipt TFpHcp::RacunInfo() {
  // A receipt whose state could not be read is not reported as open.
  return ReceiptState().value_or(FpOpenReceipt{});
}

bool TFpHcp::RacunPlati(const Decimal& amount) { return PayReceipt({amount, {}, {}, {}}); }

std::optional<FpOpenReceipt> TFpHcp::ReceiptState() {
  const auto state = TrsInfo();
  if (!state) return std::nullopt;
  if (!state->open) return FpOpenReceipt{};
  // What is left to pay is the total less what the device has been paid,
  // which tells the road which payments it took.
  return FpOpenReceipt{true, state->amount - state->paid, state->paid};
}

bool TFpHcp::PayReceipt(const ReceiptPayment& p) {
  // Transfer and voucher go as cheque.
  if (!TrsEnd(p.got, p.cek + p.ost, p.kre)) return false;
  // The device closes a receipt paid in full; only its word says it did,
  // on two readings alike.
  const auto after = AgreedReceiptState();
  if (!after || after->open) return false;
  return true;
}

bool TFpHcp::SellLine(const ReceiptLine& line) { return SellOnReceipt(line); }

bool TFpHcp::SellOnReceipt(const ReceiptLine& line) {
  const long plu = static_cast<long>(line.plu.Number().ToInt64());
  const Decimal kol = line.kol.Number();
  return TrsLine(plu, kol);
}

bool TFpHcp::Tekst(const std::vector<std::string>& aLines) {
  if (aLines.empty()) return true;
  for (std::size_t i = 0; i + 1 < aLines.size(); ++i)
    if (!DocLine(didizev::AllTrim(aLines[i]))) return false;
  return DocEnd(didizev::AllTrim(aLines.back()));
}

// ---- the fiscal receipt ----

bool TFpHcp::HoldsArticle(long plu, const std::string& naziv, long tarifa, const Decimal& cena) {
  const auto held = PluGet(plu);
  const std::string sent = didizev::PadR(FromDevice(TrimBlanks(ToDevice(naziv, DeviceScript()))), 30);
  return held && held->tarifa == tarifa && Units(held->cena, 2) == Units(cena, 2) &&
         didizev::AllTrim(held->naziv) == didizev::AllTrim(sent);
}

bool TFpHcp::ProgramPrice(const MirrorRow& a) {
  if (Lost()) return false;
  const long plu = static_cast<long>(a.plu.Number().ToInt64());
  if (PluPrc(plu, a.ncena.Number())) return true;
  const auto group = TaxGroup(a.tarifa);
  return Lost() && group && HoldsAfterLostReply(plu, a.naziv.Text(), *group, a.ncena.Number());
}

bool TFpHcp::ProgramArticle(const MirrorRow& a) {
  // An article without a device tax group is not sent; its line stops the receipt.
  const auto group = TaxGroup(a.tarifa);
  if (!group || Lost()) return false;
  const long plu = static_cast<long>(a.plu.Number().ToInt64());
  // The model's last PLU is its test article's.
  if (plu >= model_.maxPlu) {
    PlainBox("Nema slobodnog PLU broja za artikal " + didizev::AllTrim(a.naziv.Text()) + " (najveći je " +
                 std::to_string(model_.maxPlu - 1) + ").",
             "Greška [" + model_.className + ":0C]");
    return false;
  }
  if (PluAdd(plu, a.naziv.Text(), didizev::Var2Char(a.jm), *group, a.ncena.Number())) return true;
  // A reply that did not come, or a PLU the device says it holds (an earlier
  // reply lost): what the device holds decides.
  const bool taken = nError == 51 && nErrSub == 10;
  if (taken) return HoldsArticle(plu, a.naziv.Text(), *group, a.ncena.Number());
  return Lost() && HoldsAfterLostReply(plu, a.naziv.Text(), *group, a.ncena.Number());
}

bool TFpHcp::HoldsAfterLostReply(long plu, const std::string& naziv, long tarifa, const Decimal& cena) {
  if (skipped_) return false;
  const FlagScope asking(readBack_);
  return HoldsArticle(plu, naziv, tarifa, cena);
}

bool TFpHcp::EveryLineOnDevice(gui::Window* owner, const std::vector<ReceiptLine>& lines) {
  for (const ReceiptLine& l : lines)
    if (l.plu.Number() <= Decimal()) {
      MYMSGBOX(owner, kBoxError, NotOnDeviceText(l.naziv.IsText() ? l.naziv.Text() : std::string()));
      return false;
    }
  return true;
}

didizev::Value TFpHcp::Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) {
  ReceiptHooks hooks;
  hooks.keepsFocus = true;
  hooks.distinctNumbering = true;
  hooks.programArticle = [this](const MirrorRow& a) { return ProgramArticle(a); };
  hooks.programPrice = [this](const MirrorRow& a) { return ProgramPrice(a); };
  hooks.deviceStep = [&](const std::vector<ReceiptLine>& lines, ReceiptStep& step) {
    step.issued = IssueReceipt(oParent, cDokId, oPay, lines, step);
  };
  nError = 0;
  return RunReceipt(oParent, cDokId, oPay, hooks);
}

bool TFpHcp::IssueReceipt(gui::Window* owner, const std::string& dokId, didizev::TType& pay,
                          const std::vector<ReceiptLine>& lines, ReceiptStep& step) {
  // A line without its device article would be missing: nothing is sent.
  if (Lost() || !EveryLineOnDevice(owner, lines) || !MarkStep(PendingStep::Sent)) return false;
  // The device's word that a receipt is open on it ends the sale before a
  // line, whatever its state reading says.
  SetAdv({{ReceiptCashier(), "normal"}, {didizev::Transform(dokId, "@R XXX.XXX.XXXXXX"), "normal"}});
  if (Lost() || SaysReceiptOpen()) return false;
  TrsHdr();
  if (Lost() || SaysReceiptOpen()) return false;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    step.bar.SetData(static_cast<double>(n + 1));
    // A line the device refused or did not confirm ends the receipt; the
    // road voids it or leaves it to the cashier.
    if (!SellOnReceipt(lines[n])) return false;
  }
  step.closeWindow();
  // Every line answered: a slip that lacks one is held, never sold again.
  if (!MarkStep(PendingStep::Sold)) return false;
  // Paid only while the device holds the receipt open with the lines sold,
  // nothing paid on it: a first reading that shows just that is taken alone,
  // any other is read again, two alike.
  const SentReceipt sent = LinesSent(*this, lines, {});
  const auto payable = [&sent](const FpOpenReceipt& r) { return BillsEveryLine(r, sent); };
  const auto slip = AgreedReceiptState(payable);
  if (!slip || !payable(*slip)) return false;
  // A cashier who leaves the correction leaves the slip to the next check,
  // which finishes it with the rest due on it.
  if (!SettlePayment(owner, pay, slip->amount)) return false;
  // A payment the device refused in its own words leaves the slip as it was:
  // the cashier is asked for the payment again and the same slip is paid.
  // The device is never left holding a slip emptied of its lines, which no
  // payment could close; a cashier who leaves the dialog leaves the receipt
  // to the next check, which finishes the slip.
  for (;;) {
    const ReceiptPayment p = PaymentOf(pay);
    if (!MarkStep(PendingStep::Closing, p)) return false;
    if (PayReceipt(p)) return true;
    if (!RefusedOnSlip(*slip)) return false;
    if (!CorrectionDialog(owner, pay, kCorrectionTitle, naplata)) return LeaveCorrection();
  }
}

bool TFpHcp::SaysReceiptOpen() {
  if (nError != 51 || (nErrSub != kReceiptStarted && nErrSub != kReceiptToClose)) return false;
  receiptOpenSaid = "(" + std::to_string(nErrSub) + ") " + ErrMsg(nErrSub);
  return true;
}

bool TFpHcp::RefusedOnSlip(const FpOpenReceipt& slip) {
  // Paper out is waited for, not paid around; a part the device took is
  // never paid again, whatever the slip shows.
  if (nError != 51 || nErrSub == kNoPaper || partTaken_) return false;
  const auto now = AgreedReceiptState();
  return now && now->open && now->paid.IsZero() && now->amount == slip.amount;
}

bool TFpHcp::SettlePayment(gui::Window* owner, didizev::TType& pay, const Decimal& total) {
  if (KOREKTURA(owner, pay, total, kCorrectionTitle, naplata)) return true;
  if (pay.Get("Rac").Number().IsZero()) return LeaveCorrection();
  // A transfer is closed on the device's total without asking.
  for (const char* name : {"Got", "Cek", "Kre", "Ost"}) pay.Set(name, 0);
  pay.Set("Rac", total);
  pay.Set("Upl", total);
  Notice(kBoxInfo, "Korektura plaćanja sa automatskim zatvaranjem.");
  return true;
}

}  // namespace brimvel

#include "brimvel/fiscal/drivers/fpposnet.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/dbizvestaj.h"
#include "brimvel/fiscal/devicesilence.h"
#include "brimvel/fiscal/devicewait.h"
#include "brimvel/fiscal/exchange.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/shell/records.h"
#include "didizev/codepage.h"
#include "didizev/text.h"
#include "platform/serial/com.h"
#include "sqlgate/statements.h"
#include "vistel/dialogs/progbar.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace brimvel {

namespace {

using didizev::Decimal;
using didizev::Value;
using Kind = PosNetResult::Kind;

constexpr const char* kNoPaperText = "Nema papira !\r\n\r\nZamenite papir kako bi prodaja bila moguca !";
constexpr const char* kWaitQuestion = "Uradjaj se nije odazvao zadnjih 30 sekundi !;Sacekati jos 30 sekundi ?";
constexpr const char* kAutoCloseText = "Korektura placanja sa automatskim zatvaranjem.";
constexpr char kStatusQuery = 0x10;  // DLE
constexpr int kTransactionOn = 57;   // the device's error code for a receipt already open on it

// An error code as the printer writes it: bare digits, no leading zero.
bool InPrintersForm(std::string_view code) {
  if (code.empty() || (code.size() > 1 && code[0] == '0')) return false;
  for (char c : code)
    if (c < '0' || c > '9') return false;
  return true;
}

PosNetParam Text(std::string bytes) { return {std::move(bytes), '*'}; }
PosNetParam Small(const Decimal& n) { return {PosNetByte(n), '^'}; }
PosNetParam Amount(const Decimal& n) { return {PosNetPrice(n), '@'}; }
PosNetParam Quantity(const Decimal& n) { return {PosNetQuant(n), '@'}; }

// The code of a text among the choices; any other text takes the first's.
// The article and report commands trim their texts, the document line does not.
int Code(const std::string& text, std::initializer_list<std::pair<const char*, int>> choices, bool trim = true) {
  const std::string t = didizev::Lower(trim ? didizev::AllTrim(text) : text);
  for (const auto& [name, code] : choices)
    if (t == name) return code;
  return choices.begin()->second;
}

// A mode word is accepted when it stands within the list of words.
bool WithinWords(const std::string& word, std::string_view words) {
  return !word.empty() && words.find(word) != std::string_view::npos;
}

Decimal Field(const PosNetResult& r, std::size_t n) {
  return n < r.fields.size() ? PosNetNumber(r.fields[n]) : Decimal();
}

bool HasFields(const PosNetResult& r, std::size_t n) { return r.kind == Kind::Fields && r.fields.size() >= n; }

// The reply read through its row, when it came whole and passed it.
const CheckedReply* Checked(const PosNetResult& r) {
  return r.kind == Kind::Fields && r.checked ? &*r.checked : nullptr;
}

std::string FieldBytes(const Value& v) { return v.IsText() ? v.Text() : PosNetNumber(v).ToString(); }

Decimal Hundredths(const Decimal& n) { return (n / Decimal(100)).Round(2); }

std::string TrimBlanks(std::string_view bytes) {
  const std::size_t first = bytes.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(bytes.substr(first, bytes.find_last_not_of(' ') - first + 1));
}

std::string TwoDigits(const Decimal& n) { return didizev::PadL(n.Round(0).ToString(), 2, U'0'); }

// Year, month and day of a date as two-digit fields.
void DateFields(PosNetParams& p, const didizev::Date& d) {
  const std::string s = didizev::DToS(d);
  for (std::size_t at : {2, 4, 6}) p.push_back({s.substr(at, 2), '^'});
}

// A quantity over ten pieces goes out as its whole pieces and its fraction.
std::vector<Decimal> QuantityParts(const Decimal& kol) {
  const Decimal q = kol.Round(3);
  if (q <= Decimal(10)) return {kol};
  const Decimal whole = q.Int();
  if ((q - whole).IsZero()) return {whole};
  return {whole, q - whole};
}

}  // namespace

// ---- object and port ----

std::optional<RunError> TFpPosNet::Init(const Value&, const Value&, const Value& nPort, const Value& nSpeed,
                                        const Value& lCyr) {
  SetRx = [](bool) {};
  SetTx = [](bool) {};
  nCom = didizev::Empty(nPort) ? 1 : static_cast<int>(PosNetNumber(nPort).ToInt64());
  nBaud = didizev::Empty(nSpeed) ? 19200 : static_cast<long>(PosNetNumber(nSpeed).ToInt64());
  CpCyr = lCyr.IsLogical() && lCyr.Logical();
  cParity = 'N';
  nDataBits = 8;
  nStop = 1;
  lHs = false;
  lSs = true;
  lDtr = false;
  lRts = false;
  aMap.clear();
  lConnected = false;
  nError = 0;
  return std::nullopt;
}

std::optional<RunError> TFpPosNet::Create() {
  for (const PosNetLetter& row : PosNetLetters()) aMap.push_back(row);
  return std::nullopt;
}

void TFpPosNet::Destroy() {
  SetRx = nullptr;
  SetTx = nullptr;
  nCom = 0;
  nBaud = 0;
  cParity = 0;
  nDataBits = 0;
  nStop = 0;
  lHs = lSs = lDtr = lRts = false;
  aMap.clear();
  lConnected = false;
  nError = 0;
}

bool TFpPosNet::Open() {
  nError = 0;
  if (lConnected) {
    nError = 11;
  } else if (!serial::COM_OPEN(nCom)) {
    nError = 12;
  } else if (!serial::COM_INIT(nCom, nBaud, cParity, nDataBits, nStop)) {
    serial::COM_CLOSE(nCom);
    nError = 13;
  } else {
    serial::COM_HARD(nCom, lHs);
    serial::COM_SOFT(nCom, lSs);
    serial::COM_READMODE(nCom, 2, 100);
    serial::COM_SENDMODE(nCom, 1);
    serial::COM_FLUSH(nCom);
    serial::COM_SFLUSH(nCom);
    lConnected = true;
  }
  ErrDisplay();
  return nError == 0;
}

bool TFpPosNet::Close() {
  nError = 0;
  if (!lConnected)
    nError = 21;
  else if (serial::COM_CLOSE(nCom))
    lConnected = false;
  else
    nError = 22;
  ErrDisplay();
  return nError == 0;
}

void TFpPosNet::ErrDisplay() const {
  if (nError != 0) PlainBox(PosNetErrText(nError), "Greska !");
}

void TFpPosNet::LedSend(bool on) {
  if (SetTx) SetTx(on);
}

void TFpPosNet::LedReceive(bool on) {
  if (SetRx) SetRx(on);
}

// ---- the exchange ----

PosNetResult TFpPosNet::Command(const char* code, const PosNetParams& params) {
  return MsgSndRcv(PosNetMsgPack(code, params));
}

PosNetResult TFpPosNet::MsgSndRcv(const std::string& frame) {
  refusal_ = 0;
  // Nothing goes to a silent device for a display line, nor again in a
  // payment whose device went silent (OneWait); the silence was told once.
  if ((displayLines_ && PortSilent(nCom)) || GaveUp()) {
    nError = 31;
    return {};
  }
  // Bytes left from an earlier, late reply must not be taken for this one's.
  serial::COM_FLUSH(nCom);
  Send(frame);
  const std::string code = frame.substr(2, 2);
  const std::string reply = Receive(code == "#z" || code == "#w" || code == "#o", code);
  if (nError != 0) return {};
  PosNetResult r{Kind::Fields, PosNetMsgUnPack(reply), PosNetMsgFields(reply), std::nullopt};
  const std::string replyCode = PosNetReplyCode(reply);
  if (const ReplySchema* row = FindSchema(PosNetReplies(), replyCode)) r.checked = PosNetCheckReply(*row, r.texts);
  if (replyCode != "#Z") return r;
  // The device's error reply: the refused command, then its error code. Only
  // a code as the printer writes it (bare digits, no leading zero) counts, and
  // only 0 accepts; one that fails its row or that form (a sign, letters,
  // "00") accepts nothing and refuses nothing: a damaged answer, not known,
  // and the cashier is told that it could not be read.
  const std::optional<Decimal> err =
      r.checked && InPrintersForm(r.texts[1].text) ? std::optional(r.checked->Number(1)) : std::nullopt;
  if (err && err->IsZero()) return {Kind::Accepted, {}, {}, std::nullopt};
  if (!displayLines_ && !quiet_)
    PlainBox(err ? PosNetDeviceErrorText(reply.substr(4, 2), *err) : PosNetUnreadText(reply.substr(4, 2)), "Paznja");
  if (!err) return {Kind::Damaged, {}, {}, std::nullopt};
  refusal_ = static_cast<int>(err->ToInt64());
  return {Kind::Refused, {}, {}, std::nullopt};
}

void TFpPosNet::Send(const std::string& frame) {
  LedSend(true);
  serial::COM_SEND(nCom, frame);
  LedSend(false);
}

std::string TFpPosNet::Receive(bool report, std::string_view code) {
  nError = 0;
  LedReceive(true);
  const std::string reply = Capture(report, code);
  if (reply.empty()) nError = 31;
  LedReceive(false);
  NoteReply(nCom, nError != 31);
  if (!displayLines_) NoteReplied(nError != 31);
  if (nError == 0 && !PosNetCheckOk(reply)) nError = 41;
  if (!displayLines_ && !(quiet_ && nError != 31)) ErrDisplay();
  return reply;
}

namespace {

// Whether a reply frame answers command `code`: its own reply, or the error
// reply that names it.
bool Answers(std::string_view reply, std::string_view code) {
  const std::string replyCode = PosNetReplyCode(reply);
  return replyCode == code || (replyCode == "#Z" && reply.size() >= 6 && reply.substr(4, 2) == code);
}

}  // namespace

std::string TFpPosNet::Capture(bool report, std::string_view code) {
  std::string buffer;
  if (!lConnected) {
    nError = 31;
    return buffer;
  }
  // Each stretch of waiting ends with the question; a report prints for long
  // and is not asked about, and a display line is best-effort: they end for
  // good. The notice counts down to the stretch's end.
  const auto stretch = std::chrono::duration_cast<std::chrono::milliseconds>(
      report ? kReportWait : displayLines_ ? kDisplayLineWait : kAskAfter);
  auto start = clock_.Now();
  std::optional<DeviceWait> wait(std::in_place, clock_, start, stretch);
  for (;;) {
    wait->Step();
    buffer += serial::COM_READ(nCom);
    while (auto frame = PosNetFindFrame(buffer)) {
      if (Answers(*frame, code)) {
        nError = 0;
        return *frame;
      }
      // A late reply to an earlier command answers nothing asked now.
      buffer.erase(0, buffer.find(kPosNetEnd) + kPosNetEnd.size());
    }
    if (clock_.Now() - start < stretch) continue;
    wait.reset();
    if (report || displayLines_ || ALERTBOX(nullptr, "Paznja", kWaitQuestion, {"Da", "Ne"}) != 1) {
      nError = 31;
      return buffer;
    }
    start = clock_.Now();
    wait.emplace(clock_, start, stretch);
  }
}

std::string TFpPosNet::ToDevice(const std::string& text) const {
  return PosNetFormatTxt(aMap, text, "CP_852", CpCyr ? "CP_FPR_CYR" : "CP_FPR_LAT", "*");
}

// ---- clock, status, summer/winter time, options ----

// The daily report closes the day on this date and time: a field that does
// not hold its number whole is no clock.
std::optional<FpClock> TFpPosNet::GetClk() {
  const PosNetResult r = Command("$c");
  const CheckedReply* clk = Ok(r) ? Checked(r) : nullptr;
  if (clk == nullptr) return std::nullopt;
  const auto field = [clk](std::size_t n) { return static_cast<int>(clk->Number(n).ToInt64()); };
  const auto date = didizev::Date::FromYmd(2000 + field(0), field(1), field(2));
  if (!date) return std::nullopt;
  return FpClock{*date, TwoDigits(clk->Number(3)) + ":" + TwoDigits(clk->Number(4)) + ":00"};
}

FpClock TFpPosNet::Vreme(const didizev::Date&, const std::string&) { return GetClk().value_or(FpClock{}); }

std::optional<std::array<bool, 8>> TFpPosNet::QrySts() {
  serial::COM_FLUSH(nCom);
  LedSend(true);
  serial::COM_SEND(nCom, std::string(1, kStatusQuery));
  LedSend(false);
  LedReceive(true);
  std::string got;
  const auto start = clock_.Now();
  DeviceWait wait(clock_, start, kStatusWait);
  while (lConnected && got.empty() && clock_.Now() - start < kStatusWait) {
    wait.Step();
    got = serial::COM_READ(nCom);
  }
  LedReceive(false);
  if (lConnected) NoteReply(nCom, !got.empty());
  if (got.empty()) return std::nullopt;
  const auto status = static_cast<unsigned char>(got[0]);
  std::array<bool, 8> bits{};
  for (int i = 0; i < 8; ++i) bits[i] = (status & (0x80 >> i)) != 0;
  return bits;
}

bool TFpPosNet::ProvPapir() {
  const auto status = QrySts();
  return status && (*status)[6];
}

// A printer that says it has no paper is asked again each time the user
// chose to wait on; one that stops answering ends the wait (its command then
// meets the silence).
bool TFpPosNet::WaitForPaper() {
  while (ProvPapir())
    if (ALERTBOX(nullptr, "Paznja !", kNoPaperText, {"Ok", "Odustani"}) != 1) return false;
  return true;
}

PosNetResult TFpPosNet::GetTot() { return Command("$t"); }

bool TFpPosNet::DstSet(const std::string& cMode) {
  const std::string mode = didizev::Lower(cMode);
  if (!WithinWords(mode, "winter summer")) return false;
  return Ok(Command("#t", {{mode == "winter" ? "0" : "1", '^'}}));
}

PosNetResult TFpPosNet::SetOpt(const Decimal& nOpt, const Decimal& nVal) {
  return Command("#y", {Small(nOpt), Small(nVal)});
}

// ---- header, display, document, drawer, feed ----

PosNetResult TFpPosNet::SetAdv(std::vector<PosNetHeaderLine>& lines) {
  while (lines.size() < 7) lines.push_back({"", "normal"});
  PosNetParams p;
  for (std::size_t i = 0; i < 7; ++i)
    p.push_back(Text(PosNetFit(ToDevice(lines[i].text), lines[i].style == "normal" ? 40 : 20)));
  for (std::size_t i = 0; i < 7; ++i)
    p.push_back(Small(didizev::Lower(didizev::AllTrim(lines[i].style)) == "double" ? 1 : 0));
  return Command("#i", p);
}

PosNetResult TFpPosNet::GetAdv() { return Command("$i"); }
PosNetResult TFpPosNet::AdvBmp() { return Command("#b"); }

PosNetResult TFpPosNet::DspOut(int line, const std::string& text) {
  return Command("#q", {Small(line), Text(TrimBlanks(PosNetFormatTxt(aMap, text, "CP_852", "CP_FPR_CYR")))});
}

PosNetResult TFpPosNet::DocLine(const std::string& align, const std::string& style, const std::string& bytes) {
  const int a = Code(align, {{"left", 0}, {"center", 1}, {"right", 2}}, false);
  const int s = Code(style, {{"normal", 0}, {"double", 4}}, false);
  return Command("#l", {Small(a + s), Text(bytes.substr(0, s == 4 ? 18 : 36))});
}

PosNetResult TFpPosNet::DocEnd() { return Command("#e"); }
bool TFpPosNet::OpnDrw() { return Ok(Command("*w")); }
PosNetResult TFpPosNet::LineFeed(const Decimal& nFirst, const Decimal& nSecond) {
  return Command("#a", {Small(nFirst), Small(nSecond)});
}

// ---- article database ----

namespace {

// The price and unit of an article reply in the program's terms.
PosNetResult ArticleReply(PosNetResult r) {
  if (!HasFields(r, 4)) return r;
  r.fields[1] = Hundredths(Field(r, 1));
  r.fields[3] = PosNetUnitText(Field(r, 3));
  return r;
}

}  // namespace

PosNetResult TFpPosNet::PluAdd(const std::string& name, const std::string& unit, const Decimal& tax,
                               const Decimal& price) {
  return Command("#r", {Text(name), Amount(price), Small(tax), Small(PosNetUnitCode(unit))});
}

PosNetResult TFpPosNet::PluDel(const std::string& name) { return Command("#d", {Text(name)}); }

PosNetResult TFpPosNet::PluDelAll() {
  PosNetResult r = Command("%a");
  if (nError == 0 && r.kind == Kind::Accepted) {
    PluDefrag("full");
    sqlgate::PGEXEC(nullptr, "delete from fp_artikli;");
  }
  return r;
}

PosNetResult TFpPosNet::PluGet(const std::string& name) { return ArticleReply(Command("$r", {Text(ToDevice(name))})); }

PosNetResult TFpPosNet::PluFind(const std::string& mode, const std::string& name) {
  return ArticleReply(
      Command("$o", {Text(name), Small(Code(mode, {{"equal", 1}, {"previous", 2}, {"next", 4}}))}));
}

PosNetResult TFpPosNet::PluInfo() { return Command("$d"); }

PosNetResult TFpPosNet::PluReport(const std::string& kind, const std::string& mode, const std::string& range,
                                  const Decimal& n) {
  return Command("#p", {Small(Code(kind, {{"short", 0}, {"full", 1}})),
                        Small(Code(mode, {{"reading", 0}, {"clearing", 1}})),
                        Small(Code(range, {{"all", 0}, {"sold", 1}})), Small(n)});
}

PosNetResult TFpPosNet::PluRepLine(const std::string& kind, const std::string& mode, const std::string& name) {
  return Command("#p", {Small(Code(kind, {{"short", 0}, {"full", 1}})),
                        Small(Code(mode, {{"reading", 0}, {"clearing", 1}})), Text(name)});
}

PosNetResult TFpPosNet::PluDefrag(const std::string& mode) {
  return Command("#j", {Small(Code(mode, {{"fast", 0}, {"full", 1}}))});
}

// ---- transaction ----

PosNetResult TFpPosNet::TrsHdr() {
  // The user gave up waiting for paper: no receipt is opened.
  if (!WaitForPaper()) return {Kind::Refused, {}, {}, std::nullopt};
  OpnDrw();
  return Command("*t");
}

PosNetResult TFpPosNet::TrsLine(const std::string& name, const Decimal& price, const Decimal& quantity,
                                const Decimal& tax, const std::string& unit) {
  return Command("*l", {Text(PosNetFit(ToDevice(name), 30)), Amount(price), Quantity(quantity), Small(tax),
                        Small(PosNetUnitCode(unit))});
}

PosNetResult TFpPosNet::TrsLineVoid(const std::string& name, const Decimal& price, const Decimal& quantity) {
  return Command("*s", {Text(name), Amount(price), Quantity(quantity)});
}

PosNetResult TFpPosNet::TrsInfo() { return Command("*i"); }
PosNetResult TFpPosNet::TrsLineGet(const Decimal& line) { return Command("*g", {{PosNetByte(line), '@'}}); }
PosNetResult TFpPosNet::TrsExit() { return Command("*x"); }
PosNetResult TFpPosNet::TrsSub() { return Command("*u"); }

PosNetResult TFpPosNet::TrsEnd(const Decimal& cash, const Decimal& cheque, const Decimal& card) {
  return Command("*e", {Amount(cash), Amount(cheque), Amount(card)});
}

// ---- reports ----

PosNetResult TFpPosNet::InterSec() { return Command("#w"); }

bool TFpPosNet::PerRep(const std::string& kind, const didizev::Date& from, const didizev::Date& to) {
  const std::string k = didizev::Lower(kind);
  if (!WithinWords(k, "nonfiscal fiscal")) return false;
  PosNetParams p{{k == "nonfiscal" ? "0" : "1", '^'}};
  DateFields(p, from);
  DateFields(p, to);
  return Ok(Command("#o", p));
}

std::optional<std::array<Decimal, 9>> TFpPosNet::GroupTotals() {
  const PosNetResult tot = GetTot();
  const CheckedReply* totals = Ok(tot) ? Checked(tot) : nullptr;
  if (totals == nullptr) return std::nullopt;
  std::array<Decimal, 9> groups{};
  for (std::size_t i = 0; i < groups.size(); ++i) groups[i] = totals->Amount(i);
  return groups;
}

std::optional<DeviceDay> TFpPosNet::Takings() {
  const QuietScope quiet(quiet_);
  const auto groups = GroupTotals();
  if (!groups) return std::nullopt;
  DeviceDay day;
  day.groups.assign(groups->begin(), groups->end());
  for (const Decimal& g : *groups) day.takings += g;
  if (const auto n = LastReportNumber()) day.report = n->ToInt64();
  return day;
}

namespace {

// What the device bills for a line: each of its sales at the price sent.
Decimal Billed(const ReceiptLine& line) {
  const Decimal price = PosNetNumber(line.cena).Round(2);
  Decimal billed;
  for (const Decimal& kol : QuantityParts(PosNetNumber(line.kol))) billed += (price * kol.Round(3)).Round(2);
  return billed;
}

}  // namespace

std::vector<Decimal> TFpPosNet::GroupParts(const std::vector<ReceiptLine>& lines) const {
  std::vector<Decimal> parts(9);
  for (const ReceiptLine& line : lines) {
    const Decimal group = PosNetNumber(line.tarifa);
    if (group.IsNegative() || group != group.Int() || group >= Decimal(9)) return {};
    parts[group.ToInt64()] += Billed(line);
  }
  return parts;
}

std::optional<Decimal> TFpPosNet::LastReportNumber() {
  const PosNetResult j = Command("$j");
  const CheckedReply* number = Ok(j) ? Checked(j) : nullptr;
  if (number == nullptr) return std::nullopt;
  return number->Number(1);
}

namespace {

// The daily closing did not go out: the cashier must not take the fiscal day
// for closed.
bool DayNotClosed(const std::string& why) {
  PlainBox("Dnevni izveštaj nije urađen: " + why + "\r\nFiskalni dan na uređaju nije zatvoren.", "Paznja");
  return false;
}

}  // namespace

bool TFpPosNet::DayRep() {
  didizev::TType rec;
  rec.Set("Datum", didizev::Date());
  rec.Set("Vreme", "00:00:00");
  for (const char* name : {"Broj", "Iznos", "Gotovina", "Cek", "Kartica"}) rec.Set(name, Decimal());
  for (int i = 0; i <= 9; ++i) rec.Set("T" + std::to_string(i), Decimal());

  // The day is closed only once its totals and the device's date are known.
  // The totals and the number of the last report are read until two
  // readings agree in each: one that lies is outvoted.
  const std::optional<DeviceDay> day = AgreedTakings();
  if (!day) return DayNotClosed("fiskalni uređaj nije dao promet dana po poreskim grupama.");
  Decimal sum;
  for (std::size_t i = 0; i < day->groups.size(); ++i) {
    const Decimal stored = day->groups[i] > Decimal(0) ? day->groups[i] : Decimal();
    rec.Set("T" + std::to_string(i), stored);
    sum += stored;
  }
  rec.Set("Iznos", sum);
  const std::optional<FpClock> clk = GetClk();
  if (!clk) return DayNotClosed("fiskalni uređaj nije dao svoj datum i vreme.");
  rec.Set("Datum", clk->date);
  rec.Set("Vreme", clk->time);

  PosNetParams p;
  DateFields(p, clk->date);
  p.push_back({clk->time.substr(0, 2), '^'});
  p.push_back({clk->time.substr(3, 2), '^'});
  // Only a closing that moved the number of the last report is kept.
  const auto number = [this] {
    const QuietScope quiet(quiet_);
    return LastReportNumber();
  };
  const auto before = day->report ? std::optional(Decimal(*day->report)) : std::nullopt;
  const auto made = ReportShownMade(before, number, [&] {
    const PosNetResult z = Command("#z", p);
    if (nError == 0 && z.kind == Kind::Accepted) return PartAnswer::Taken;
    return nError == 0 && z.kind == Kind::Refused ? PartAnswer::Refused : PartAnswer::Unknown;
  }, day);
  if (!made) return false;
  rec.Set("Broj", *made);
  // A record the database refused is no report kept: the call says so.
  return DBIZVESTAJ(rec.GetData());
}

// ---- public operations ----

bool TFpPosNet::Papir(int) { return true; }

bool TFpPosNet::Poruka(const std::optional<std::string>& line1, const std::optional<std::string>& line2) {
  if (PortSilent(nCom)) return false;
  const DisplayLineScope bestEffort(displayLines_);
  const std::string a = line1.value_or(""), b = line2.value_or("");
  if (didizev::EmptyText(a + b)) {
    DspOut(2, "");
    return true;
  }
  if (!didizev::EmptyText(a)) DspOut(0, didizev::PadR(a, 20));
  if (!didizev::EmptyText(b)) DspOut(1, didizev::PadR(b, 20));
  return true;
}

bool TFpPosNet::Depozit(const Decimal&) {
  PlainBox("Komanda nije podrzana od strane FP-a !");
  return true;
}

bool TFpPosNet::Izvestaj(gui::Window*, const std::string& kind, const didizev::Date& dFrom,
                         const didizev::Date& dTo) {
  if (!WaitForPaper()) return false;
  if (kind == "D") return DayRep();
  if (kind == "P") return Ok(InterSec());
  if (kind == "R") return PerRep("fiscal", dFrom, dTo);
  if (kind == "A") return Ok(PluReport("full", "reading", "sold", 9));
  return false;
}

bool TFpPosNet::Letnje() { return DstSet("summer"); }
bool TFpPosNet::Zimsko() { return DstSet("winter"); }
bool TFpPosNet::Fioka() { return OpnDrw(); }
bool TFpPosNet::Status() { return true; }

bool TFpPosNet::ArtikalTest() {
  const bool vat = SysPos().Get("Kli_Obveznik").Logical();
  return Ok(PluAdd("**** TEST ARTIKAL ****", "KOM", vat ? 3 : 0, 1));
}

// The device knows its articles by name; the name goes out as the program
// holds it, in the program's own code page.
std::optional<bool> TFpPosNet::ArtikalBrisi(long, const std::string& cNaziv) {
  return Ok(PluDel(didizev::UTF8TOANSI(cNaziv)));
}

void TFpPosNet::ArtikleCitaj(TFpArtikli* oForm) {
  if (oForm == nullptr || !oForm->Hs) return;
  oForm->Hs->Zap();
  const PosNetResult info = PluInfo();
  const long count = Ok(info) && HasFields(info, 2) ? static_cast<long>(Field(info, 1).ToInt64()) : 0;
  vistel::TProgBar* bar = oForm->ProgBar.get();
  if (bar != nullptr) {
    bar->SetMin(0);
    bar->SetMax(static_cast<double>(count));
    bar->SetData(0);
    bar->Show();
  }
  std::vector<DeviceArticle> articles;
  std::string after;  // the device's name of the article read last
  for (long i = 1; i <= count; ++i) {
    const PosNetResult r = PluFind("next", after);
    if (!Ok(r) || !HasFields(r, 4)) break;  // no article is made up of a failed read
    if (bar != nullptr) bar->SetData(static_cast<double>(i));
    const std::string name = FieldBytes(r.fields[0]);
    articles.push_back({i, didizev::AllTrim(PosNetFormatTxt(aMap, name, "CP_FPR", "CP_852", "*")), Field(r, 2),
                        Field(r, 1)});
    after = TrimBlanks(name);
  }
  FillArticleList(oForm, articles, false);
  if (bar != nullptr) bar->Hide();
}

bool TFpPosNet::ArtikleBrisi() {
  const PosNetResult r = PluDelAll();
  return nError == 0 && r.kind == Kind::Accepted;
}

FpOpenReceipt TFpPosNet::RacunInfo() {
  const auto state = ReceiptState();
  if (!state || !state->open) return {};
  if (state->amount.IsZero()) {
    TrsExit();
    return {};
  }
  return *state;
}

// A refused, damaged or missing reply tells nothing (read as closed, it
// would show an open receipt as closed).
std::optional<FpOpenReceipt> TFpPosNet::ReceiptState() {
  const PosNetResult r = TrsInfo();
  const CheckedReply* state = Ok(r) ? Checked(r) : nullptr;
  if (state == nullptr) return std::nullopt;
  if (state->Number(0).IsZero()) return FpOpenReceipt{};
  return FpOpenReceipt{true, state->Amount(2), Decimal()};
}

bool TFpPosNet::VoidReceipt() { return Ok(TrsExit()); }

// A quantity over ten pieces goes out as two lines (QuantityParts).
bool TFpPosNet::SellLine(const ReceiptLine& line) {
  for (const Decimal& kol : QuantityParts(PosNetNumber(line.kol)))
    if (!Ok(TrsLine(line.naziv.IsText() ? line.naziv.Text() : std::string(), PosNetNumber(line.cena), kol,
                    PosNetNumber(line.tarifa), line.jm.IsText() ? line.jm.Text() : std::string())))
      return false;
  return true;
}

// Every kind goes in one message: the whole payment is one part, whose
// answer the road keeps.
bool TFpPosNet::PayReceipt(const ReceiptPayment& p) {
  return PayPart(p.Total(), [&] {
    const PosNetResult r = TrsEnd(p.got, p.cek + p.ost, p.kre);
    if (Ok(r)) return PartAnswer::Taken;
    return nError == 0 && r.kind == PosNetResult::Kind::Refused ? PartAnswer::Refused : PartAnswer::Unknown;
  });
}

bool TFpPosNet::RacunPlati(const Decimal& amount) {
  return Ok(amount.IsZero() ? TrsExit() : TrsEnd(Decimal(), Decimal(), Decimal()));
}

bool TFpPosNet::Tekst(const std::vector<std::string>& aLines) {
  if (aLines.empty()) return true;
  bool ok = true;
  for (const std::string& line : aLines) ok = Ok(DocLine("left", "normal", ToDevice(line))) && ok;
  return Ok(DocEnd()) && ok;
}

// ---- fiscal receipt ----

didizev::Value TFpPosNet::Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) {
  ReceiptHooks hooks;
  hooks.keepsFocus = true;
  hooks.deviceStep = [&](const std::vector<ReceiptLine>& lines, ReceiptStep& step) {
    step.issued = DeviceStep(oParent, cDokId, oPay, lines, step);
    step.closeWindow();
  };
  return RunReceipt(oParent, cDokId, oPay, hooks);
}

namespace {

// The payment against the device's total: the correction dialog; a payment
// with a transfer part is put wholly on the transfer instead. False when the
// cashier left the correction: the slip is left to the next check, which
// finishes it with the rest due on it.
bool CorrectPayment(gui::Window* owner, didizev::TType& pay, const Decimal& total, const NaplataRunner& run) {
  if (KOREKTURA(owner, pay, total, "Korektura placanja", run)) return true;
  if (PosNetNumber(pay.Get("Rac")).IsZero()) return false;
  for (const char* name : {"Got", "Cek", "Kre", "Ost"}) pay.Set(name, Decimal());
  pay.Set("Rac", total);
  pay.Set("Upl", total);
  PlainBox(kAutoCloseText, "Paznja");
  return true;
}

// A device tax group: a whole number, not below 0. Sent as anything else the
// line would go out in a tax group the article does not have.
bool HasTaxGroup(const Value& tarifa) {
  const std::string text =
      didizev::AllTrim(tarifa.IsNumber() ? tarifa.Number().ToString() : tarifa.IsText() ? tarifa.Text() : "");
  const auto group = Decimal::Parse(text);
  return group && !group->IsNegative() && group->Scale() == 0;
}

// Every line goes out with its device tax group; else the article is named
// and nothing is sent.
bool EveryLineTaxed(gui::Window* owner, const std::vector<ReceiptLine>& lines) {
  for (const ReceiptLine& l : lines)
    if (!HasTaxGroup(l.tarifa)) {
      MYMSGBOX(owner, kBoxError, NotOnDeviceText(l.naziv.IsText() ? l.naziv.Text() : std::string()));
      return false;
    }
  return true;
}

}  // namespace

// At the first refusal or silence the receipt is left as the device holds
// it: the road reads the device's state and abandons an open receipt.
bool TFpPosNet::DeviceStep(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay,
                           const std::vector<ReceiptLine>& lines, ReceiptStep& step) {
  if (!EveryLineTaxed(oParent, lines) || !MarkStep(PendingStep::Sent)) return false;
  std::vector<PosNetHeaderLine> header = {
      {didizev::AllTrim(SysUsr().Get("Ime").Text()) + " " + didizev::AllTrim(SysUsr().Get("Prezime").Text()),
       "normal"},
      {didizev::Transform(cDokId, "@R XXX.XXX.XXXXXX"), "normal"}};
  if (!Ok(SetAdv(header)) || !Ok(TrsHdr())) {
    // The device's word that a receipt is open on it ends the sale before a
    // line: nothing goes onto that slip.
    if (refusal_ == kTransactionOn) receiptOpenSaid = "(57) " + PosNetErrMsg(Decimal(kTransactionOn));
    return false;
  }
  long n = 0;
  Decimal billed;
  for (const ReceiptLine& line : lines) {
    step.bar.SetData(static_cast<double>(++n));
    if (!SellLine(line)) return false;
    billed += Billed(line);
  }
  step.closeWindow();
  // The device answered every line: a slip that lacks one is none the check
  // may finish by selling it again.
  if (!MarkStep(PendingStep::Sold)) return false;

  // The subtotal is a reading like the state: one that lies is outvoted by
  // the two after it, and costs a reading, not the sale. A first subtotal
  // of every line answered at the price sent is taken alone.
  // After a subtotal that did not come, or came unreadable, none is asked
  // for again: the receipt is left to the road.
  bool heard = true;
  const auto subtotal = TwoReadingsAlike<Decimal>(
      [this, &heard]() -> std::optional<Decimal> {
        if (!heard) return std::nullopt;
        const PosNetResult sub = TrsSub();
        const CheckedReply* read = Ok(sub) ? Checked(sub) : nullptr;
        heard = read != nullptr;
        return read ? std::optional(read->Amount(0)) : std::nullopt;
      },
      [&billed](const Decimal& d) { return d == billed; });
  if (!subtotal) return false;
  const Decimal due = *subtotal;
  // The payment goes out only while the device holds the receipt open with
  // the whole amount due, and that is every line it answered at the price
  // sent: a subtotal that lies is put to no correction, and a line answered
  // but not printed leaves the receipt to the road, which holds it. A first
  // state that shows just that is taken alone; any other is read again, two
  // alike.
  const auto payable = [&](const FpOpenReceipt& r) { return r.open && r.amount == due && due == billed; };
  const auto state = AgreedReceiptState(payable);
  if (!state || !payable(*state)) return false;
  if (!CorrectPayment(oParent, oPay, due, runNaplata)) return LeaveCorrection();
  const ReceiptPayment pay = PaymentOf(oPay);
  return MarkStep(PendingStep::Closing, pay) && PayReceipt(pay);
}

}  // namespace brimvel

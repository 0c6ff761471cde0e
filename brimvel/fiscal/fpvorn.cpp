/*
 * Drives a fiscal device by exchanging files in a folder. Message is the centre: it names the
 * request, removes a stale answer, has Send hand the request over and has Receive wait for the
 * reply in the answer subfolder. Command and Done build the short device commands on it, while
 * free text and receipts call it directly with their whole content. Init must run first, because
 * the request and answer paths start from cPath_. When an exchange fails, failure_ holds the
 * reason for the box the caller shows.
 */
#include "brimvel/fiscal/fpvorn.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/devicetext.h"
#include "brimvel/shell/records.h"
#include "didizev/codepage.h"
#include "didizev/date.h"
#include "didizev/files.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "sqlgate/statements.h"
#include "vistel/dialogs/progbar.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace brimvel {

namespace {

namespace fs = std::filesystem;
using didizev::Decimal;
using didizev::NTRIM;

constexpr const char* kCrLf = "\r\n";
constexpr const char* kAnswerFolder = "Odgovor";
// A time-based number at most this far (a minute) behind the last one handed
// out is taken as the same run of requests and moves on past it; midnight or a
// clock set back further starts afresh.
constexpr long kSameRun = 6000;

// The verdict is the second field of an answer. An answer with fewer than two fields, such as an
// empty one, counts as not done.
bool StatusDone(const std::vector<std::string>& fields) { return fields.size() >= 2 && fields[1] == "T"; }

std::string LastSix(const std::string& id) { return id.size() > 6 ? id.substr(id.size() - 6) : id; }

// A text as one field of a request: no ";" (it would add a field) and no line
// end (it would add a line).
std::string Field(std::string_view text) { return OneLineText(text, ";", ','); }

}  // namespace

// Six hex digits hold a whole day of hundredths: noon is 4320000, or 41EB00, and the last
// hundredth before midnight is 8639999, or 83D5FF. A negative input is taken as 0.
std::string VornRequestNumber(long hundredths) {
  char text[24];
  std::snprintf(text, sizeof text, "%06lX", hundredths < 0 ? 0L : hundredths);
  return text;
}

// Hundredths of a second since local midnight: 01:00:00.25 gives 360025. Both parts come from the
// same reading, so the fraction belongs to the second it is added to.
long PcHundredthsNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const long hundredths =
      static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 /
                        10);
  return (tm.tm_hour * 3600L + tm.tm_min * 60L + tm.tm_sec) * 100L + hundredths;
}

// One INF line, one PRO line per receipt line, then the UPL payment line, which has no line end.
// Texts pass through Field so that they cannot shift the fields after them. UPL has three amounts
// from four entries, because Cek and Rac are added: Got 100, Cek 20, Rac 30 and Kre 0 give 100, 50
// and 0.
std::string VornReceiptText(const std::string& cashier, const std::string& dokId,
                            const std::vector<ReceiptLine>& lines, const didizev::TType& oPay) {
  std::string text = "INF;" + Field(cashier) + ";" + didizev::Transform(dokId, "@R XXX.XXX.XXXXXX") + kCrLf;
  for (const auto& line : lines)
    text += "PRO;" + Field(line.orgsifra.Text()) + ";" + Field(didizev::AllTrim(line.naziv.Text())) + ";" +
            Field(FieldText(line.tarifa)) + ";" + NTRIM(line.kol.Number()) + ";" +
            NTRIM(line.mirrorCena.Number()) + kCrLf;
  const auto amount = [&oPay](const char* name) { return oPay.Get(name).Number(); };
  return text + "UPL;" + NTRIM(amount("Got")) + ";" + NTRIM(amount("Cek") + amount("Rac")) + ";" +
         NTRIM(amount("Kre"));
}

// The device's error text is the third field. With exactly four fields it contained one ";"
// itself, so the halves are joined again: "E1" and "E2" give "E1;E2".
std::string VornReceiptQuestion(const std::vector<std::string>& fields) {
  std::string text = fields.size() >= 3 ? fields[2] : std::string();
  if (fields.size() == 4) text += ";" + fields[3];
  return text + kCrLf + ";Otkloniti gresku i ponoviti slanje racuna ?";
}

std::vector<DeviceArticle> VornReadArticles(const std::string& answer) {
  std::vector<DeviceArticle> articles;
  for (const auto& line : didizev::FILETOARRAY(answer)) {
    const auto f = didizev::PARSESTRING(line, ";");
    if (f.size() < 7) continue;  // not an article line
    articles.push_back({didizev::Val(f[2]), f[4], didizev::Val(f[5]), didizev::Val(f[6])});
  }
  return articles;
}

// ---- the driver ----

std::optional<RunError> TFpVorn::Init(const didizev::Value& cFile, const didizev::Value&, const didizev::Value&,
                                      const didizev::Value&, const didizev::Value&) {
  // The lamp hooks are set here, not in Create, and do nothing until a caller replaces them.
  cPath_ = didizev::AllTrim(cFile.Text());
  SetRx = [](bool) {};
  SetTx = [](bool) {};
  return std::nullopt;
}

std::optional<RunError> TFpVorn::Create() {
  return MakeWorkFolder("TFpVorn");
}

void TFpVorn::Destroy() {
  SetRx = nullptr;
  SetTx = nullptr;
}

bool TFpVorn::Open() { return lConnected = true; }

bool TFpVorn::Close() {
  lConnected = false;
  return true;
}

void TFpVorn::LedSend(bool on) {
  if (SetTx) SetTx(on);
}

void TFpVorn::LedReceive(bool on) {
  if (SetRx) SetRx(on);
}

// After 5000, a clock reading of 4990 gives 5001, so quick requests keep separate names. After
// 8639999, a reading of 10 just past midnight is too far back to be the same run and is used as it
// is. Numbers whose request file still waits in the folder are then skipped; if that look fails,
// the error code makes exists return false and the loop ends instead of throwing.
std::string TFpVorn::NextNumber(const std::string& kind) {
  long n = dayClock_ ? dayClock_() : PcHundredthsNow();
  if (lastNumber_ && n <= *lastNumber_ && *lastNumber_ - n < kSameRun) n = *lastNumber_ + 1;
  std::error_code ec;
  while (fs::exists(fs::path(cPath_) / ("P" + kind + VornRequestNumber(n) + ".DAT"), ec)) ++n;
  lastNumber_ = n;
  return VornRequestNumber(n);
}

// Kind K with number 41EB00 writes PK41EB00.DAT and expects VK41EB00.DAT in the answer folder.
// Only kind K puts ";" between command and data; the others pass their finished text as cCommand.
// Given a cNumber, NextNumber is not used, so a repeat keeps its name.
std::optional<std::string> TFpVorn::Message(const std::string& cKind, const std::string& cCommand,
                                            const std::string& cData, std::optional<std::string> cNumber) {
  failure_ = nullptr;
  const std::string name = cKind + (cNumber ? *cNumber : NextNumber(cKind)) + ".DAT";
  const std::string content = cCommand + (cKind == "K" && !cData.empty() ? ";" : "") + cData;
  const std::string answerPath = (fs::path(cPath_) / kAnswerFolder / ("V" + name)).string();
  // An answer left under this name belongs to an earlier request whose wait
  // has ended: it must not be taken for this one.
  didizev::FILEDELETE(answerPath);
  if (!Send("P" + name, content)) {
    failure_ = kNotHandedText;
    return std::nullopt;
  }
  auto answer = Receive(answerPath);
  if (!answer) failure_ = kNoAnswerText;
  return answer;
}

bool TFpVorn::Send(const std::string& cFileName, const std::string& text) {
  LedSend(true);
  // Converted before the comparison below, which must set the bytes of a waiting file against the
  // bytes about to be written.
  const std::string bytes = didizev::UTF8TOANSI(text);
  const std::string target = (fs::path(cPath_) / cFileName).string();
  // A request still waiting under this name is replaced only by itself (a
  // receipt sent again), never by another request.
  const auto waiting = ReadExchangeFile(target);
  const bool sent = (!waiting || *waiting == bytes) && HandOver(cFileName, bytes, cPath_);
  LedSend(false);
  return sent;
}

std::optional<std::string> TFpVorn::Receive(const std::string& cAnswerPath) {
  LedReceive(true);
  auto answer = AwaitFile(clock_, cAnswerPath, kAnswerLooks, kLookPause);
  if (answer) didizev::FILEDELETE(cAnswerPath);
  LedReceive(false);
  if (!answer) return std::nullopt;
  return didizev::ANSITOUTF8(*answer);
}

// An empty result means no answer, and the user has already been told. A refusal by the device
// still comes back as fields, for the caller to judge.
std::optional<std::vector<std::string>> TFpVorn::Command(const std::string& code, const std::string& data) {
  const auto answer = Message("K", code, data);
  if (!answer) {
    PlainBox(Failure(), "Greska");
    return std::nullopt;
  }
  return didizev::PARSESTRING(*answer, ";");
}

bool TFpVorn::Done(const std::string& code, const std::string& data) {
  const auto fields = Command(code, data);
  return fields && StatusDone(*fields);
}

// The arguments are not used: this reads the device's clock, it does not set it. An empty FpClock
// stands for failure; a refusal marked "F" also shows the device's text from the third field.
FpClock TFpVorn::Vreme(const didizev::Date&, const std::string&) {
  const auto f = Command("FDT");
  if (!f) return {};
  if (StatusDone(*f) && f->size() >= 4) return {didizev::SToD((*f)[2]), (*f)[3]};
  if (f->size() >= 2 && (*f)[1] == "F") PlainBox(f->size() >= 3 ? (*f)[2] : std::string(), "Paznja");
  return {};
}

bool TFpVorn::Papir(int lines) { return Done("ROL", std::to_string(lines) + ";3"); }

// A missing line becomes an empty field, so the second text keeps its place: with only line2
// "Hvala" the request is "EKR;;Hvala".
bool TFpVorn::Poruka(const std::optional<std::string>& line1, const std::optional<std::string>& line2) {
  return Done("EKR", Field(line1.value_or("")) + ";" + Field(line2.value_or("")));
}

bool TFpVorn::Depozit(const Decimal& amount) { return Done("DEP", NTRIM(amount)); }

bool TFpVorn::Izvestaj(gui::Window*, const std::string& kind, const didizev::Date& dFrom, const didizev::Date& dTo) {
  if (kind == "D") return Done("IZD");
  if (kind == "P") return Done("IZP");
  if (kind == "R") return Done("IZR", didizev::DToS(dFrom) + ";" + didizev::DToS(dTo));
  if (kind == "A") return Done("IZA");
  return true;
}

bool TFpVorn::Letnje() { return Done("VRE", "L"); }
bool TFpVorn::Zimsko() { return Done("VRE", "Z"); }
bool TFpVorn::Fioka() { return Done("OTF"); }
bool TFpVorn::ArtikalTest() { return Done("ATA"); }

std::optional<bool> TFpVorn::ArtikalBrisi(long nPlu, const std::string&) {
  return Done("ABR", "#" + std::to_string(nPlu));
}

// Message is used instead of Command because the answer is a list of lines, not one row of fields.
// Without an answer the form is still filled, from an empty text.
void TFpVorn::ArtikleCitaj(TFpArtikli* oForm) {
  const auto answer = Message("K", "ACS");
  if (!answer) PlainBox(Failure(), "Greska");
  FillArticleList(oForm, VornReadArticles(answer.value_or("")), true);
}

bool TFpVorn::ArtikleBrisi() {
  sqlgate::PGEXEC(nullptr, "delete from fp_artikli;");
  return Done("ABS");
}

// Here the flag is the first field, not the second, so StatusDone does not fit: "T;150" means an
// open receipt with 150. No answer or a short one reads as no open receipt.
FpOpenReceipt TFpVorn::RacunInfo() {
  const auto f = Command("FTS");
  if (!f || f->size() < 2) return {false, Decimal()};
  return {(*f)[0] == "T", didizev::Val((*f)[1])};
}

bool TFpVorn::RacunPlati(const Decimal& amount) { return Done("FTP", NTRIM(amount) + ";0.00;0.00"); }

bool TFpVorn::Tekst(const std::vector<std::string>& aLines) {
  std::string text;
  for (const auto& line : aLines) text += OneLineText(line) + kCrLf;
  const auto answer = Message("N", text);
  if (!answer) {
    PlainBox(Failure(), "Greska");
    return false;
  }
  return StatusDone(didizev::PARSESTRING(*answer, ";"));
}

// Sends until the device confirms or the user picks the second button, "Ne". The name comes from
// the document, as 001002000123 gives PF000123.DAT, so a repeat has the same name and bytes and
// Send lets it replace the file still waiting.
bool TFpVorn::SendReceipt(gui::Window* oParent, const std::string& cDokId, const std::string& text) {
  for (;;) {
    const auto answer = Message("F", text, {}, LastSix(cDokId));
    // Without an answer the box tells why, where the error text would stand.
    const std::vector<std::string> fields =
        answer ? didizev::PARSESTRING(*answer, ";") : std::vector<std::string>{"", "", Failure()};
    if (StatusDone(fields)) return true;
    if (ALERTBOX(oParent, "Paznja", VornReceiptQuestion(fields), {"Da", "Ne"}) == 2) return false;
  }
}

didizev::Value TFpVorn::Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) {
  ReceiptHooks hooks;
  hooks.keepsFocus = true;
  hooks.withOrgSifra = true;
  hooks.deviceStep = [this, oParent, &cDokId, &oPay](const std::vector<ReceiptLine>& lines, ReceiptStep& step) {
    // The whole receipt travels as one file, so there is no progress per line to follow; the bar
    // is run to its end before sending.
    for (std::size_t n = 1; n <= lines.size(); ++n) step.bar.SetData(static_cast<double>(n));
    const std::string text = VornReceiptText(ReceiptCashier(), cDokId, lines, oPay);
    // The progress window closes before the wait for the device and the question about sending
    // again.
    step.closeWindow();
    // A receipt the user gave up on does not exist: the sale must not claim it.
    step.issued = SendReceipt(oParent, cDokId, text);
  };
  return RunReceipt(oParent, cDokId, oPay, hooks);
}

}  // namespace brimvel

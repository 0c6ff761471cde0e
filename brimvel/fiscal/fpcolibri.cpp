/*
 * Turns receipts and commands into files for a register that sends nothing back. Racun gives
 * RunReceipt a device step that takes the PC's time, builds the text with ColibriReceipt, converts
 * it and passes it to Send, through which the commands go too. Init must set the exchange folder
 * and Create must make the working folder before anything is sent. Operations the register does
 * itself only show a notice and return true.
 */
#include "brimvel/fiscal/fpcolibri.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/devicetext.h"
#include "brimvel/fiscal/exchange.h"
#include "brimvel/fiscal/fpprodaja.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/shell/records.h"
#include "didizev/codepage.h"
#include "didizev/date.h"
#include "didizev/text.h"
#include "sqlgate/statements.h"

#include <filesystem>

namespace brimvel {

namespace {

namespace fs = std::filesystem;
using didizev::Decimal;

constexpr const char* kCrLf = "\r\n";

// A whole number of units (value x scale, fraction dropped), zero-padded.
std::string Field(const Decimal& value, long scale, int width) {
  // A price of 12.345 at scale 100 gives 1234, written in width 8 as "00001234".
  std::string digits = std::to_string((value * Decimal(scale)).ToInt64());
  // The padding is worked out only when the digits are fewer than the width, so the unsigned
  // subtraction can't wrap. A longer number is written whole.
  return digits.size() < static_cast<std::size_t>(width) ? std::string(width - digits.size(), '0') + digits : digits;
}

// Serves both the header record and the file name, so the two carry the same number. A shorter id
// is taken whole.
std::string LastFive(const std::string& id) { return id.size() > 5 ? id.substr(id.size() - 5) : id; }

// Positions 0, 3 and 6 pick hours, minutes and seconds out of "14:05:30". A time of "14:05" is too
// short for position 6 and gets "00" as its seconds.
std::string Digits(const std::string& time, std::size_t at) { return time.size() >= at + 2 ? time.substr(at, 2) : "00"; }

}  // namespace

std::string ColibriReceipt(const std::string& dokId, const didizev::Date& date, const std::string& time,
                           const std::vector<ReceiptLine>& lines, const didizev::TType& oPay) {
  // DToS gives YYYYMMDD and the header wants DDMMYYYY, hence the three cuts in reverse order.
  const std::string ymd = didizev::DToS(date);
  std::string text = "100" + ymd.substr(6, 2) + ymd.substr(4, 2) + ymd.substr(0, 4) + Digits(time, 0) +
                     Digits(time, 3) + Digits(time, 6) + LastFive(dokId) + "01" + kCrLf;
  // A price of 250 becomes "00025000", a quantity of 1.5 "00001500" and PLU 57 "0000000000057".
  // The name is put on one line first, since a line break inside it would split the record.
  for (const auto& line : lines)
    text += "200" + didizev::Left(OneLineText(line.naziv.Text()), 30) + Field(line.cena.Number(), 100, 8) +
            Field(line.kol.Number(), 1000, 8) + "00" + Field(line.plu.Number(), 1, 13) +
            Field(didizev::Val(FieldText(line.tarifa)), 1, 2) + kCrLf;
  const auto amount = [&oPay](const char* name) { return oPay.Get(name).Number(); };
  // Cheque and transfer share one code and are added before the test. Cek 100, Rac 50 and Got 20
  // give "3000001500001" and "3000000200000", and no card record.
  const std::pair<Decimal, const char*> tenders[] = {
      {amount("Kre"), "02"}, {amount("Cek") + amount("Rac"), "01"}, {amount("Got"), "00"}};
  for (const auto& [value, kind] : tenders)
    if (value > Decimal()) text += "300" + Field(value, 100, 8) + kind + kCrLf;
  return text;
}

std::optional<RunError> TFpColibri::Init(const didizev::Value& cFile, const didizev::Value&, const didizev::Value&,
                                         const didizev::Value&, const didizev::Value&) {
  // Of the five settings only the first is used, as the exchange folder.
  cPath_ = didizev::AllTrim(cFile.Text());
  // Empty functions let the signals be called although there is no line to watch. Destroy clears
  // them, which is why Send tests SetTx first.
  SetRx = [](bool) {};
  SetTx = [](bool) {};
  return std::nullopt;
}

std::optional<RunError> TFpColibri::Create() {
  return MakeWorkFolder("TFpColibri");
}

void TFpColibri::Destroy() {
  SetRx = nullptr;
  SetTx = nullptr;
}

// There is no connection to make, so only the flag is set; this is an assignment, not a
// comparison.
bool TFpColibri::Open() { return lConnected = true; }

bool TFpColibri::Close() {
  lConnected = false;
  return true;
}

FpClock TFpColibri::Vreme(const didizev::Date& date, const std::string& time) { return PcVreme(date, time); }

bool TFpColibri::Depozit(const Decimal&) {
  PlainBox("Nije podrzano od strane Fp-a.", "Paznja");
  return true;
}

bool TFpColibri::Izvestaj(gui::Window*, const std::string& kind, const didizev::Date&, const didizev::Date&) {
  // An unknown kind leaves the name null and shows no notice, yet the method still returns true.
  const char* what = kind == "D"   ? "Dnevnog izvestaja"
                     : kind == "P" ? "Preseka stanja"
                     : kind == "R" ? "Periodicnog izvestaja"
                     : kind == "A" ? "Izvestaja pordatih artikala"
                                   : nullptr;
  if (what) PlainBox(std::string("Izvodjenje '") + what + "' se vrsi na kasi.", "Paznja");
  return true;
}

bool TFpColibri::Letnje() {
  PlainBox("Postavka 'Letnje vreme +1h' se vrsi na kasi.", "Paznja");
  return true;
}

bool TFpColibri::Zimsko() {
  PlainBox("Postavka 'Zimsko vreme -1h' se vrsi na kasi.", "Paznja");
  return true;
}

bool TFpColibri::ArtikalTest() {
  PlainBox("Nije podrzano od strane Fp-a.", "Paznja");
  return true;
}

void TFpColibri::ArtikleCitaj(TFpArtikli*) { PlainBox("Nije podrzano od strane Fp-a.", "Paznja"); }

bool TFpColibri::Fioka() { return Send("of.sys", ""); }

// The result speaks of the hand-over alone, not of the mirror delete that follows it.
bool TFpColibri::ArtikleBrisi() {
  const bool sent = Send("ik.sys", "");
  sqlgate::PGEXEC(nullptr, "delete from fp_artikli;");
  return sent;
}

bool TFpColibri::Send(const std::string& cFile, const std::string& text) {
  if (SetTx) SetTx(true);
  const std::string lower = didizev::Lower(cFile);
  // The ending is compared in lower case: "12345.bon" goes to "Bon", "of.sys" to "UKasu". Only
  // receipts are checked for a waiting file. Two ids with the same last five characters share a
  // name, so the second is refused while the first still lies there.
  const bool receipt = lower.size() >= 3 && lower.compare(lower.size() - 3, 3, "bon") == 0;
  const fs::path folder = fs::path(cPath_) / (receipt ? "Bon" : "UKasu");
  std::error_code ec;
  // A receipt the register has not taken yet is never overwritten.
  const bool sent = !(receipt && fs::exists(folder / cFile, ec)) && HandOver(cFile, text, folder.string());
  if (SetTx) SetTx(false);
  if (!sent) PlainBox("Datoteka " + cFile + " nije predata kasi.", "Paznja");
  return sent;
}

didizev::Value TFpColibri::Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) {
  ReceiptHooks hooks;
  hooks.keepsFocus = true;
  hooks.distinctNumbering = true;
  // The id and the payment are captured by reference, so the step must run before Racun returns.
  hooks.deviceStep = [this, &cDokId, &oPay](const std::vector<ReceiptLine>& lines, ReceiptStep& step) {
    // The clock is read once, so the header's date and time belong to the same moment.
    const PcNow now = PcClockNow();
    // One file carries all the lines, so the bar runs through them before the single hand-over.
    for (std::size_t n = 1; n <= lines.size(); ++n) step.bar.SetData(static_cast<long>(n));
    // Issued means that the file reached the register's folder, not that the receipt was printed.
    step.issued = Send(LastFive(cDokId) + ".bon",
         didizev::WIDETOANSI(didizev::UTF8TOWIDE(ColibriReceipt(cDokId, now.date, now.time, lines, oPay))));
  };
  return RunReceipt(oParent, cDokId, oPay, hooks);
}

}  // namespace brimvel

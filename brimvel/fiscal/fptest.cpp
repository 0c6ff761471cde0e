/*
 * Plays a fiscal device by pausing on the clock, switching the two lamp hooks and telling the user
 * in boxes what would have happened. Most operations go through Message, which runs Send and then
 * Receive, and report success. Receipts use the shared RunReceipt frame, with hooks that add the
 * device's pauses and mark how far the receipt has come.
 */
#include "brimvel/fiscal/fptest.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/fpprodaja.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/fiscal/receiptflow.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/shell/records.h"
#include "didizev/date.h"
#include "didizev/texthelpers.h"
#include "didizev/tquery.h"
#include "sqlgate/statements.h"

namespace brimvel {

namespace {

using didizev::TQuery;

constexpr const char* kCrLf = "\r\n";

}  // namespace

std::optional<RunError> TFpTest::Init(const didizev::Value&, const didizev::Value&, const didizev::Value&,
                                      const didizev::Value&, const didizev::Value&) {
  return std::nullopt;
}

// The lamps start as hooks that do nothing, so a caller may put its own in their place. Destroy
// clears them, and LedSend and LedReceive test for that before calling.
std::optional<RunError> TFpTest::Create() {
  SetRx = [](bool) {};
  SetTx = [](bool) {};
  return std::nullopt;
}

void TFpTest::Destroy() {
  SetRx = nullptr;
  SetTx = nullptr;
}

bool TFpTest::Open() { return lConnected = true; }

bool TFpTest::Close() {
  lConnected = false;
  return true;
}

void TFpTest::LedSend(bool on) {
  if (SetTx) SetTx(on);
}

void TFpTest::LedReceive(bool on) {
  if (SetRx) SetRx(on);
}

void TFpTest::Send() {
  LedSend(true);
  clock_.SleepFor(kPause);
  LedSend(false);
}

void TFpTest::Receive() {
  LedReceive(true);
  clock_.SleepFor(kPause);
  LedReceive(false);
}

void TFpTest::Message() {
  Send();
  Receive();
}

bool TFpTest::Done(const std::string& text) {
  Message();
  PlainBox(text);
  return true;
}

// Only a missing part is filled in: a given date with an empty time keeps the date and takes the
// PC's time. One reading of the PC clock serves both parts, so they cannot fall on different sides
// of midnight.
FpClock TFpTest::Vreme(const didizev::Date& date, const std::string& time) {
  FpClock clock{date, time};
  if (clock.date.IsEmpty() || clock.time.empty()) {
    const PcNow now = PcClockNow();
    if (clock.date.IsEmpty()) clock.date = now.date;
    if (clock.time.empty()) clock.time = now.time;
  }
  Message();
  return clock;
}

bool TFpTest::Papir(int) {
  Message();
  return true;
}

bool TFpTest::Poruka(const std::optional<std::string>&, const std::optional<std::string>&) {
  Message();
  return true;
}

bool TFpTest::Depozit(const didizev::Decimal& amount) {
  Message();
  const char* what = amount > didizev::Decimal() ? "Sluzbena uplata od " : "Sluzbena isplata od ";
  PlainBox(what + didizev::NTRIM(amount) + " dinara.", "Info");
  return true;
}

// A kind other than D, P, R or A shows no box but still costs an exchange and returns true.
bool TFpTest::Izvestaj(gui::Window* oParent, const std::string& kind, const didizev::Date& dFrom,
                       const didizev::Date& dTo) {
  Message();
  if (kind == "D") {
    PlainBox("Dnevni izvestaj.");
    // The simulated device holds no articles: the answer changes nothing.
    ALERTBOX(oParent, "Paznja", "Obrisati artikle iz FP-a ?", {"Ne", "Da"}, 12);
  } else if (kind == "P") {
    PlainBox("Presek stanja.");
  } else if (kind == "R") {
    PlainBox("Periodicni izvestaj od " + didizev::DToC(dFrom) + " do " + didizev::DToC(dTo));
  } else if (kind == "A") {
    PlainBox("Izvestaj artikala.");
  }
  return true;
}

bool TFpTest::Letnje() { return Done("Setovano letnje vreme."); }

bool TFpTest::Zimsko() { return Done("Setovano zimsko vreme."); }

bool TFpTest::Fioka() { return Done("Fioka otvorena."); }

bool TFpTest::Status() { return Done("Prikaz statusnih registara."); }

bool TFpTest::ArtikalTest() {
  Message();
  return true;
}

// The imagined device holds no articles: the form's table is left as it is,
// and the user is told why nothing came.
void TFpTest::ArtikleCitaj(TFpArtikli*) { PlainBox(kNoArticles); }

bool TFpTest::ArtikleBrisi() {
  Message();
  // The simulated device has nothing to erase, but the article rows in the database are real and
  // are deleted here.
  sqlgate::PGEXEC(nullptr, "delete from fp_artikli;");
  return true;
}

didizev::Value TFpTest::Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) {
  // The common receipt frame; the simulated device only takes its time for
  // each mirror row and each receipt line.
  ReceiptHooks hooks;
  hooks.afterMirrorRow = [this] { Message(); };
  hooks.deviceStep = [this, &oPay](const std::vector<ReceiptLine>& lines, ReceiptStep& step) {
    // The receipt is marked as sent before the first line goes out; if that mark fails, no line is
    // played and Closing is not marked. Counting from 1 lets the bar reach lines.size() at the
    // last line: ten lines take about 600 ms. The hooks hold oPay by reference, so they must not
    // outlive this call.
    step.issued = MarkStep(PendingStep::Sent);
    for (std::size_t n = 1; step.issued && n <= lines.size(); ++n) {
      step.bar.SetData(static_cast<long>(n));
      Message();
    }
    step.issued = step.issued && MarkStep(PendingStep::Closing, PaymentOf(oPay));
  };
  return RunReceipt(oParent, cDokId, oPay, hooks);
}

// ReceiptState answers through this method too, so asking for the state also costs one exchange.
FpOpenReceipt TFpTest::RacunInfo() {
  Message();
  return {false, didizev::Decimal()};
}

bool TFpTest::RacunPlati(const didizev::Decimal&) {
  Message();
  return true;
}

// The text goes straight to the box without an exchange. An empty list succeeds without showing a
// box.
bool TFpTest::Tekst(const std::vector<std::string>& aLines) {
  if (aLines.empty()) return true;
  std::string text;
  for (const auto& line : aLines) text += line + kCrLf;
  PlainBox(text);
  return true;
}

}  // namespace brimvel

// The record of a fiscal daily report: the totals the device printed go into
// one row of kasa_report, and a document header of kind "250" in kasa_dok
// numbers the report in the till's own sequence (till code + "250" + six
// digits).
#pragma once

#include "brimvel/fiscal/fiscalmark.h"
#include "brimvel/fiscal/receiptevidence.h"
#include "didizev/decimal.h"
#include "didizev/value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brimvel {

// Stores the daily totals ({name, value} pairs: Datum, Vreme, Broj, Iznos,
// Gotovina, Cek, Kartica, T0..T9). Row and header are written together or not
// at all, the till's report request (reportrequest.h) dropped with them, in a transaction of their own or, where the caller holds one, as a
// savepoint of it (the caller's work is neither committed nor lost with it);
// false when nothing was stored: one box, in the program's words, tells the
// cashier that the printed report was not stored and names what the
// database refused (the row, the header) with the server's reason; the
// database layer's own box is not shown.
//
// Each figure is first checked against its column: a date, a time of day
// "HH:MM:SS", a report number that fits an integer, an amount within
// numeric(14,2). One that does not fit (a sum of the day's payments past what
// an amount holds, a time the device did not give whole) is stored as not
// given, as a figure the device did not give: a number as 0, a date or time
// empty. A member missing from the record is not added: the database
// refuses the record.
//
// Once stored, one warning names the figures `unread` (those the device did
// not give: refused, or a field that did not hold its number whole) and
// those that did not fit, in the user's words ("gotovina", "kartica", "ček",
// "broj izveštaja", "datum"...), so the row is not taken for the device's
// word on them. Nothing is shown for none.
bool DBIZVESTAJ(const didizev::Value& totals, const std::vector<std::string>& unread = {});

// Which receipts the "FD" mark of a daily report made on the device's own
// keys counts: those stored fiscal that no such mark counted yet, but
// `without` (a receipt the device printed after the report; none: empty).
// None at all (`stored` false) where which receipts the report counted is
// not known: the next mark counts them.
struct KeyedReportMark {
  bool stored = true;
  ReceiptKey without = {};
};

// A daily report made on the device's own keys, which the program sees only
// by the number of its last report having moved by one (`number`, the
// number after), is kept as one whose answer did not come: the figures
// `counted` tells (DayInReport; nothing: none) and the number, everything
// else as not given (its date and time among them), named once to the
// cashier as DBIZVESTAJ names them. The "FD" mark a daily report leaves
// (fiscalmark.h) is stored with it as `mark` says, in its transaction: the
// row, the header and the mark together or nothing, the till's report lock
// taken first. The device makes a report once: one already stored under
// `number` by this till is not stored again, nor its mark (the request a
// report left, reportrequest.h, is settled by it). Without a number (a
// device that tells none), the number is named as not given too. False when
// nothing was stored.
bool StoreDeviceMadeReport(const std::optional<std::int64_t>& number, const std::optional<DeviceDay>& counted,
                           const KeyedReportMark& mark = {});

// A daily report is kept only when the device shows it made. Where the
// device tells the number of its last daily report without printing, a clean
// answer to the report is its word, not its deed, and an answer that did not
// come or came damaged may hide a report made: either way the report is
// judged by that number. `number` (one reading of it; nothing when no valid
// reply came) is read before `make` sends the report and after it, each time
// until two readings agree (TwoReadingsAlike). The number after it when it
// moved by exactly one. Otherwise nothing, and the cashier is told in one
// box why nothing will be stored: the number before could not be read (the
// report is then not sent: nothing could show it made), or after a report
// the device took or did not answer it could not be read or did not move by
// one (the device may not have made the report; the next one it makes counts
// the day). A report `make` does not send or the device refused
// (PartAnswer::Refused) gives nothing and is not told again. The request
// is written before `make` sends the report (KeepReportRequest, with
// `counted`, the day read before it): a number not read after it leaves the
// request to the next check of the device, and the cashier is told so.
std::optional<didizev::Decimal> ReportShownMade(const std::function<std::optional<didizev::Decimal>()>& number,
                                                const std::function<PartAnswer()>& make,
                                                const std::optional<DeviceDay>& counted = std::nullopt);
// The same with the number before the report already read two alike
// (`before`, nothing: not read), where it comes with the day's figures.
std::optional<didizev::Decimal> ReportShownMade(const std::optional<didizev::Decimal>& before,
                                                const std::function<std::optional<didizev::Decimal>()>& number,
                                                const std::function<PartAnswer()>& make,
                                                const std::optional<DeviceDay>& counted);

// The total and tax groups of a daily report's own answer, which comes
// once and cannot be read again, kept as far as the day bears them out: the
// total where the day's payments read two alike before it (`paid`, their
// sum; nothing: not read) come to it, or where they were not read the
// answer's own groups do; else the payments' sum where read. The groups
// where they come to the total kept. What is not kept is nothing (stored
// as 0), and `told` names every figure to the cashier; empty where all is
// borne out.
struct KeptAnswer {
  std::optional<didizev::Decimal> total;
  std::optional<std::vector<didizev::Decimal>> groups;
  std::string told;
};
KeptAnswer BorneOutByDay(const didizev::Decimal& total, const std::vector<didizev::Decimal>& groups,
                         const std::optional<didizev::Decimal>& paid);

// The words for a daily report the device answered or left unanswered
// without showing it made: `evidence` says what it showed, before and after.
std::string ReportNotShownText(const std::string& evidence);

// The document id of the till's next daily report, read from its headers.
std::string NextDailyReportId();

// Whether an amount fits numeric(14,2), rounded as the database rounds it.
bool AmountFits(const didizev::Decimal& amount);

}  // namespace brimvel

// A daily report is a step the program cannot see finish: its request is
// written down before the command goes out (fp_izvestaj_ceka, one per till),
// with the device's day read before it: the figures the report counts and
// the number of the device's last daily report where it tells one. The
// request is dropped as the report's record is stored (in the record's own
// transaction, dbizvestaj.h) or as the device shows the report not made. A
// program killed while it waits for the answer, or a device gone silent
// after it, leaves the request, and the next check of the device settles
// it by what the device then shows.
#pragma once

#include "brimvel/fiscal/receiptevidence.h"

#include <cstdint>
#include <optional>
#include <string>

namespace gui {
class Window;
}

namespace brimvel {

class TFpDriver;

// Writes the till's request for the daily report about to go out, replacing
// an earlier one: `number` the device's last report's number before it,
// `counted` its day then (nothing: not read). Without the database's box:
// where it cannot be written the report goes on, and its record's own
// failure is told after it.
void KeepReportRequest(const std::optional<std::int64_t>& number, const std::optional<DeviceDay>& counted);

// Drops the till's request: the device refused the report, or shows what
// became of it.
void DropReportRequest();

// The statement that drops the till's request, for the transaction that
// stores the report's record.
std::string DropReportRequestStatement();

// What the device's day read two alike now (`now`, nothing: not read)
// shows of a report requested with the day `before`. Where the device
// tells its last report's number (`numbered`), the number moved by one is
// the report made and unmoved is none made; elsewhere the day's payments,
// gone from something to none, are the report made and unchanged are none.
// Anything else can never be told (NotShown); a figure not read now is told
// later (Unread).
enum class RequestFate { Made, NotMade, NotShown, Unread };
RequestFate JudgeRequest(const std::optional<DeviceDay>& before, const std::optional<DeviceDay>& now, bool numbered);

// Settles the till's request left by an earlier run: a report made is
// stored under the number the device shows (none where the device tells no
// number, named as not given), counting the day read before it, with the
// daily report's mark; one not made is dropped; one the device can never
// show made is dropped and told over `parent`; one the device does not tell
// now waits for the next check. Nothing where no request is left.
void SettleReportRequest(TFpDriver& fp, gui::Window* parent);

// The words for a daily report left by an earlier run that the device does
// not show made: `evidence` says what it showed.
std::string RequestNotShownText(const std::string& evidence);

}  // namespace brimvel

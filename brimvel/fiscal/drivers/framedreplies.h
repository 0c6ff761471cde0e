// The replies of the framed family (FP600, GP Galeb, Galeb, DP25) that a
// verdict, a stored figure or a question to the cashier rests on, declared
// once (replyschema.h): the receipt state, the article programming's verdict
// and read-back, the day's payments of each model's layout, the last daily
// report's number, the daily report itself and the clock.
//
// A reply's data is split at "," as the family writes it: blanks around a
// field are taken off (a name given last keeps its own), a flag glued to the
// next field ("P12,...") is split off where the reply opens with a flag, and
// only a name given last takes the commas that follow it. A decimal comma inside a number therefore adds
// a field, and a reply with a field more or fewer than its row is no reading
// at all (never shifted numbers).
//
// The rows by name:
//   "76"         receipt state: open flag, the slip's sales (a field the
//                device does not use: empty or left out, not given), total,
//                paid (never below 0); the driver reads a reply left short
//                only from a device known to leave the count out
//   "107"        article programming's verdict: one flag
//   "107 R"      article read back: flag, PLU, tax letter, price, -, name
//   "107 R DP25" the DP25's, with one field more before the name
//   "110"        day's payments, FP600 and GP Galeb: cash, card, cheque, -, -
//   "110 Galeb"  the Galeb's: cash, -, card, cheque, -
//   "110 GP Galeb 350" the GP Galeb 350's: cash, -, card, cheque, -, -
//   "65"         the DP25's day's payments: flag, cash, cheque, card
//   "64"         last daily report: its number, nine numbers, a date
//   "69"         daily report: its number, the total, tax groups 0 to 8
//   "62"         clock "DD-MM-YY HH:MM:SS": day, month, year, hour, minute,
//                second, each in its calendar range (split at the blank, the
//                dashes or dots and the colons; the year in two digits or four)
// Amounts are whole hundredths; the day's figures and a receipt's total may
// be below 0 (returns), an amount paid never.
#pragma once

#include "brimvel/fiscal/drivers/replyschema.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel::framed {

inline constexpr std::string_view kClockReply = "62";

const std::vector<ReplySchema>& ReplySchemas();

// The reply's data as field texts, split as the family writes it.
std::vector<std::string> ReplyFields(const ReplySchema& schema, std::string_view data);

// The reply's data read whole through its row; nothing when it fails it.
std::optional<CheckedReply> ReadReply(std::string_view reply, std::string_view data);

}  // namespace brimvel::framed

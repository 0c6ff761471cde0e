// The replies of the serial HCP printers that a verdict or a stored figure
// rests on, declared once: each field's width in bytes (unsigned, least
// significant byte first), its kind and its range.
//   "02" the device clock: a time stamp in milliseconds since 01.01.2000;
//   "38" the receipt state: the receipt's amount, what it was paid, the
//        receipt marker (every bit set: no receipt open), fields not read;
//   "56" the day's totals: the number of the last daily report, the nine tax
//        groups, cash, card and cheque.
// A reply is read once, through its row (CheckReply): one shorter or longer
// than its fields together (a field fewer, a field more), or with a number
// out of its range, is no reading as a whole. The driver, the fault table
// and the daily-report tests read the same rows.
#pragma once

#include "brimvel/fiscal/drivers/replyschema.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace brimvel::hcp {

const std::vector<ReplySchema>& ReplySchemas();

// The bytes of a reply that holds every field of its schema.
std::size_t ReplyWidth(const ReplySchema& schema);

// The reply's data checked whole against its schema: exactly its width, every
// number within its range. The fields' texts are their bytes; a number's
// value is in the field's own units (hundredths for an amount). Nothing when
// it fails.
std::optional<CheckedReply> CheckReply(const ReplySchema& schema, std::string_view data);

}  // namespace brimvel::hcp

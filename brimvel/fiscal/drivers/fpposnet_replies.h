// The PosNet printer's replies that a verdict, a stored figure or a question
// to the cashier rests on, declared once: how many fields each has and each
// field's form and range. The driver reads every such reply through its row
// as it arrives (PosNetCheckReply); the fault tables make their damaged forms
// from the same rows.
//
// A field ended by TAB or US is a number, one ended by LF a text: a number
// closed by LF is out of its form. Every number field is read by the one
// rule of the reply numbers (replynumber.h): digits, zeros ahead of them
// and an optional "+" allowed (the printer's manual writes "+000027598"), a
// "-" only where the field can fall below 0: the day's group totals (a
// group's returns), no other field. The clock is written in its own
// two-digit fields, and the receipt state's open flag is a number, 0 or 1.
// The device's error reply ("#Z") is the one way the printer ends a command
// that returns no data: the command's code, then its error code, 0 to 255
// (0: done; above 0: refused, with the codes the printer lists). A code with
// a "-" or of any other form is no word of the printer's either way.
#pragma once

#include "brimvel/fiscal/drivers/fpposnet_frame.h"
#include "brimvel/fiscal/drivers/replyschema.h"

#include <optional>
#include <string_view>
#include <vector>

namespace brimvel {

// The table, by reply code: "#Z" the error reply, "*u" the subtotal, "*i"
// the receipt state (open: 1, else 0; -; amount due), "$t" the day's totals of
// tax groups 0 to 8, "$j" the last daily report (-, its number), "$c" the
// clock (year within the century, month, day, hour, minute, and the
// seconds, which the printer gives last).
const std::vector<ReplySchema>& PosNetReplies();

// The reply's fields read whole through its row (CheckReply): nothing when a
// field is more or fewer, out of its form or range, or a number is closed as
// a text.
std::optional<CheckedReply> PosNetCheckReply(const ReplySchema& schema, const std::vector<PosNetField>& fields);

}  // namespace brimvel

// The state of a stored receipt as every screen that lists receipts shows it:
// fiscal, not fiscal, or pending. A receipt meant to be fiscal waits
// (kasa_dok.fp_ceka > 0, receiptevidence.h) until the device or the
// administrator settles it, and until then it is shown and counted as
// pending, never as not fiscal. The lists get the state from the statements
// below, so that one rule decides it everywhere.
#pragma once

#include "brimvel/fiscal/receiptevidence.h"

#include <string>

namespace brimvel {

enum class ReceiptState { Fiscal, NotFiscal, Pending };

// The word a list shows for a state: "Da", "Ne", "Čeka".
const char* StateCaption(ReceiptState state);
inline constexpr const char* kPendingCaption = "Čeka";

// The state's word as an SQL expression over kasa_dok's columns, each name
// written after `prefix` ("d." or nothing).
std::string StateSql(const std::string& prefix = "");

// The journals' fiscal filter over their member $FP: -1 every receipt, 0 the
// receipts that are not fiscal, 1 those meant to be fiscal, the pending ones
// among them.
std::string FiscalFilterSql(const std::string& prefix = "");

// How far a pending receipt went with the device, in the system's words.
std::string StepText(PendingStep step);

}  // namespace brimvel

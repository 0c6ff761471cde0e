/*
 * Turns a receipt's state and its step with the device into the words shown to the user, and
 * builds the SQL that gives the same state words and the journals' filter inside a query.
 */
#include "brimvel/fiscal/receiptstate.h"

namespace brimvel {

const char* StateCaption(ReceiptState state) {
  switch (state) {
    case ReceiptState::Fiscal: return "Da";
    case ReceiptState::NotFiscal: return "Ne";
    // Pending leaves the switch for the return after it, so every path returns a caption.
    case ReceiptState::Pending: break;
  }
  return kPendingCaption;
}

std::string StateSql(const std::string& prefix) {
  const auto quoted = [](ReceiptState s) { return std::string("'") + StateCaption(s) + "'"; };
  // The order of the branches decides: a row with fp_ceka>0 shows as pending even where stt_fp is
  // true.
  return "case when " + prefix + "fp_ceka>0 then " + quoted(ReceiptState::Pending) + " when " + prefix +
         "stt_fp then " + quoted(ReceiptState::Fiscal) + " else " + quoted(ReceiptState::NotFiscal) + " end";
}

std::string FiscalFilterSql(const std::string& prefix) {
  const std::string pending = prefix + "fp_ceka>0";
  // Filters 0 and 1 never share a row, since a pending one is shut out of 0 and let into 1.
  // Another value of $FP meets no branch: the case gives null, which a where clause takes as no
  // match.
  return "case $FP when -1 then true when 0 then " + prefix + "stt_fp=false and not " + pending + " when 1 then (" +
         prefix + "stt_fp or " + pending + ") end";
}

std::string StepText(PendingStep step) {
  switch (step) {
    case PendingStep::None:
    case PendingStep::Stored: return "zapisan, nije poslat uređaju";
    case PendingStep::Sent: return "poslat uređaju, zaključenje nije poslato";
    // What the device answered, not what its slip shows: the slip is told
    // by what the device last said of it.
    case PendingStep::Sold: return "uređaj je odgovorio na sve stavke, plaćanje nije poslato";
    case PendingStep::Voided: return "stavke stornirane na uređaju";
    case PendingStep::Closing:
    case PendingStep::Finishing: break;
  }
  return "poslato plaćanje i zaključenje";
}

}  // namespace brimvel

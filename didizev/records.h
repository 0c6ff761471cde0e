#pragma once
// Fixed-width text records, script text with embedded SQL blocks, and a
// polling wait.

#include <string>
#include <string_view>
#include <vector>

#include "didizev/clock.h"
#include "didizev/value.h"

namespace didizev {

// One field of a fixed-width record: its name (any value, handed back as it
// is), its width in characters and its kind, compared in upper case: "C" (or
// empty) text, "N" number, "D" date, "L" logical; a field of any other kind is
// left out of the result but still takes its width.
struct RecordField {
  Value name;
  int width = 0;
  std::string kind;
};

// The record cut by the layout into an array of {name, value} pairs, the
// fields following each other from position 1. The record is first padded
// with blanks or cut to the layout's total width; a blank record gives an
// empty array. Text fields keep their blanks; a number field reads the number
// at its start; a date field holding "." is read in the process date format,
// otherwise as yyyymmdd (blank: the empty date); a logical field is true when
// its text occurs in "YDT1" ("Y", "D", "T", "1").
Value EXTRACTSTRING(std::string_view record, const std::vector<RecordField>& layout);

// A multi-line script of ";"-ended statements as one comma-separated
// expression list without line breaks. The words BEGIN and RETURN and every
// TAB are removed. Each SQL block, a line "SQL INTO <variable>", lines of SQL
// and the marker "SQL END;", becomes
//   variable := "", variable += "<line> ", ...
// in which the SQL's own semicolons stay semicolons. The empty text when a
// "SQL INTO" has no "SQL END;" after it.
std::string BLOKCOMPILE(std::string_view script);

// Calls `condition` with the argument array as its one argument until it gives
// a value other than nil, at most `tries` times, sleeping `pauseHundredths`
// hundredths of a second after each nil (the last one too). The value, or nil
// when no try gave one; nil at once, without a call, when `tries` < 1. An
// empty condition gives nil every time.
Value WAITFOREVENT(const CodeBlock& condition, const Value& arguments = Value::MakeArray(),
                   int pauseHundredths = 10, int tries = 1, Clock& clock = SystemClock());

}  // namespace didizev

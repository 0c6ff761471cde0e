// Values turned into text for statements: the numbered placeholders of the
// database layer, SQL literals, binary data and hexadecimal text.
//
// Substitution is one left-to-right pass: text put in for a placeholder is
// never scanned again, so a value holding "Var2" stays a value. Text put in
// right after a "-" that starts with "-" gets a blank before it, so the two
// never make the comment marker ("100-Var1" with -5 gives "100- -5").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "didizev/decimal.h"
#include "didizev/value.h"
#include "sqlgate/tpostgre.h"

namespace sqlgate {

// Replaces "Var" placeholders by SQL literals of the values: texts trimmed
// and quoted with quotes doubled, numbers plain, dates 'yyyy-mm-dd' (null for
// the empty date), logicals true/false, anything else by nothing. The number
// after "Var" is padded to the digits of the value count: Var1..Var9 for up
// to 9 values, Var01..Var99 for up to 99, Var001.. beyond.
void TOPGSET(std::string& sql, const didizev::Array& values);

// Replaces "Var1", "Var2" ... (no padding) by the values' plain text, trimmed.
void TOPGVAR(std::string& sql, const didizev::Array& values);

// Replaces "Trans1", "Trans2" ... (no padding) by the fragments as they are:
// only for fragments the program itself wrote, never for outside input.
void TOPGTRA(std::string& sql, const std::vector<std::string>& fragments);

// The SQL literal of a value: NULL for nil and the empty date, quoted text
// with quotes doubled (not trimmed), plain numbers, quoted 'yyyy-mm-dd',
// true/false, array[...] of the elements' literals (NULL for an array met
// again inside itself), escaped binary data between quotes; "" for any other
// kind.
std::string PGDATA(const didizev::Value& value);

// Binary data as a value that reaches SQL as a quoted, escaped literal (a
// blob value); nil when there is no connection to escape it for.
didizev::Value PGENCODE(const ConnRef& conn, const std::string& data);

// Bytes of a hexadecimal text, one per two digits; a last single digit gives
// a byte of its own value.
std::string PGDECODE(std::string_view hex);

// The value of a hexadecimal text; characters that are no hexadecimal digit
// count as 0.
didizev::Decimal PGHEXTODEC(std::string_view hex);

// An identifier (schema, table, column) in double quotes, inner quotes doubled.
std::string quoteIdentifier(std::string_view name);

}  // namespace sqlgate

#pragma once
// Small text functions that every part of the system calls by name: number
// to text, blank collapsing, quoting, reversal, splitting at a delimiter, URL
// escapes and RTF escapes of DOS texts.
//
// Texts are UTF-8; lengths and widths count characters. Trimming removes
// blanks, tabs, CR and LF.

#include <string>
#include <string_view>
#include <vector>

#include "didizev/decimal.h"
#include "didizev/value.h"

namespace didizev {

// The number as text without surrounding blanks: 5 -> "5", -3 -> "-3",
// 12.50 -> "12.50".
std::string NTRIM(const Decimal& n);

// Trimmed, every run of blanks inside reduced to one blank; with a width above
// 0 then padded with blanks or cut on the right to exactly that many
// characters.
std::string SPACEREMOVE(std::string_view text, int width = 0);

// The text between double quotes / apostrophes; nothing inside is escaped.
std::string QUOTEDOUBLE(std::string_view text);
std::string QUOTELITERAL(std::string_view text);

// The characters in reverse order.
std::string SWAPSTRING(std::string_view text);

// Tokens of the text between occurrences of `delimiter` (case-sensitive; it
// may be longer than one character, as CR LF). Every token but the last is
// trimmed; the last keeps its blanks. A text that ends with the delimiter, or
// with the delimiter and blanks, ends with one empty token; the empty text
// gives one empty token; an empty delimiter gives the whole text.
std::vector<std::string> PARSESTRING(std::string_view text, std::string_view delimiter = ";");
// The same tokens as an array value; with `evaluate` each token but a blank
// last one is read as an expression (literals and operators, "2+3" gives 5)
// and its value is taken. Nil, with a message in `error`, when a token is not
// a valid expression.
Value PARSESTRING(std::string_view text, std::string_view delimiter, bool evaluate,
                  std::string* error = nullptr);

// Each of the 18 reserved URL characters ! # $ & ' ( ) * + , / : ; = ? @ [ ]
// as its escape with upper-case hex digits ("/" -> "%2F"), and back. Only those
// 18 escapes, in upper case, are undone: "%2a" and "%20" stay as they are.
std::string URLESCAPE(std::string_view text);
std::string URLUNESCAPE(std::string_view text);

// A text in the DOS page 852 with its ten Serbian Latin letters written as the
// RTF escapes of the same letters in page 1250 (S with caron, byte 230 ->
// "\'8a"); every other byte passes unchanged.
std::string RTFOEMESCAPE(std::string_view oemText);

}  // namespace didizev

// Outside text (article names, a cashier's name, a display line) on its way
// into a device's file, onto a slip or into a fiscal printer's own letters.
// There it is one field of one line, so it must never carry the file's field
// separators or line ends, nor the control characters with which a printer
// opens its drawer or cuts its paper; and a printer's table holds only some
// letters, so the others must reach it as something it shows.
//
// One rule holds for every text that leaves: a control character (below
// 0x20, DEL, and the C1 controls 0x80 to 0x9F), the line and paragraph
// separators U+2028 and U+2029, the noncharacters U+FFFE and U+FFFF (which no
// XML document may hold), and each byte that is no UTF-8 go as a blank.
#pragma once

#include <string>
#include <string_view>

namespace brimvel {

// The text with every control character (CR, LF, TAB, ESC, GS..., DEL, NEL)
// and the rest of what the rule above forbids made a blank, and every
// character of `separators` (ASCII) made `replacement`.
std::string OneLineText(std::string_view text, std::string_view separators = {}, char replacement = ' ');

// A whole slip as a printer may get it: its own line ends (CR, LF) stay,
// everything else the rule forbids becomes a blank.
std::string SlipText(std::string_view slip);

// The text as every fiscal printer's table can show it: printable ASCII and
// the Serbian Latin letters Đ đ Ž ž Ć ć Č č Š š stay; a letter with another
// diacritic becomes its plain letter as Unicode decomposes it ("é" -> "e",
// "Ḁ" -> "A", "ǅ" -> "Dž") or, for the few it does not take apart, by a
// table ("ß" -> "ss", "Ø" -> "O"), typographic quotes and dashes their ASCII
// forms, a combining mark nothing; anything else (what the rule above
// forbids, a no-break space, symbols, other scripts) becomes a blank. Needed before a text goes through code page 852,
// whose top bytes the printers' letter maps also use for their own purposes.
std::string PrinterLetters(std::string_view text);

// What to print for an ASCII character whose code a printer's table gives to
// a letter: "[" and "{" become "(", "]" and "}" ")", "\\" "/", "~" "-";
// any other a blank.
char AsciiStandIn(char c);

}  // namespace brimvel

// Outside text (article names, a cashier's name, a display line) on its way
// into a device's file, onto a slip or into a fiscal printer's own letters.
// There it is one field of one line, so it must never carry the file's field
// separators or line ends, nor the control bytes (below 0x20, and DEL) with
// which a printer opens its drawer or cuts its paper; and a printer's table
// holds only some letters, so the others must reach it as something it shows.
#pragma once

#include <string>
#include <string_view>

namespace brimvel {

// The text with every control character (CR, LF, TAB, ESC, GS..., DEL) made a
// blank and every character of `separators` made `replacement`.
std::string OneLineText(std::string_view text, std::string_view separators = {}, char replacement = ' ');

// A whole slip as a printer may get it: its own line ends (CR, LF) stay, every
// other control character becomes a blank.
std::string SlipText(std::string_view slip);

// The text as every fiscal printer's table can show it: printable ASCII and
// the Serbian Latin letters Đ đ Ž ž Ć ć Č č Š š stay; a letter with another
// diacritic becomes its plain letter ("é" -> "e", "Ř" -> "R", "ß" -> "ss"),
// typographic quotes and dashes their ASCII forms, a combining mark nothing;
// anything else (control characters, a no-break space, symbols, other
// scripts) becomes a blank. Needed before a text goes through code page 852,
// whose top bytes the printers' letter maps also use for their own purposes.
std::string PrinterLetters(std::string_view text);

// What to print for an ASCII character whose code a printer's table gives to
// a letter: "[" and "{" become "(", "]" and "}" ")", "\\" "/", "~" "-";
// any other a blank.
char AsciiStandIn(char c);

}  // namespace brimvel

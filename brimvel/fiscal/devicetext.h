// Outside text (article names, a cashier's name, a display line) on its way
// into a device's file or onto a slip. There it is one field of one line, so
// it must never carry the file's field separators or line ends, nor the
// control bytes with which a printer opens its drawer or cuts its paper.
#pragma once

#include <string>
#include <string_view>

namespace brimvel {

// The text with every character below 0x20 (CR, LF, TAB, ESC, GS...) made a
// blank and every character of `separators` made `replacement`.
std::string OneLineText(std::string_view text, std::string_view separators = {}, char replacement = ' ');

// A whole slip as a printer may get it: its own line ends (CR, LF) stay, every
// other byte below 0x20 becomes a blank.
std::string SlipText(std::string_view slip);

}  // namespace brimvel

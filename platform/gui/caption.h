// Captions with an accelerator mark: the system writes "~" before the letter
// that the Alt key reaches ("~Ok"); Qt writes "&". Pure text helpers.
#pragma once

#include <string>

namespace gui {

// "~Ok" -> "&Ok"; a literal "&" becomes "&&".
std::string ToQtCaption(const std::string& caption);
// The caption as shown, without the mark: "~Ok" -> "Ok".
std::string PlainCaption(const std::string& caption);

}  // namespace gui

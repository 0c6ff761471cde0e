// The clipboard as plain text (UTF-8).
#pragma once

#include <string>

namespace gui {

void ClipboardPut(const std::string& text);
std::string ClipboardGet();
void ClipboardClear();

}  // namespace gui

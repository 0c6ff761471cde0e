/*
 * Goes through a caption byte by byte; UTF-8 text stays whole, since "&" and "~" never occur
 * inside a multi-byte character.
 */
#include "platform/gui/caption.h"

namespace gui {

std::string ToQtCaption(const std::string& caption) {
  std::string out;
  for (char c : caption) {
    if (c == '&')
      out += "&&";
    else if (c == '~')
      out += '&';
    else
      out += c;
  }
  return out;
}

std::string PlainCaption(const std::string& caption) {
  std::string out;
  for (char c : caption)
    if (c != '~') out += c;
  return out;
}

}  // namespace gui

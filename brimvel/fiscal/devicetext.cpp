#include "brimvel/fiscal/devicetext.h"

namespace brimvel {

namespace {

bool Control(char c) { return static_cast<unsigned char>(c) < 0x20; }

}  // namespace

std::string OneLineText(std::string_view text, std::string_view separators, char replacement) {
  std::string out(text);
  for (char& c : out) {
    if (Control(c)) c = ' ';
    else if (separators.find(c) != std::string_view::npos) c = replacement;
  }
  return out;
}

std::string SlipText(std::string_view slip) {
  std::string out(slip);
  for (char& c : out)
    if (Control(c) && c != '\r' && c != '\n') c = ' ';
  return out;
}

}  // namespace brimvel

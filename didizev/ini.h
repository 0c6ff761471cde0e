#pragma once
// Reading configuration text in the INI style:
//
//   [PLAYLIST]
//   song = a.mp3
//
// into sections of key/value pairs, and looking a section and a value up.
// Lines end with CR LF; a last line without a line end counts too. A line
// whose first character other than blanks is "[" opens a section named by
// that line (blanks before the "[" removed) without its first and last
// character; any other line holding "=" is a pair of the current section
// (a pair before the first section is skipped); every other line is ignored.
// Keys are trimmed and upper-cased, values trimmed; section names are kept as
// written. Repeated sections and keys are all kept in order.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace didizev {

struct IniPair {
  std::string key;
  std::string value;
  friend bool operator==(const IniPair&, const IniPair&) = default;
};

struct IniSection {
  std::string name;
  std::vector<IniPair> pairs;
  friend bool operator==(const IniSection&, const IniSection&) = default;
};

using IniData = std::vector<IniSection>;

// The sections of the text; none for an empty or blank text.
IniData INIREAD(std::string_view text);
IniData INIREADDATA(std::string_view text);
// The sections of the file's content; none when it cannot be read.
IniData INIREADFILE(const std::string& fileName);

// The pairs of the first section that `select` accepts; none when no section
// is accepted.
std::vector<IniPair> INIREADSECTION(const IniData& data,
                                    const std::function<bool(const IniSection&)>& select);
// The value of the first pair that `select` accepts; nothing when none is.
std::optional<std::string> INIREADVAR(const std::vector<IniPair>& pairs,
                                      const std::function<bool(const IniPair&)>& select);

}  // namespace didizev

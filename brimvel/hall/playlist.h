// The hall's background-music play list, which fills the menu "Lista".
//
// A play-list text (code page 1250) counts only when it holds "[PLAYLIST]"
// in any letter case. Its first line is skipped; every later line that splits
// at "=" into exactly two pieces is an entry: the first piece trimmed is the
// caption, the second, unchanged, the address. The player is given only web
// addresses (http, https) and files inside the program folder; an entry with
// any other address is left out of the list.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel {

struct PlayEntry {
  std::string caption;
  std::string address;
};

// The entries of a play-list text (already UTF-8), in line order.
std::vector<PlayEntry> PlayListEntries(std::string_view text);

// What the player is given for an address: an http or https address
// (trimmed), or the absolute path of a file inside `programFolder` (a path
// relative to the folder, or absolute; "\" separates folders too). Nothing
// for any other address.
std::optional<std::string> PlayerSource(std::string_view address, const std::string& programFolder);
inline bool PlayableAddress(std::string_view address, const std::string& programFolder) {
  return PlayerSource(address, programFolder).has_value();
}

// The play list of file Moduli/PlayList.ini in the program folder, or when
// it is missing the text `download` gives (the server's play list), without
// entries whose address may not be played.
std::vector<PlayEntry> LoadPlayList(const std::string& programFolder,
                                    const std::function<std::string()>& download = {});

}  // namespace brimvel

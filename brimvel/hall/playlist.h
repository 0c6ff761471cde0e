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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {
class Timer;
}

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

// The same play list for a window that must not wait for it: the file's is
// handed to `done` at once; without the file, `download` runs on a thread of
// its own and its list reaches `done` later, on the GUI thread, when the
// events are handled. Nothing reaches `done` once the fetch is destroyed; a
// download still running then ends by itself (at its deadline at the
// latest) and is dropped.
class PlayListFetch {
 public:
  using Done = std::function<void(std::vector<PlayEntry>)>;
  PlayListFetch(const std::string& programFolder, std::function<std::string()> download, Done done);
  ~PlayListFetch();
  PlayListFetch(const PlayListFetch&) = delete;
  PlayListFetch& operator=(const PlayListFetch&) = delete;
  // True while a download is awaited.
  bool Pending() const { return waiting_; }

 private:
  struct Arrival;
  void Poll();

  std::string folder_;
  Done done_;
  std::shared_ptr<Arrival> arrival_;
  std::unique_ptr<gui::Timer> poll_;
  bool waiting_ = false;
};

}  // namespace brimvel

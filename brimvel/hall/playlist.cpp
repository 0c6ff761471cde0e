#include "brimvel/hall/playlist.h"

#include "didizev/codepage.h"
#include "didizev/files.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "platform/gui/app.h"

#include <QWidget>  // the window layer's headers need it complete

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace brimvel {
namespace {

namespace fs = std::filesystem;

bool IsWebAddress(std::string_view address) {
  const std::string a = didizev::Lower(didizev::AllTrim(address));
  return a.starts_with("http://") || a.starts_with("https://");
}

// The file an address names, inside the program folder; nothing for a path
// that leads out of it. A "\" separates folders as "/" does.
std::optional<fs::path> LocalFile(std::string_view address, const std::string& programFolder) {
  std::string text = didizev::AllTrim(address);
  // Another kind of address (file://, smb://...) is no file name.
  if (text.empty() || programFolder.empty() || text.find("://") != std::string::npos) return std::nullopt;
  for (char& c : text)
    if (c == '\\') c = '/';
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::absolute(programFolder, ec), ec);
  if (ec) return std::nullopt;
  fs::path file = fs::path(text).is_absolute() ? fs::path(text) : root / text;
  file = fs::weakly_canonical(file, ec);
  if (ec) return std::nullopt;
  const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (rootEnd != root.end() || fileAt == file.end()) return std::nullopt;
  return file;
}

}  // namespace

std::vector<PlayEntry> PlayListEntries(std::string_view text) {
  std::vector<PlayEntry> entries;
  if (text.empty() || didizev::Upper(text).find("[PLAYLIST]") == std::string::npos) return entries;
  const std::vector<std::string> lines = didizev::FILETOARRAY(text, true);
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const std::vector<std::string> pieces = didizev::PARSESTRING(lines[n], "=");
    if (pieces.size() == 2) entries.push_back({pieces[0], pieces[1]});
  }
  return entries;
}

std::optional<std::string> PlayerSource(std::string_view address, const std::string& programFolder) {
  if (IsWebAddress(address)) return didizev::AllTrim(address);
  if (const auto file = LocalFile(address, programFolder)) return file->string();
  return std::nullopt;
}

namespace {

// The text of the play-list file; nothing when there is no file.
std::optional<std::string> PlayListFile(const std::string& programFolder) {
  const fs::path file = fs::path(programFolder) / "Moduli" / "PlayList.ini";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return didizev::FILELOAD(file.string());
}

// The playable entries of a play-list text in code page 1250.
std::vector<PlayEntry> PlayableEntries(const std::string& text, const std::string& programFolder) {
  std::vector<PlayEntry> entries;
  for (PlayEntry& e : PlayListEntries(didizev::ANSITOUTF8(text)))
    if (PlayableAddress(e.address, programFolder)) entries.push_back(std::move(e));
  return entries;
}

}  // namespace

std::vector<PlayEntry> LoadPlayList(const std::string& programFolder, const std::function<std::string()>& download) {
  const std::optional<std::string> file = PlayListFile(programFolder);
  const std::string text = file ? *file : download ? download() : std::string();
  return PlayableEntries(text, programFolder);
}

// What the download's thread hands over; shared, so that it outlives a fetch
// destroyed before the download ends.
struct PlayListFetch::Arrival {
  std::mutex mutex;
  std::optional<std::string> text;
};

PlayListFetch::PlayListFetch(const std::string& programFolder, std::function<std::string()> download, Done done)
    : folder_(programFolder), done_(std::move(done)) {
  if (const std::optional<std::string> file = PlayListFile(folder_)) {
    done_(PlayableEntries(*file, folder_));
    return;
  }
  if (!download) return;
  arrival_ = std::make_shared<Arrival>();
  std::thread([arrival = arrival_, download = std::move(download)] {
    std::string text;
    try {
      text = download();
    } catch (const std::exception&) {
      text.clear();  // nothing received
    }
    const std::lock_guard lock(arrival->mutex);
    arrival->text = std::move(text);
  }).detach();
  poll_ = std::make_unique<gui::Timer>(5, [this] { Poll(); });
  poll_->Start();
  waiting_ = true;
}

PlayListFetch::~PlayListFetch() = default;

void PlayListFetch::Poll() {
  std::optional<std::string> text;
  {
    const std::lock_guard lock(arrival_->mutex);
    text.swap(arrival_->text);
  }
  if (!text) return;
  poll_->Stop();
  waiting_ = false;
  done_(PlayableEntries(*text, folder_));
}

}  // namespace brimvel

#include "brimvel/hall/tmedia.h"

#include "brimvel/hall/playlist.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <system_error>

#include <dlfcn.h>

namespace brimvel {
namespace {

// Loads the plugin on the first play: the hall is made before the waiter's
// login, and Qt Multimedia would cost every start of the till.
class PluginPlayer : public MediaPlayer {
 public:
  explicit PluginPlayer(QObject* owner) : owner_(owner) {}

  void Play(const std::string& source) override {
    if (!tried_) {
      tried_ = true;
      player_ = LoadMediaPlayer(owner_);
    }
    if (player_) player_->Play(source);
  }

 private:
  QPointer<QObject> owner_;
  bool tried_ = false;
  std::unique_ptr<MediaPlayer> player_;
};

}  // namespace

std::unique_ptr<MediaPlayer> LoadMediaPlayer(QObject* owner) {
  // Beside the program's own libraries (lib/ next to its bin/), else where
  // the loader looks; kept loaded for the players it made.
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  void* plugin = nullptr;
  if (!ec) plugin = dlopen((program.parent_path().parent_path() / "lib" / kMediaPlugin).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (plugin == nullptr) plugin = dlopen(kMediaPlugin, RTLD_NOW | RTLD_LOCAL);
  auto make = plugin ? reinterpret_cast<MakeMediaPlayerFn>(dlsym(plugin, kMediaPluginEntry)) : nullptr;
  if (make == nullptr) {
    qWarning("media player plugin %s not loaded: %s", kMediaPlugin, dlerror());
    return nullptr;
  }
  return std::unique_ptr<MediaPlayer>(make(owner));
}

MediaPlayerMaker& PlayerMaker() {
  static MediaPlayerMaker maker = [](QObject* owner) -> std::unique_ptr<MediaPlayer> {
    return std::make_unique<PluginPlayer>(owner);
  };
  return maker;
}

TMedia::TMedia(gui::Window* frame, gui::Point pos, gui::Size size, std::string programFolder)
    : gui::Static(frame, nullptr, pos, size), folder_(std::move(programFolder)) {}

TMedia::~TMedia() = default;

bool TMedia::Create() {
  if (!gui::Static::Create()) return false;
  if (const MediaPlayerMaker& make = PlayerMaker()) player_ = make(Widget());
  return player_ != nullptr;
}

void TMedia::Play(const std::string& address) {
  if (!player_) return;
  if (const auto source = PlayerSource(address, folder_)) player_->Play(*source);
}

}  // namespace brimvel

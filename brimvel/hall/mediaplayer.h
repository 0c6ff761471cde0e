// What plays the hall's music: the interface between the player strip
// (tmedia.h) and the Qt Multimedia player, which is a plugin of its own
// (brimvel/hall/media) loaded on the first play, so that the till starts
// without Qt Multimedia.
#pragma once

#include <string>

class QObject;

namespace brimvel {

class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;
  // Loads what PlayerSource gave (a web address or a file's path) and starts
  // playing it in place of what played before.
  virtual void Play(const std::string& source) = 0;
};

// The plugin's one entry point: a new player owned by the caller, its Qt
// objects children of `owner`.
using MakeMediaPlayerFn = MediaPlayer* (*)(QObject* owner);
inline constexpr const char* kMediaPlugin = "libbrimvel_media.so";
inline constexpr const char* kMediaPluginEntry = "brimvel_make_media_player";

}  // namespace brimvel

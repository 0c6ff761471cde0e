// The hall's player strip: a control inside the player frame that plays the
// play-list entry a waiter picks. The sound goes through a MediaPlayer, which
// tests replace through PlayerMaker; the real one is the Qt Multimedia plugin,
// loaded on the first play.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "brimvel/hall/mediaplayer.h"
#include "platform/gui/static.h"

#include <functional>
#include <memory>
#include <string>

namespace brimvel {

// The Qt Multimedia plugin's player for `owner`; null (and a warning on the
// log) when the plugin cannot be loaded.
std::unique_ptr<MediaPlayer> LoadMediaPlayer(QObject* owner);

// Makes the player of a strip (`owner` is the strip's widget); the real one
// loads the plugin when it is first asked to play.
using MediaPlayerMaker = std::function<std::unique_ptr<MediaPlayer>(QObject* owner)>;
MediaPlayerMaker& PlayerMaker();

class TMedia : public gui::Static {
 public:
  // `programFolder` is where play-list files are found.
  TMedia(gui::Window* frame, gui::Point pos, gui::Size size, std::string programFolder);
  ~TMedia() override;
  std::string ClassName() const override { return "TMedia"; }

  // Builds the control and its player; false when there is no player.
  bool Create() override;
  // Plays a play-list address; nothing for an address the play list may not
  // hand to the player, or while there is no player.
  void Play(const std::string& address);

 private:
  std::string folder_;
  std::unique_ptr<MediaPlayer> player_;
};

}  // namespace brimvel

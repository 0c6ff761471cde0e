// The hall's player strip: a control inside the player frame that plays the
// play-list entry a waiter picks. The sound goes through a MediaPlayer, which
// tests replace through PlayerMaker.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/static.h"

#include <functional>
#include <memory>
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

// Makes the player of a strip (`owner` is the strip's widget); the real one
// plays through Qt Multimedia.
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

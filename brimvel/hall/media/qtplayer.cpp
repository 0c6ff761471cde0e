// The hall's music through Qt Multimedia, built as a plugin that the player
// strip loads on its first play.
#include "brimvel/hall/mediaplayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>

namespace brimvel {
namespace {

// The Qt player is made on the first play: making it starts the platform's
// media back end.
class QtMediaPlayer : public MediaPlayer {
 public:
  explicit QtMediaPlayer(QObject* owner) : owner_(owner) {}
  ~QtMediaPlayer() override { delete player_.data(); }

  void Play(const std::string& source) override {
    if (!player_) {
      player_ = new QMediaPlayer(owner_);
      player_->setAudioOutput(new QAudioOutput(player_));
    }
    const QString text = QString::fromStdString(source);
    const bool web = text.startsWith("http://", Qt::CaseInsensitive) || text.startsWith("https://", Qt::CaseInsensitive);
    player_->setSource(web ? QUrl(text) : QUrl::fromLocalFile(text));
    player_->play();
  }

 private:
  QPointer<QObject> owner_;
  QPointer<QMediaPlayer> player_;
};

}  // namespace
}  // namespace brimvel

extern "C" __attribute__((visibility("default"))) brimvel::MediaPlayer* brimvel_make_media_player(QObject* owner) {
  return new brimvel::QtMediaPlayer(owner);
}

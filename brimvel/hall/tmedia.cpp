#include "brimvel/hall/tmedia.h"

#include "brimvel/hall/playlist.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace brimvel {
namespace {

class QtMediaPlayer : public MediaPlayer {
 public:
  explicit QtMediaPlayer(QObject* owner) : player_(new QMediaPlayer(owner)) {
    player_->setAudioOutput(new QAudioOutput(player_));
  }
  ~QtMediaPlayer() override { delete player_.data(); }

  void Play(const std::string& source) override {
    if (!player_) return;
    const QString text = QString::fromStdString(source);
    const bool web = text.startsWith("http://", Qt::CaseInsensitive) || text.startsWith("https://", Qt::CaseInsensitive);
    player_->setSource(web ? QUrl(text) : QUrl::fromLocalFile(text));
    player_->play();
  }

 private:
  QPointer<QMediaPlayer> player_;
};

}  // namespace

MediaPlayerMaker& PlayerMaker() {
  static MediaPlayerMaker maker = [](QObject* owner) -> std::unique_ptr<MediaPlayer> {
    return std::make_unique<QtMediaPlayer>(owner);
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

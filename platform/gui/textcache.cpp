#include "platform/gui/textcache.h"

#include "platform/gui/font.h"

#include <QApplication>
#include <unordered_map>

namespace gui {

namespace {

struct FontSlot {
  KeptFont kept;
  bool parsed;  // false: the application's font when it was made
};

std::unordered_map<std::string, FontSlot>& Fonts() {
  static std::unordered_map<std::string, FontSlot> fonts;
  return fonts;
}

// Key: the compound name, a NUL, the text (a font name holds no NUL).
using TextMap = std::unordered_map<std::string, KeptText>;

// Two generations: a full current one becomes the previous one, and a text
// found there moves back into the current one. What is drawn at every
// refresh stays; what has not been drawn for a generation goes.
struct KeptTexts {
  TextMap current, previous;
  void Clear() {
    current.clear();
    previous.clear();
  }
};

KeptTexts& Texts() {
  static KeptTexts texts;
  return texts;
}

}  // namespace

const KeptFont& FontOf(const std::string& compound) {
  auto& fonts = Fonts();
  auto it = fonts.find(compound);
  if (it != fonts.end() && !it->second.parsed && it->second.kept.font != QApplication::font()) {
    fonts.erase(it);
    it = fonts.end();
    Texts().Clear();  // measured in the font that is gone
  }
  if (it == fonts.end()) {
    const QFont font = ToQFont(compound);
    it = fonts.emplace(compound, FontSlot{{font, QFontMetricsF(font)}, ParseFontName(compound).has_value()}).first;
  }
  return it->second.kept;
}

KeptText& TextOf(const std::string& compound, const KeptFont& font, const std::string& text) {
  auto& texts = Texts();
  std::string key;
  key.reserve(compound.size() + 1 + text.size());
  key.append(compound).push_back('\0');
  key.append(text);
  if (auto it = texts.current.find(key); it != texts.current.end()) return it->second;
  if (texts.current.size() >= kKeptTexts) {
    texts.previous = std::move(texts.current);
    texts.current.clear();
  }
  if (auto it = texts.previous.find(key); it != texts.previous.end())
    return texts.current.insert(texts.previous.extract(it)).position->second;
  KeptText kept;
  kept.width = font.metrics.horizontalAdvance(QString::fromStdString(text));
  return texts.current.emplace(std::move(key), std::move(kept)).first->second;
}

const QTextLayout& Layout(KeptText& kept, const KeptFont& font, const std::string& text) {
  if (!kept.layout) {
    kept.layout = std::make_unique<QTextLayout>(QString::fromStdString(text), font.font);
    kept.layout->setCacheEnabled(true);
    kept.layout->beginLayout();
    const QTextLine line = kept.layout->createLine();
    kept.layout->endLayout();
    kept.ascent = line.isValid() ? line.ascent() : font.metrics.ascent();
  }
  return *kept.layout;
}

std::size_t KeptTextCount() { return Texts().current.size() + Texts().previous.size(); }

}  // namespace gui

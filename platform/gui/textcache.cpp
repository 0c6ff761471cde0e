#include "platform/gui/textcache.h"

#include "platform/gui/font.h"

#include <QApplication>
#include <string_view>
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

// Key: the font's kept slot (its address stays while the font is kept, and
// the texts go when it does) and the text. Looked up through a view, so a
// lookup copies nothing.
struct TextKey {
  const KeptFont* font;
  std::string text;
};
struct TextKeyView {
  const KeptFont* font;
  std::string_view text;
};
struct TextKeyHash {
  using is_transparent = void;
  std::size_t operator()(const TextKeyView& k) const {
    return std::hash<std::string_view>{}(k.text) ^ (std::hash<const void*>{}(k.font) * 31);
  }
  std::size_t operator()(const TextKey& k) const { return (*this)(TextKeyView{k.font, k.text}); }
};
struct TextKeyEqual {
  using is_transparent = void;
  static TextKeyView View(const TextKey& k) { return {k.font, k.text}; }
  static TextKeyView View(const TextKeyView& k) { return k; }
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return View(a).font == View(b).font && View(a).text == View(b).text;
  }
};
using TextMap = std::unordered_map<TextKey, KeptText, TextKeyHash, TextKeyEqual>;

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
    const QFontMetricsF metrics(font);
    it = fonts
             .emplace(compound, FontSlot{{font, metrics, metrics.ascent(), metrics.descent()},
                                         ParseFontName(compound).has_value()})
             .first;
  }
  return it->second.kept;
}

namespace {

// The kept entry of a text, made empty when the text is new.
KeptText& Kept(const KeptFont& font, const std::string& text) {
  auto& texts = Texts();
  const TextKeyView key{&font, text};
  if (auto it = texts.current.find(key); it != texts.current.end()) return it->second;
  if (texts.current.size() >= kKeptTexts) {
    texts.previous = std::move(texts.current);
    texts.current.clear();
  }
  if (auto it = texts.previous.find(key); it != texts.previous.end())
    return texts.current.insert(texts.previous.extract(it)).position->second;
  return texts.current.emplace(TextKey{&font, text}, KeptText()).first->second;
}

}  // namespace

KeptText& TextOf(const KeptFont& font, const std::string& text) {
  KeptText& kept = Kept(font, text);
  if (!kept.width) kept.width = font.metrics.horizontalAdvance(QString::fromStdString(text));
  return kept;
}

KeptText& LaidOutText(const KeptFont& font, const std::string& text) {
  KeptText& kept = Kept(font, text);
  if (!kept.layout) {
    kept.layout = std::make_unique<QTextLayout>(QString::fromStdString(text), font.font);
    kept.layout->setCacheEnabled(true);
    kept.layout->beginLayout();
    const QTextLine line = kept.layout->createLine();
    kept.layout->endLayout();
    kept.ascent = line.isValid() ? line.ascent() : font.ascent;
    // The line's advance is the width the metrics give: the same shaping.
    if (!kept.width) kept.width = line.isValid() ? line.horizontalAdvance() : 0.0;
  }
  return kept;
}

std::size_t KeptTextCount() { return Texts().current.size() + Texts().previous.size(); }

}  // namespace gui

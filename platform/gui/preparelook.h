// PrepareLook: readies on the GUI thread what the first windows' first paints
// would otherwise each make in turn, and shows nothing:
// - the list of installed fonts (the font configuration and every font file's
//   entry, read once per process);
// - the named fonts (compound names, "12.Tahoma Bold"): the first use of each
//   matches it against every installed font, and what it makes is kept for
//   this thread only;
// - the numbered pictures, decoded;
// - one paint of each kind of control into an image: the first paint of a
//   kind loads and binds its drawing code and fills the style's caches.
// Meant for a wait that needs no screen, such as the server opening a
// session. Unknown fonts and pictures are passed over as they would be later.
#pragma once

#include "platform/gui/bitmap.h"

#include <string>
#include <utility>
#include <vector>

namespace gui {

struct Look {
  std::vector<std::string> fonts;
  std::vector<std::pair<PictureKind, long>> pictures;
};

void PrepareLook(const Look& look);

}  // namespace gui

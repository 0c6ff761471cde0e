#include "platform/gui/fontwarmup.h"

#include <QFontDatabase>
#include <QStringList>

namespace gui {

// Every function of QFontDatabase may be called from any thread; the first
// call fills the database under its lock.
FontWarmUp::FontWarmUp() : reader_([] { QFontDatabase::families(); }) {}

FontWarmUp::~FontWarmUp() { reader_.join(); }

}  // namespace gui

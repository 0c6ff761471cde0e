// Drawing a laid-out report with QPainter into a PDF file. The file is
// written whole or not at all (a temporary file renamed into place), so a
// failed run never leaves half a report behind. Needs a QGuiApplication.
#pragma once

#include "layout.h"

#include <string>

namespace report {

// Returns an empty text on success, otherwise what failed.
std::string WritePdf(const Template& t, const Layout& layout, const std::string& path);

}  // namespace report

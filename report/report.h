// The report engine in one call: a template text is parsed, its datasets run
// through the DataSource with the parameters bound, its bands laid out and
// drawn into a PDF file. Failures come back as text saying where (the
// template's line and column or member path, the dataset, the band item);
// nothing is thrown and no file is left behind on failure.
#pragma once

#include "report/layout.h"
#include "report/pdf.h"
#include "report/rows.h"
#include "report/template.h"

#include <string>
#include <string_view>

namespace report {

// Returns an empty text on success.
std::string RenderPdf(std::string_view templateText, const Params& params, DataSource& source,
                      const std::string& path);

}  // namespace report

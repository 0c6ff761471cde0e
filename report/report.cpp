/*
 * Chains parsing, querying, layout and writing. Parse and dataset errors return before the file is
 * opened; a layout error travels inside the Layout and is returned by WritePdf.
 */
#include "report/report.h"

namespace report {

std::string RenderPdf(std::string_view templateText, const Params& params, DataSource& source,
                      const std::string& path) {
  ParseResult parsed = ParseTemplate(templateText);
  if (!parsed.tmpl) return "the report template does not parse: " + parsed.error;
  std::string error;
  auto data = RunDatasets(*parsed.tmpl, params, source, error);
  if (!data) return error;
  return WritePdf(*parsed.tmpl, LayOut(*parsed.tmpl, *data, params), path);
}

}  // namespace report

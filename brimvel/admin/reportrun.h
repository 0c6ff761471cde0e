// The program's report runner, the one VIEWREPORT goes to once start-up has
// installed it (InstallReportRunner).
//
// A run looks the template up in table izvestaji by code and kind, binds the
// parameters (KLIJENT, POSLSHEMA and KORISNIK first, then the caller's pairs
// in order, so a caller's pair of the same name wins), shows them in the
// parameter dialog when the caller asks for it (reportparams.h: "Odustani"
// ends the run with nothing shown), runs the template's
// datasets over the program's connection, or over a connection of its own
// made with the caller's key/value pairs (never glued into a text), lays the
// pages out and shows them in the preview (reportpreview.h), from which the
// user prints (CUPS) or saves a PDF. It returns when the preview is closed,
// with the input focus back where it was.
//
// What the user sees when it fails, each in an error box:
//   a blank code           "Nevalidno zadat naziv izveštaja."
//   no template row        "Traženi izveštaj nepostoji."
//   any later failure      "Greška pri izvršavanju reporta." CR LF the failed
//                          operation CR LF what went wrong (where a template
//                          does not parse, which dataset's query failed...)
// Nothing is written to disk and no thread is started: a failed run leaves
// nothing behind.
#pragma once

#include "brimvel/admin/viewreport.h"
#include "report/layout.h"
#include "sqlgate/tpostgre.h"

#include <optional>
#include <string>
#include <variant>

class QPrinter;

namespace brimvel {

inline constexpr const char* kBlankReportCode = "Nevalidno zadat naziv izveštaja.";
inline constexpr const char* kNoSuchReport = "Traženi izveštaj nepostoji.";
inline constexpr const char* kReportFailed = "Greška pri izvršavanju reporta.";

// A template row of table izvestaji: its trimmed name and its text.
struct StoredReport {
  std::string naziv;
  std::string sadrzaj;
};

// The first row with this code and kind, read over the program's
// connection; nothing when there is none (a failing query has shown the
// database layer's error box).
std::optional<StoredReport> ReadStoredReport(const std::string& code, const std::string& kind);

// The value of a report parameter as the templates receive it: a date as
// YYYY-MM-DD (an empty date as "    -  -  "), a number in its plain form, a
// logical as true/false, nil as SQL NULL, text unchanged.
report::Cell ReportValue(const didizev::Value& value);

// The fixed three from the process records, then the caller's pairs.
report::Params ReportParameters(const ReportParams& callerParams);

// Why a run failed: the operation and what went wrong.
struct ReportFailure {
  std::string operation;
  std::string description;
};

// A report ready to show or print.
struct PreparedReport {
  report::Template tmpl;
  report::Layout layout;
  std::string title;
};

// Tells a failed run in an error box: "Greška pri izvršavanju reporta.", the
// operation and what went wrong, each on a line of its own.
void ShowReportFailure(const ReportFailure& failure);

// Parses the template, runs its datasets and lays the pages out.
std::variant<PreparedReport, ReportFailure> PrepareReport(const StoredReport& stored, const report::Params& params,
                                                          report::DataSource& source);

// Draws every page on the printer (a real one, a PDF file, the preview's);
// an empty text on success.
std::string PrintReport(const PreparedReport& prepared, QPrinter& printer);

// Shows the report in its preview, modal, raised and active. Returns when it
// is closed.
void PreviewReport(const PreparedReport& prepared);

// The whole run of one VIEWREPORT call, boxes included.
void RunReport(const ReportCall& call);

// Makes RunReport the runner of VIEWREPORT (program start-up).
void InstallReportRunner();

}  // namespace brimvel

// The report runner: runs a stored report template of table izvestaji (by its
// code and kind) with a list of {name, value} parameters, over the program's
// own database or the connection the caller gives as key/value pairs, and
// shows the report. The report engine plugs its runner in here; until one is
// installed, asking for a report says that reports are not available yet.
#pragma once

#include "didizev/value.h"
#include "sqlgate/tpostgre.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace brimvel {

using ReportParams = std::vector<std::pair<std::string, didizev::Value>>;

// One request to the runner, as its caller made it.
struct ReportCall {
  std::string code;
  std::string kind;
  ReportParams params;
  sqlgate::ConnParams connection;  // empty: the program's own database
  bool showParams = false;
};

using ReportRunner = std::function<void(const ReportCall&)>;

// Installs the runner every later VIEWREPORT goes to; gives the previous one.
ReportRunner SetReportRunner(ReportRunner runner);

// Hands the request to the installed runner and returns when it has finished.
void VIEWREPORT(const std::string& code, const std::string& kind, const ReportParams& params = {},
                const sqlgate::ConnParams& connection = {}, bool showParams = false);

inline constexpr const char* kNotAvailableText = "Ova funkcija još nije dostupna.";

// A runner that writes every request down, installed while it lives (tests).
class RecordingReportRunner {
 public:
  RecordingReportRunner();
  ~RecordingReportRunner();
  RecordingReportRunner(const RecordingReportRunner&) = delete;
  RecordingReportRunner& operator=(const RecordingReportRunner&) = delete;
  std::vector<ReportCall> calls;

 private:
  ReportRunner previous_;
};

}  // namespace brimvel

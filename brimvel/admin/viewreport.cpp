/*
 * Keeps one process-wide report runner and passes each request on to it with its arguments
 * unchanged; while none is installed, a request ends in an information box.
 */
#include "brimvel/admin/viewreport.h"

#include "brimvel/fiscal/boxes.h"

namespace brimvel {

namespace {

ReportRunner& Runner() {
  static ReportRunner runner;
  return runner;
}

}  // namespace

ReportRunner SetReportRunner(ReportRunner runner) {
  ReportRunner old = std::move(Runner());
  Runner() = std::move(runner);
  return old;
}

void VIEWREPORT(const std::string& code, const std::string& kind, const ReportParams& params,
                const sqlgate::ConnParams& connection, bool showParams) {
  if (!Runner()) {
    MYMSGBOX(nullptr, kBoxInfo, kNotAvailableText);
    return;
  }
  Runner()(ReportCall{code, kind, params, connection, showParams});
}

// The runner captures this, so the recorder must outlive its use; nested recorders have to end in
// reverse order.
RecordingReportRunner::RecordingReportRunner()
    : previous_(SetReportRunner([this](const ReportCall& call) { calls.push_back(call); })) {}

RecordingReportRunner::~RecordingReportRunner() { SetReportRunner(std::move(previous_)); }

}  // namespace brimvel

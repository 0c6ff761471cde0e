// The report's parameter dialog "Parametri izveštaja", shown before a run
// whose caller asks for it: one row a parameter, its name and its value as
// text, editable (the keyboard icon brings up the on-screen keyboard).
// "OK" runs the report with the values as they stand, "Odustani" or the
// close box runs nothing.
//
// The rows are the run's parameters in the order they were set (the fixed
// three, then the caller's), each once with the value the run would bind (a
// later pair of a name wins), then the template's own names that the run
// does not give, empty. A value left as it was keeps its kind: an untouched
// null stays SQL NULL; any typed text is sent as text.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/dialog.h"
#include "platform/gui/edit.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "report/rows.h"
#include "vistel/dialogs/frames.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brimvel {

struct ReportParamRow {
  std::string name;
  report::Cell value;
};

// The rows the dialog shows for a run with `params` of a template that reads
// `templateNames`.
std::vector<ReportParamRow> ReportParamRows(const std::vector<std::string>& templateNames,
                                            const report::Params& params);

// The run's parameters from the rows and the texts the user left in them.
report::Params EditedReportParams(const std::vector<ReportParamRow>& rows, const std::vector<std::string>& texts);

class TReportParams : public gui::Dialog {
 public:
  explicit TReportParams(std::vector<ReportParamRow> rows, gui::Window* owner = nullptr);
  std::string ClassName() const override { return "TReportParams"; }

  std::vector<std::unique_ptr<gui::Static>> Labels;
  std::vector<std::unique_ptr<gui::Sle>> Fields;
  std::unique_ptr<vistel::TIcon> IcoKeyb;
  std::unique_ptr<gui::PushButton> BtnOk, BtnCancel;

  bool Create() override;
  // The run's parameters as the fields hold them.
  report::Params Params() const;

 private:
  std::vector<ReportParamRow> rows_;
};

// Shows the dialog for the template's text and the run's parameters; the
// parameters to run with, or nothing when the user gave up.
std::optional<report::Params> ShowReportParams(const std::string& templateText, const report::Params& params);

}  // namespace brimvel

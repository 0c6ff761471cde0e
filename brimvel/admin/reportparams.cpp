/*
 * Lets the user see and change a report's parameters before the run. ShowReportParams gets the
 * template's names, ReportParamRows merges them with the run's parameters, TReportParams shows a
 * field for each row, and EditedReportParams turns the texts back into parameters. Rows, labels,
 * fields and texts are matched by index, so their order must stay the same from start to end.
 * Create puts the values into the fields and Params reads them back, so Params belongs between
 * Create and Destroy.
 */
#include "brimvel/admin/reportparams.h"

#include "brimvel/fiscal/placing.h"
#include "brimvel/receipts/controls.h"
#include "brimvel/shell/utilities.h"
#include "platform/gui/app.h"
#include "report/template.h"

#include <algorithm>

namespace brimvel {

namespace {

constexpr int kWidth = 440;
constexpr int kRowPitch = 36;
constexpr int kRowHeight = 28;
constexpr int kButtonHeight = 40;
// The frame's title bar and borders around the drawing area.
constexpr int kFrame = 40;
// The top right corner is the close box's.
constexpr int kTopFree = 48;

double ClientHeight(std::size_t rows) {
  // From the bottom up: margin, buttons, gap, rows, and the strip kept free for the close box.
  // Three rows give 8 + 40 + 12 + 108 + 48 = 216.
  return 8 + kButtonHeight + 12 + static_cast<double>(rows) * kRowPitch + kTopFree;
}

}  // namespace

std::vector<ReportParamRow> ReportParamRows(const std::vector<std::string>& templateNames,
                                            const report::Params& params) {
  std::vector<ReportParamRow> rows;
  const auto find = [&rows](const std::string& name) {
    return std::find_if(rows.begin(), rows.end(), [&name](const ReportParamRow& r) { return r.name == name; });
  };
  for (const auto& [name, value] : params) {
    // A repeated name overwrites the value but keeps its first place: A=1, B=2, A=3 gives the rows
    // A=3, B=2.
    if (auto it = find(name); it != rows.end())
      it->value = value;
    else
      rows.push_back({name, value});
  }
  for (const std::string& name : templateNames)
    if (find(name) == rows.end()) rows.push_back({name, std::nullopt});
  return rows;
}

report::Params EditedReportParams(const std::vector<ReportParamRow>& rows, const std::vector<std::string>& texts) {
  report::Params params;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A row without a text counts as empty, so a shorter list of texts is not read past its end.
    const std::string text = i < texts.size() ? texts[i] : std::string();
    // Null and empty text look alike in a field, so the comparison is with the text that was
    // shown. A null row left empty stays null, while "5" cleared by the user becomes empty text,
    // not null.
    const bool untouched = text == rows[i].value.value_or("");
    params.emplace_back(rows[i].name, untouched ? rows[i].value : report::Cell(text));
  }
  return params;
}

TReportParams::TReportParams(std::vector<ReportParamRow> rows, gui::Window* owner)
    : gui::Dialog(gui::AppDesktop(), owner, {0, 0}, {kWidth, ClientHeight(rows.size()) + kFrame},
                  WithDialogFont({}), false),
      rows_(std::move(rows)) {
  ReceiptFrame(*this, "Parametri izveštaja");
  gui::Window* area = drawingArea();
  // Positions count from the bottom of the drawing area, the first row on top.
  const double top = ClientHeight(rows_.size()) - kTopFree;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // With three rows top is 216 - 48 = 168, so the rows stand at 132, 96 and 60. The last one is
    // 12 above the buttons, which end at 48.
    const double y = top - static_cast<double>(i + 1) * kRowPitch;
    Labels.push_back(ReceiptLabel(area, {8, y}, {150, kRowHeight}, rows_[i].name, "8.Ms Sans Serif",
                                  gui::StaticOption::Right | gui::StaticOption::VCentre));
    auto field = std::make_unique<gui::Sle>(area, nullptr, gui::Point{166, y}, gui::Size{kWidth - 190, kRowHeight},
                                            gui::PresParams{{gui::Pp::Background, gui::Colour::EntryField}});
    field->SetTabStop(true);
    Fields.push_back(std::move(field));
  }
  IcoKeyb = std::make_unique<vistel::TIcon>(area, nullptr, gui::Point{8, 8}, gui::Size{40, 40});
  IcoKeyb->SetCaption(147L);
  IcoKeyb->SetTabStop(true);
  IcoKeyb->Activate = [](gui::Point, vistel::TIcon&) { OSK(); };
  BtnOk = ReceiptButton(area, {kWidth - 236, 8}, {104, kButtonHeight}, "OK", "8.MS Sans Serif Bold");
  // ShowReportParams takes only 1 as consent; the 2 of "Odustani" and any other result give no
  // parameters.
  BtnOk->Activate = [this] { SetModalResult(1L); };
  BtnCancel = ReceiptButton(area, {kWidth - 124, 8}, {104, kButtonHeight}, "Odustani", "8.MS Sans Serif");
  BtnCancel->Activate = [this] { SetModalResult(2L); };
}

bool TReportParams::Create() {
  // The controls are created only once the dialog itself exists; if that fails, none of them is
  // created or filled.
  if (!gui::Dialog::Create()) return false;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Labels[i]->Create();
    Fields[i]->Create();
    Fields[i]->SetData(rows_[i].value.value_or(""));
  }
  for (gui::Window* w : std::initializer_list<gui::Window*>{IcoKeyb.get(), BtnOk.get(), BtnCancel.get()}) w->Create();
  return true;
}

report::Params TReportParams::Params() const {
  std::vector<std::string> texts;
  for (const auto& f : Fields) texts.push_back(f->GetData());
  return EditedReportParams(rows_, texts);
}

std::optional<report::Params> ShowReportParams(const std::string& templateText, const report::Params& params) {
  // A template that does not parse has no names of its own; the run tells why.
  const report::ParseResult parsed = report::ParseTemplate(templateText);
  TReportParams dlg(ReportParamRows(parsed.tmpl ? report::ParamNames(*parsed.tmpl) : std::vector<std::string>{},
                                    params));
  dlg.Create();
  CenterOnScreen(dlg);
  // A report without parameters has no field to start in, so the dialog starts on "OK".
  gui::Window* first = dlg.Fields.empty() ? static_cast<gui::Window*>(dlg.BtnOk.get()) : dlg.Fields.front().get();
  const bool ok = dlg.ShowModal(first) == gui::ModalValue(1L);
  std::optional<report::Params> edited;
  // Read before Destroy, while the fields still hold their texts. "OK" with no rows returns an
  // empty list, which is not the same as nothing: the caller still runs the report.
  if (ok) edited = dlg.Params();
  dlg.Destroy();
  return edited;
}

}  // namespace brimvel

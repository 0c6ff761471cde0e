/*
 * Takes one report call from its code to a closed preview. RunReport remembers the input focus and
 * calls Run, which reads the template row, builds the parameters, lets the user edit them if
 * asked, picks a connection, prepares the pages and previews them. Stages hand back an optional or
 * a variant, and the first one without a result ends the run. PrintReport serves the preview
 * twice, for drawing its pages and for the chosen printer.
 */
#include "brimvel/admin/reportrun.h"

#include "brimvel/admin/reportparams.h"
#include "brimvel/admin/reportpreview.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/shell/records.h"
#include "didizev/date.h"
#include "didizev/decimal.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "didizev/tquery.h"
#include "report/pdf.h"
#include "report/pg_source.h"
#include "sqlgate/statements.h"

#include <QApplication>
#include <QPointer>
#include <QPrinter>
#include <QWidget>

namespace brimvel {

namespace {

using didizev::AllTrim;
using didizev::Value;

void ErrorBox(const std::string& text) { MYMSGBOX(nullptr, kBoxError, text); }

// The connection a run reads from: the program's own, or one of its own for
// the caller's connection text (closed when the run is over).
struct RunConnection {
  sqlgate::ConnRef conn;
  // Stays false for the shared sqlgate::oPg, so the destructor leaves the program's connection
  // open for everyone else.
  bool own = false;
  ~RunConnection() {
    if (own && conn) conn->disconnect();
  }
};

std::optional<ReportFailure> Connect(const sqlgate::ConnParams& connection, RunConnection& run) {
  if (connection.empty()) {
    run.conn = sqlgate::oPg;
    return std::nullopt;
  }
  run.conn = sqlgate::TPostGre::New();
  // Set before the attempt, so the destructor also calls disconnect when connect fails.
  run.own = true;
  // The client library's reason names no password.
  if (!run.conn->connect(connection)) return ReportFailure{"Connect", run.conn->errorMessage()};
  return std::nullopt;
}

void Run(const ReportCall& call) {
  if (AllTrim(call.code).empty()) return ErrorBox(kBlankReportCode);
  const std::optional<StoredReport> stored = ReadStoredReport(call.code, call.kind);
  if (!stored) return ErrorBox(kNoSuchReport);
  report::Params params = ReportParameters(call.params);
  if (call.showParams) {
    std::optional<report::Params> edited = ShowReportParams(stored->sadrzaj, params);
    if (!edited) return;
    params = std::move(*edited);
  }
  // Declared ahead of source and result, so it is destroyed after them: the connection outlasts
  // the source that reads through it, on the early returns too.
  RunConnection run;
  if (auto failure = Connect(call.connection, run)) return ShowReportFailure(*failure);
  report::PgSource source(run.conn);
  auto result = PrepareReport(*stored, params, source);
  if (auto* failure = std::get_if<ReportFailure>(&result)) return ShowReportFailure(*failure);
  PreviewReport(std::get<PreparedReport>(result));
}

}  // namespace

void ShowReportFailure(const ReportFailure& failure) {
  ErrorBox(std::string(kReportFailed) + "\r\n" + failure.operation + "\r\n" + failure.description);
}

std::optional<StoredReport> ReadStoredReport(const std::string& code, const std::string& kind) {
  auto qry = didizev::TQuery::New();
  qry->Query = "select * from izvestaji\twhere sifra=$SIFRA and tip=$TIP;\r\n";
  qry->Set("Sifra", Value(code));
  qry->Set("Tip", Value(kind));
  const sqlgate::ResultRef rs = sqlgate::PGUSE(sqlgate::oPg, qry);
  std::optional<StoredReport> found;
  // A null result and an empty one both leave found empty, so after a failed query Run shows the
  // kNoSuchReport box as well. The fields are read before PGCLOSE.
  if (rs && rs->exist()) found = StoredReport{AllTrim(rs->FieldValue("naziv")), rs->FieldValue("sadrzaj")};
  sqlgate::PGCLOSE(rs);
  return found;
}

report::Cell ReportValue(const Value& value) {
  if (value.IsNil()) return std::nullopt;
  // DToS writes 5 March 2024 as 20240305, and the @R picture sets dashes between the digits:
  // 2024-03-05.
  if (value.IsDate()) return didizev::Transform(didizev::DToS(value.AsDate()), "@R XXXX-XX-XX");
  if (value.IsNumber()) return didizev::NTRIM(value.Number());
  if (value.IsLogical()) return std::string(value.Logical() ? "true" : "false");
  return value.Text();
}

report::Params ReportParameters(const ReportParams& callerParams) {
  report::Params params{{"KLIJENT", ReportValue(SysPos().Get("Kli_Sifra"))},
                        {"POSLSHEMA", "posl" + SysApp().Get("Godina").Text()},
                        {"KORISNIK", ReportValue(SysUsr().Get("Sifra"))}};
  for (const auto& [name, value] : callerParams) params.emplace_back(name, ReportValue(value));
  return params;
}

std::variant<PreparedReport, ReportFailure> PrepareReport(const StoredReport& stored, const report::Params& params,
                                                          report::DataSource& source) {
  report::ParseResult parsed = report::ParseTemplate(stored.sadrzaj);
  if (!parsed.tmpl) return ReportFailure{"ParseTemplate", parsed.error};
  std::string error;
  const auto data = report::RunDatasets(*parsed.tmpl, params, source, error);
  if (!data) return ReportFailure{"RunDatasets", error};
  // The template is moved out only after RunDatasets has used it; from here on prepared.tmpl is
  // the one to read. It travels with the layout because PaintPages needs both.
  PreparedReport prepared{std::move(*parsed.tmpl), {}, stored.naziv};
  prepared.layout = report::LayOut(prepared.tmpl, *data, params);
  if (!prepared.layout.error.empty()) return ReportFailure{"LayOut", prepared.layout.error};
  return prepared;
}

std::string PrintReport(const PreparedReport& prepared, QPrinter& printer) {
  printer.setDocName(QString::fromStdString(prepared.title));
  return report::PaintPages(prepared.tmpl, prepared.layout, printer);
}

void PreviewReport(const PreparedReport& prepared) {
  // The dialog keeps a reference to prepared, which is valid here because ShowModal returns before
  // the caller's report goes out of scope.
  TReportPreview dlg(prepared);
  dlg.Create();
  dlg.ShowModal(dlg.BtnPrint.get());
  dlg.Destroy();
}

void RunReport(const ReportCall& call) {
  // A QPointer turns null if its widget is deleted during the run, so the check below covers that
  // case as well as there having been no focus at all.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  Run(call);
  if (focus) focus->setFocus();
}

void InstallReportRunner() { SetReportRunner(RunReport); }

}  // namespace brimvel

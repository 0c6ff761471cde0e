// A stored report template run as the report runner runs it and printed to a
// PDF file, read back as text by pdftotext (-layout), with every run of
// blanks squeezed to one so that lines compare as words (pages are separated
// by a form feed), and its pictures counted by pdfimages.
#pragma once

#include "brimvel/admin/reportrun.h"
#include "report/pg_source.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace brimvel::test {

inline std::string PdfText(const std::string& path) {
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-layout", "-enc", "UTF-8", QString::fromStdString(path), "-"});
  if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) return "pdftotext failed";
  const std::string text = pdftotext.readAllStandardOutput().toStdString();
  return std::regex_replace(std::regex_replace(text, std::regex(" +"), " "), std::regex(" ?\n ?"), "\n");
}

// How many pictures the PDF file holds (pdfimages -list).
inline int PdfPictures(const std::string& path) {
  QProcess pdfimages;
  pdfimages.start("pdfimages", {"-list", QString::fromStdString(path)});
  if (!pdfimages.waitForFinished(60000) || pdfimages.exitCode() != 0) return -1;
  // Two heading lines, then one line a picture.
  return static_cast<int>(pdfimages.readAllStandardOutput().count('\n')) - 2;
}

struct PrintedReport {
  std::string text;  // or the failure
  int pictures = 0;
};

inline PrintedReport PrintReportToPdf(const std::string& code, const std::string& kind, const ReportParams& params,
                                      const sqlgate::ConnRef& conn) {
  const std::optional<StoredReport> stored = ReadStoredReport(code, kind);
  if (!stored) return {"no template " + code + "/" + kind};
  report::PgSource source(conn);
  auto prepared = PrepareReport(*stored, ReportParameters(params), source);
  if (const auto* failure = std::get_if<ReportFailure>(&prepared))
    return {"failed: " + failure->operation + ": " + failure->description};
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (std::string error = PrintReport(std::get<PreparedReport>(prepared), printer); !error.empty())
      return {"print failed: " + error};
  }
  return {PdfText(path.toStdString()), PdfPictures(path.toStdString())};
}

// The report's text, or the failure as text.
inline std::string ReportPdfText(const std::string& code, const std::string& kind, const ReportParams& params,
                                 const sqlgate::ConnRef& conn) {
  return PrintReportToPdf(code, kind, params, conn).text;
}

}  // namespace brimvel::test

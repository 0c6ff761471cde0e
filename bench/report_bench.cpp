// The report engine's cost: a 1,000-line receipt list on A4 laid out and
// drawn to a PDF file, from rows held in memory so that only the engine is
// timed (the query is the server's time, measured elsewhere).
#include "report/report.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <string>

namespace {

// The columns broj, vreme and iznos must match the names MemorySource gives its rows. The sql text
// is never run, because that source ignores it. The detail items start at 0, 30, 90 and 130 and
// together fill the header's width of 190.
const char* kReceiptList = R"({
  "datasets": {"racuni": {"sql": "select broj, vreme, iznos from racuni"}},
  "bands": {
    "pageHeader": {"height": 12, "items": [
      {"x": 0, "y": 0, "width": 190, "height": 8, "align": "center", "font": {"size": 14, "bold": true},
       "text": "Spisak racuna, strana {page}"}]},
    "detail": {"dataset": "racuni", "height": 5, "items": [
      {"x": 0, "y": 0, "width": 30, "height": 5, "text": "{broj}"},
      {"x": 30, "y": 0, "width": 60, "height": 5, "text": "{vreme}"},
      {"x": 90, "y": 0, "width": 40, "height": 5, "align": "right", "text": "{iznos|999,999.99}"},
      {"x": 130, "y": 0, "width": 60, "height": 5, "align": "right", "text": "{sum(iznos)|9,999,999.99}"}]},
    "pageFooter": {"height": 8, "items": [
      {"x": 0, "y": 2, "width": 190, "height": 5, "align": "right", "text": "Prenos {sum(iznos)|9,999,999.99}"}]},
    "summary": {"height": 8, "items": [
      {"x": 0, "y": 2, "width": 190, "height": 5, "align": "right",
       "text": "Ukupno {count()} racuna: {sum(iznos)|9,999,999.99}"}]}}})";

class MemorySource : public report::DataSource {
 public:
  report::Rows rows{{"broj", "vreme", "iznos"}, {}};
  // Ignores the query and its parameters and returns a copy of the rows, so the timed loop
  // includes one copy of the list for each call.
  std::optional<report::Rows> Query(const std::string&, const std::vector<report::Cell>&, std::string&) override {
    return rows;
  }
};

void ReportReceiptListToPdf(benchmark::State& state) {
  MemorySource source;
  // Row 1 is "1", "17.05.2024 12:11:00", "107.11" and row 1000 ends in "7100.20". Adding 10 keeps
  // minutes within 10 to 59 and decimals within 10 to 99, so both have two digits without padding.
  // The total, about 3.6 million, fits the seven-digit picture.
  for (int i = 1; i <= 1000; ++i)
    source.rows.rows.push_back({std::to_string(i), "17.05.2024 12:" + std::to_string(10 + i % 50) + ":00",
                                std::to_string(100 + i * 7 % 9000) + "." + std::to_string(10 + i % 90)});
  // Every iteration writes the same path, and the directory goes with its PDF when this object is
  // destroyed.
  QTemporaryDir dir;
  const std::string path = dir.filePath("spisak.pdf").toStdString();
  for (auto _ : state) {
    std::string error = report::RenderPdf(kReceiptList, {}, source, path);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(ReportReceiptListToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

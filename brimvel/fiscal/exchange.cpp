/*
 * Exchanges text files with another program through folders and prepares the values that go into
 * them. Outgoing text is written in the work folder and then handed over to the destination, so
 * MakeWorkFolder has to succeed before HandOver can write. Answers are polled for by AwaitFile,
 * which reads them through ReadExchangeFile. The remaining helpers turn values into field text,
 * escape XML, fill the article list and complete a clock reading.
 */
#include "brimvel/fiscal/exchange.h"

#include "brimvel/fiscal/devicewait.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/shell/records.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "didizev/thash.h"
#include "vistel/dialogs/progbar.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace brimvel {

namespace fs = std::filesystem;

std::string ExchangeWorkFolder() {
  // With no path set, the folder is "./Temp"; without the "." it would be "/Temp" at the root.
  const std::string path = SysApp().Get("Path").Text();
  return (path.empty() ? std::string(".") : path) + "/Temp";
}

std::optional<RunError> MakeWorkFolder(const std::string& className) {
  std::error_code ec;
  // A folder that already exists sets no error, so repeated calls succeed.
  fs::create_directories(ExchangeWorkFolder(), ec);
  if (ec) return RunError{"Radni folder nije napravljen: " + ExchangeWorkFolder(), className + ":Create()"};
  return std::nullopt;
}

bool HandOver(const std::string& name, const std::string& text, const std::string& folder) {
  const fs::path work = fs::path(ExchangeWorkFolder()) / name;
  bool done = false;
  {
    // The stream's scope ends before the copy, so the file is closed by then.
    std::ofstream out(work, std::ios::binary | std::ios::trunc);
    out << text;
    done = static_cast<bool>(out.flush());
  }
  std::error_code ec;
  // The copy goes under "~" plus the name and is renamed once complete, so a reader looking for
  // the final name does not meet a half-copied file.
  const fs::path passing = fs::path(folder) / ("~" + name);
  done = done && fs::copy_file(work, passing, fs::copy_options::overwrite_existing, ec);
  if (done) fs::rename(passing, fs::path(folder) / name, ec);
  // Settled before the work file is removed, because that call overwrites ec.
  done = done && !ec;
  fs::remove(work, ec);
  return done;
}

std::optional<std::string> ReadExchangeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Only a file that can't be opened gives nullopt; an empty one gives an empty string.
  if (!in) return std::nullopt;
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::optional<std::string> AwaitFile(didizev::Clock& clock, const std::string& path, int looks,
                                     std::chrono::milliseconds pause, EmptyAnswer empty) {
  bool seenEmpty = false;
  DeviceWait wait(clock, clock.Now(), looks * pause);
  for (int look = 0; look < looks; ++look) {
    wait.Step();
    std::error_code ec;
    if (fs::exists(path, ec) && !ec) {
      const auto size = fs::file_size(path, ec);
      if (!ec && size > 0) {
        if (auto text = ReadExchangeFile(path)) return text;
      } else if (!ec && empty == EmptyAnswer::Settled) {
        // The program may have made the file and not yet written it: an
        // answer that is still empty one pause later is the empty answer.
        if (seenEmpty) return std::string();
        seenEmpty = true;
      }
    }
    // Also runs after the last look, so 3 looks at 200 ms take about 600 ms before nullopt.
    clock.SleepFor(pause);
  }
  return std::nullopt;
}

std::string FieldText(const didizev::Value& value) {
  if (value.IsText()) return didizev::AllTrim(value.Text());
  if (value.IsNumber()) return didizev::NTRIM(value.Number());
  return {};
}

std::string XmlEscaped(std::string_view text) {
  std::string out;
  // One pass over the input, so the "&" of an inserted entity is not escaped again.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

void FillArticleList(TFpArtikli* oForm, const std::vector<DeviceArticle>& articles, bool showBar) {
  if (!oForm || !oForm->Hs) return;
  oForm->Hs->Zap();
  vistel::TProgBar* bar = oForm->ProgBar.get();
  if (bar) {
    bar->SetMin(0);
    bar->SetMax(static_cast<double>(articles.size()));
    bar->SetData(0);
    if (showBar) bar->Show();
  }
  long n = 0;
  for (const auto& a : articles) {
    if (bar) bar->SetData(++n);
    oForm->Hs->Append({"sifra", "naziv", "tarifa", "cena"}, {a.plu, didizev::PadR(a.naziv, 30), a.tarifa, a.cena});
  }
  if (bar && showBar) bar->Hide();
}

FpClock PcVreme(const didizev::Date& date, const std::string& time) {
  FpClock clock{date, time};
  if (clock.date.IsEmpty() || clock.time.empty()) {
    // One reading fills both gaps, so date and time come from the same moment.
    const PcNow now = PcClockNow();
    if (clock.date.IsEmpty()) clock.date = now.date;
    if (clock.time.empty()) clock.time = now.time;
  }
  return clock;
}

}  // namespace brimvel

// Shared set-up of the administration tests: the process-wide records at
// their defaults, boxes answered and recorded, a recording driver registered
// as the settings' driver, and a way to act on a window once it is shown.
#pragma once

#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/shell/records.h"
#include "brimvel/tests/fixtures/show_watcher.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brimvel::admintest {

// What the driver objects were asked, in order, across all of them.
struct DriverLog {
  std::vector<std::string> calls;
  std::vector<gui::Window*> reportParents;
  bool clockChanges = true;
  bool reportsSucceed = true;  // what Izvestaj answers
};

// A device that answers every operation and writes it down.
class TFpRecording : public TFpDriver {
 public:
  explicit TFpRecording(DriverLog& log) : log_(log) {}
  std::optional<RunError> Init(const didizev::Value&, const didizev::Value&, const didizev::Value&,
                               const didizev::Value&, const didizev::Value&) override {
    return Note("Init"), std::nullopt;
  }
  std::optional<RunError> Create() override { return Note("Create"), std::nullopt; }
  void Destroy() override { Note("Destroy"); }
  bool Open() override { return lConnected = Note("Open"); }
  bool Close() override { return !(lConnected = !Note("Close")); }
  FpClock Vreme(const didizev::Date& date, const std::string& time) override { return Note("Vreme"), FpClock{date, time}; }
  bool Papir(int) override { return true; }
  bool Poruka(const std::optional<std::string>&, const std::optional<std::string>&) override { return true; }
  bool Depozit(const didizev::Decimal&) override { return true; }
  bool Izvestaj(gui::Window* parent, const std::string& kind, const didizev::Date& from,
                const didizev::Date& to) override {
    log_.reportParents.push_back(parent);
    return Note("Izvestaj " + kind + (from.IsEmpty() ? "" : " " + didizev::DToS(from) + " " + didizev::DToS(to))) &&
           log_.reportsSucceed;
  }
  bool Letnje() override { return Note("Letnje") && log_.clockChanges; }
  bool Zimsko() override { return Note("Zimsko") && log_.clockChanges; }
  bool Fioka() override { return true; }
  bool Status() override { return true; }
  bool ArtikalTest() override { return true; }
  void ArtikleCitaj(TFpArtikli*) override { Note("ArtikleCitaj"); }
  bool ArtikleBrisi() override { return true; }
  didizev::Value Racun(gui::Window*, const std::string&, didizev::TType& pay) override { return pay.GetData(); }
  FpOpenReceipt RacunInfo() override { return Note("RacunInfo"), FpOpenReceipt{}; }
  bool RacunPlati(const didizev::Decimal&) override { return true; }

 private:
  bool Note(const std::string& call) {
    log_.calls.push_back(call);
    return true;
  }
  DriverLog& log_;
};

class AdminTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    ResetSysRecords();
    SysPos().Set("Pos_Driver", " FpRecording ");
  }
  void TearDown() override { ResetSysRecords(); }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& b : boxes.boxes) texts.push_back(b.text);
    return texts;
  }

  DriverLog log;
  ScopedDriverClass driverClass{"TFpRecording", [this] { return DriverRef(new TFpRecording(log)); }};
  gui::ScriptedAnswerer boxes;
};

}  // namespace brimvel::admintest

// Shared set-up of the fiscal tests: the process-wide records at their
// defaults, the ports' memory (silence, sequence numbers) fresh, boxes
// answered and recorded without windows, amounts from text.
#pragma once

#include "brimvel/fiscal/devicesilence.h"
#include "brimvel/fiscal/devicewait.h"
#include "brimvel/fiscal/drivers/framedriver.h"
#include "brimvel/shell/records.h"
#include "didizev/decimal.h"
#include "platform/gui/msgbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel::testing {

inline didizev::Decimal D(const char* text) { return *didizev::Decimal::Parse(text); }

// Number fields of a damaged reply, none of them a count or an amount in
// whole hundredths: empty, letters, a point, trailing junk, two signs, a
// sign alone, a blank inside, a hexadecimal text, past the range.
inline const std::vector<std::string>& DamagedNumberFields() {
  static const std::vector<std::string> fields = {"", "ab", "7.1", "41x", "++41", "+-41", "+", "4 1", "0x29",
                                                  "99999999999999999999"};
  return fields;
}

// A fault table runs its rows in turn in one test; POS_FAULT names one row to
// run alone, as its table names it (unset: every row), so that a row that
// passes only on what an earlier one left shows. POS_FAULT=list prints each
// row's name (the first of `names`) and runs none.
inline bool RowChosen(std::initializer_list<std::string_view> names) {
  const char* only = std::getenv("POS_FAULT");
  if (only == nullptr) return true;
  if (std::string_view(only) == "list") {
    std::printf("ROW %.*s\n", static_cast<int>(names.begin()->size()), names.begin()->data());
    return false;
  }
  return std::find(names.begin(), names.end(), std::string_view(only)) != names.end();
}

// What the program remembers of its device ports across driver objects,
// forgotten: each test meets its ports as a freshly started program does.
inline void ForgetDevicePorts() {
  ForgetSilentPorts();
  TFpFramed::ForgetSequences();
}

// The device-wait notices shown while it lives ("" for the notice taken
// away); the window installed before is put back after.
class RecordedWaits {
 public:
  RecordedWaits()
      : before_(SetDeviceWaitShow([this](const std::optional<std::string>& t) { shown.push_back(t.value_or("")); })) {}
  ~RecordedWaits() { SetDeviceWaitShow(std::move(before_)); }
  RecordedWaits(const RecordedWaits&) = delete;
  RecordedWaits& operator=(const RecordedWaits&) = delete;

  std::vector<std::string> shown;

 private:
  DeviceWaitShow before_;
};

class FiscalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSysRecords();
    ForgetDevicePorts();
  }
  void TearDown() override {
    ResetSysRecords();
    ForgetDevicePorts();
  }

  // The texts of the boxes shown so far.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& b : boxes.boxes) texts.push_back(b.text);
    return texts;
  }

  gui::ScriptedAnswerer boxes;
};

}  // namespace brimvel::testing

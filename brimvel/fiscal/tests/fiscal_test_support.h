// Shared set-up of the fiscal tests: the process-wide records at their
// defaults, boxes answered and recorded without windows, amounts from text.
#pragma once

#include "brimvel/shell/records.h"
#include "didizev/decimal.h"
#include "platform/gui/msgbox.h"

#include <gtest/gtest.h>

#include <string>

namespace brimvel::testing {

inline didizev::Decimal D(const char* text) { return *didizev::Decimal::Parse(text); }

class FiscalTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSysRecords(); }
  void TearDown() override { ResetSysRecords(); }

  // The texts of the boxes shown so far.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& b : boxes.boxes) texts.push_back(b.text);
    return texts;
  }

  gui::ScriptedAnswerer boxes;
};

}  // namespace brimvel::testing

#pragma once
// Navigation cases that every data set must pass, whatever holds its rows.
// A test program supplies a factory that makes a created data set with the
// columns sifra (number) and naziv (text) holding the first n rows of
// NavigationRows(), in that order, and runs the cases:
//
//   class MyNavigation : public ::testing::TestWithParam<NavigationCase> {};
//   TEST_P(MyNavigation, Case) { RunNavigationCase(GetParam(), MakeMySet); }
//   INSTANTIATE_TEST_SUITE_P(My, MyNavigation,
//       ::testing::ValuesIn(NavigationCases()), NavigationCaseName);

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "didizev/dataset.h"

namespace didizev::testing {

struct NavigationRow {
  long sifra;
  const char* naziv;
};

inline const std::vector<NavigationRow>& NavigationRows() {
  static const std::vector<NavigationRow> rows = {{10, "Čaj"}, {20, "Šljivovica"}, {30, "Ajvar"}};
  return rows;
}

// Makes a created data set over the first `rows` of NavigationRows().
using NavigationFactory = std::function<std::shared_ptr<DataSet>(std::size_t rows)>;

enum class NavOp { GoTop, GoBottom, GoTo, Skip, Delete, Zap };

struct NavStep {
  NavOp op;
  long arg;     // GoTo's row, Skip's count
  long result;  // what Skip returns (1/0 for Delete's true/false); ignored otherwise
  long recNo;
  bool bof, eof, found;
  long sifra;  // Get("sifra") afterwards: 0 when there are no rows
};

struct NavigationCase {
  const char* name;
  std::size_t rows;
  std::vector<NavStep> steps;
};

inline const std::vector<NavigationCase>& NavigationCases() {
  using O = NavOp;
  constexpr bool T = true, F = false;
  static const std::vector<NavigationCase> cases = {
      {"EmptyAfterCreate", 0, {{O::GoTop, 0, 0, 1, T, T, F, 0}}},
      {"EmptyGoBottom", 0, {{O::GoBottom, 0, 0, 1, T, T, F, 0}}},
      {"EmptySkipChangesNothing", 0,
       {{O::Skip, 1, 0, 1, T, T, F, 0}, {O::Skip, -1, 0, 1, T, T, F, 0}}},
      {"EmptyGoTo", 0, {{O::GoTo, 1, 0, 1, T, T, F, 0}, {O::GoTo, 0, 0, 1, T, T, F, 0}}},
      {"OneRowTopAndBottom", 1,
       {{O::GoTop, 0, 0, 1, T, F, T, 10}, {O::GoBottom, 0, 0, 1, F, T, T, 10}}},
      {"OneRowSkipEndsLoop", 1,
       {{O::GoTop, 0, 0, 1, T, F, T, 10}, {O::Skip, 1, 0, 1, F, T, T, 10}}},
      {"OneRowSkipBack", 1, {{O::GoBottom, 0, 0, 1, F, T, T, 10}, {O::Skip, -1, 0, 1, T, F, T, 10}}},
      {"ManyForward", 3,
       {{O::GoTop, 0, 0, 1, T, F, T, 10},
        {O::Skip, 1, 1, 2, F, F, T, 20},
        {O::Skip, 1, 1, 3, F, F, T, 30},
        {O::Skip, 1, 0, 3, F, T, T, 30}}},
      {"ManySkipCutShort", 3,
       {{O::GoTo, 2, 0, 2, F, F, T, 20},
        {O::Skip, -5, -1, 1, T, F, T, 10},
        {O::Skip, 5, 2, 3, F, T, T, 30},
        {O::Skip, -1, -1, 2, F, F, T, 20}}},
      {"ManyGoBottomIsEof", 3, {{O::GoBottom, 0, 0, 3, F, T, T, 30}}},
      {"ManyGoToOutOfRange", 3,
       {{O::GoTo, 0, 0, 1, T, F, T, 10},
        {O::GoTo, 99, 0, 3, F, T, T, 30},
        {O::GoTo, -4, 0, 1, T, F, T, 10},
        {O::GoTo, 2, 0, 2, F, F, T, 20}}},
      {"DeleteLastOfMany", 3,
       {{O::GoBottom, 0, 0, 3, F, T, T, 30}, {O::Delete, 0, 1, 2, F, F, T, 20}}},
      {"DeleteMiddleMovesUp", 3,
       {{O::GoTo, 2, 0, 2, F, F, T, 20},
        {O::Delete, 0, 1, 2, F, F, T, 30},
        {O::Skip, 1, 0, 2, F, T, T, 30}}},
      {"DeleteOnlyRow", 1,
       {{O::GoTop, 0, 0, 1, T, F, T, 10},
        {O::Delete, 0, 1, 1, T, T, F, 0},
        {O::Delete, 0, 0, 1, T, T, F, 0},
        {O::Skip, 1, 0, 1, T, T, F, 0}}},
      {"DeleteEverythingFromTop", 3,
       {{O::GoTop, 0, 0, 1, T, F, T, 10},
        {O::Delete, 0, 1, 1, F, F, T, 20},
        {O::Delete, 0, 1, 1, F, F, T, 30},
        {O::Delete, 0, 1, 1, T, T, F, 0}}},
      // After Zap the set is at its end, so a "while not Eof ... Skip" loop
      // over it ends at once.
      {"ZapFromMiddle", 3,
       {{O::GoTo, 2, 0, 2, F, F, T, 20},
        {O::Zap, 0, 0, 1, T, T, F, 0},
        {O::Skip, 1, 0, 1, T, T, F, 0},
        {O::GoTop, 0, 0, 1, T, T, F, 0}}},
      {"ZapFromBottom", 3,
       {{O::GoBottom, 0, 0, 3, F, T, T, 30}, {O::Zap, 0, 0, 1, T, T, F, 0},
        {O::GoBottom, 0, 0, 1, T, T, F, 0}}},
  };
  return cases;
}

inline void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.name; }

inline std::string NavigationCaseName(const ::testing::TestParamInfo<NavigationCase>& info) {
  return info.param.name;
}

inline void RunNavigationCase(const NavigationCase& c, const NavigationFactory& make) {
  const std::shared_ptr<DataSet> ds = make(c.rows);
  ASSERT_TRUE(ds);
  ASSERT_TRUE(ds->IsCreated());
  ASSERT_EQ(ds->RowCount(), static_cast<long>(c.rows));
  long rows = static_cast<long>(c.rows);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const NavStep& s = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    switch (s.op) {
      case NavOp::GoTop: ds->GoTop(); break;
      case NavOp::GoBottom: ds->GoBottom(); break;
      case NavOp::GoTo: ds->GoTo(s.arg); break;
      case NavOp::Skip: EXPECT_EQ(ds->Skip(s.arg), s.result) << "Skip's result"; break;
      case NavOp::Delete: {
        const bool removed = ds->Delete();
        EXPECT_EQ(removed, s.result != 0) << "Delete's result";
        rows -= removed ? 1 : 0;
        break;
      }
      case NavOp::Zap:
        EXPECT_TRUE(ds->Zap());
        rows = 0;
        break;
    }
    EXPECT_EQ(ds->RowCount(), rows);
    EXPECT_EQ(ds->Empty(), rows == 0);
    EXPECT_EQ(ds->RecNo(), s.recNo) << "RecNo";
    EXPECT_EQ(ds->Bof(), s.bof) << "Bof";
    EXPECT_EQ(ds->Eof(), s.eof) << "Eof";
    EXPECT_EQ(ds->Found(), s.found) << "Found";
    EXPECT_EQ(ds->Get(Value("sifra")), Value(s.sifra)) << "sifra of the current row";
    EXPECT_EQ(ds->GetRow().IsNil(), rows == 0) << "GetRow";
  }
}

}  // namespace didizev::testing

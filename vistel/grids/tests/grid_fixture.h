// Shared set-up of the grid tests: the one QApplication, a small in-memory
// data set, and the process-wide connection to the test cluster.
#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "didizev/date.h"
#include "didizev/thash.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/catalogue.h"
#include "sqlgate/tpostgre.h"

namespace vistel::testing {

inline QApplication& GridApp() { return TestApp(); }

inline didizev::Value Arr(didizev::Array items) { return didizev::Value::MakeArray(std::move(items)); }

// Columns broj N(5), naziv C(20), iznos N(12,2), stt L, datum D, oid N; one
// row per {broj, naziv, iznos, stt}.
struct Line {
  long broj;
  const char* naziv;
  const char* iznos;
  bool stt;
};

inline std::shared_ptr<didizev::THash> Orders(const std::vector<Line>& lines) {
  using didizev::Value;
  const Value structure = Arr({Arr({"broj", "N", 5, 0}), Arr({"naziv", "C", 20, 0}), Arr({"iznos", "N", 12, 2}),
                               Arr({"stt", "L", 1, 0}), Arr({"datum", "D", 8, 0}), Arr({"oid", "N", 10, 0})});
  didizev::Array rows;
  long oid = 100;
  for (const Line& l : lines)
    rows.push_back(Arr({Value(l.broj), Value(l.naziv), Value(didizev::Decimal::Parse(l.iznos).value()), Value(l.stt),
                        Value(didizev::Date::FromYmd(2026, 12, static_cast<int>(l.broj)).value()), Value(oid++)}));
  return std::make_shared<didizev::THash>(structure, Arr(std::move(rows)));
}

// oPg connected to the test cluster as the program sets it up, for as long
// as the object lives.
class Connected {
 public:
  Connected() {
    pg_ = sqlgate::TPostGre::New();
    ok_ = pg_->connect(sqlgate::builtInConnParams()) && pg_->exec("set datestyle to sql, dmy;") &&
          sqlgate::PGTYPES(pg_);
    sqlgate::oPg = pg_;
  }
  ~Connected() { sqlgate::oPg = nullptr; }
  bool ok() const { return ok_; }
  const sqlgate::ConnRef& pg() const { return pg_; }

 private:
  sqlgate::ConnRef pg_;
  bool ok_ = false;
};

}  // namespace vistel::testing

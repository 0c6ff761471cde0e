// Shared set-up of the tests that talk to the test cluster: a connection made
// from the environment (scripts/test exports PGHOST, PGPORT, PGUSER,
// PGDATABASE) and recorders for what the layer shows to the user.
#pragma once

#include "didizev/date.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sqlgate/catalogue.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpostgre.h"
#include "sqlgate/ui_hooks.h"

namespace sqlgate::testing {

// Records every error box and message box while it lives.
class BoxRecorder {
 public:
  BoxRecorder() {
    oldError_ = setErrorBox([this](const std::string& text, const std::string& caption) {
      errors.push_back({text, caption});
      if (auto run = onError) run();  // a copy: the hook may clear itself
    });
    oldMessage_ = setMessageBox([this](const std::string& text, const std::string& title) {
      messages.push_back({text, title});
    });
  }
  ~BoxRecorder() {
    setErrorBox(std::move(oldError_));
    setMessageBox(std::move(oldMessage_));
  }
  std::vector<std::pair<std::string, std::string>> errors;    // text, caption
  std::vector<std::pair<std::string, std::string>> messages;  // text, title
  std::function<void()> onError;                              // runs inside the error box

 private:
  ErrorBox oldError_;
  MessageBox oldMessage_;
};

// A connected TPostGre as the program sets it up: datestyle sql, dmy and the
// type table loaded. It is also oPg while the test runs.
class PgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pg = TPostGre::New();
    ASSERT_TRUE(pg->connect(builtInConnParams())) << pg->errorMessage();
    ASSERT_TRUE(pg->exec("set datestyle to sql, dmy;"));
    ASSERT_TRUE(PGTYPES(pg));
    oPg = pg;
  }
  void TearDown() override { oPg = nullptr; }

  // The documents of the current year as start-up opens them: the year's row
  // (which makes its schema once) and the search path through that schema.
  void UseThisYear() { UseYear(std::to_string(didizev::Date::Today().Year())); }
  void UseYear(const std::string& year) {
    ASSERT_TRUE(pg->exec("insert into root.godina values ('" + year + "') on conflict do nothing;"));
    ASSERT_TRUE(pg->exec("set search_path to public, root, funkcije, posl" + year + ";"));
  }
  // Removes a year a test made (UseYear), its schema and its row; out of the
  // views of every year first, so that dropping it drops no view another
  // test is reading.
  void DropYear(const std::string& year) {
    pg->exec("do $$ begin perform set_config('client_min_messages', 'warning', true); if to_regnamespace('posl" +
                 year + "') is not null then alter schema posl" + year +
                 " rename to brisanje" + year + "; perform funkcije.godine_pregled(); drop schema brisanje" + year +
                 " cascade; end if; delete from root.godina where sifra='" + year + "'; end $$;",
             false);
  }

  ConnRef pg;
  BoxRecorder boxes;
};

}  // namespace sqlgate::testing

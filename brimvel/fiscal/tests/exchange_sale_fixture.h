// The set-up of a sale end to end through a file-exchange driver: the test
// cluster in one transaction that is rolled back, the program folder (with the
// driver's folders below it) in a temporary folder of the test's own, and
// answered boxes. The tests of the drivers take turns on the mirror
// fp_artikli, which each of them empties.
#pragma once

#include "brimvel/fiscal/tests/fake_fiscal_program.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/shell/records.h"
#include "didizev/date.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace brimvel::testing {

namespace fs = std::filesystem;

class ExchangeSaleTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    TestApp();
    ResetSysRecords();
    ForgetDevicePorts();
    // A table that runs its rows on one test object (TearDown, SetUp) meets
    // each row with the answerer a test starts with: answers a row left over
    // never answer the next row's questions.
    answers.answers.clear();
    answers.boxes.clear();
    fs::remove_all(root);
    fs::create_directories(root);
    SysApp().Set("Path", root.string());
    ASSERT_NO_FATAL_FAILURE(UseThisYear());
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "begin;"));
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "select pg_advisory_xact_lock(1919); delete from fp_artikli;"));
    // Tax group Y9 is the device's group 2.
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "insert into tarife (sifra,naziv,stopa,fp_tarifa) values ('Y9','T19',20,'2') "
                                    "on conflict (sifra) do update set fp_tarifa='2';"));
  }
  void TearDown() override {
    sqlgate::PGEXEC(pg, "rollback;");
    ResetSysRecords();
    ForgetDevicePorts();
    fs::remove_all(root);
    PgTest::TearDown();
  }
  // Rows the sale needs, inside the test's transaction.
  void Given(const std::string& sql) { ASSERT_TRUE(sqlgate::PGEXEC(pg, sql)); }

  fs::path root = fs::temp_directory_path() /
                  ("sale-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  gui::ScriptedAnswerer answers;
};

}  // namespace brimvel::testing

// Shared set-up of the journals' database tests: the receipts' company
// "R29" with till "929", three cashiers (two whose codes begin alike) and
// receipts written in the test's transaction.
#pragma once

#include "brimvel/receipts/tests/receipts_db_fixture.h"

#include <string>

namespace brimvel::testing {

class JournalsDbTest : public ReceiptsDbTest {
 protected:
  void SetUp() override {
    ReceiptsDbTest::SetUp();
    ASSERT_TRUE(sqlgate::PGEXEC(pg,
                                "insert into korisnik (sifra, ime, prezime, username, uid) values "
                                "('0291', 'Ana', 'Lukić', 'r29a', 929291),"
                                "('0292', 'Ivan', 'Perić', 'r29b', 929292),"
                                "('02915', 'Eva', 'Kos', 'r29c', 929293) on conflict do nothing;"));
  }

  // A receipt of the till; `at` is an SQL timestamp expression; `amounts`
  // are iznos, pl_got, pl_cek, pl_kre, pl_ost. Gives its document id.
  std::string Doc(const std::string& broj, const std::string& tip, const std::string& kasir, const std::string& at,
                  bool fiscal = true, const std::string& amounts = "100, 100, 0, 0, 0",
                  const std::string& objekat = "929") {
    EXPECT_TRUE(sqlgate::PGEXEC(pg, "insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, datum, stt_fp, "
                                    "iznos, pl_got, pl_cek, pl_kre, pl_ost) values ('R29', '" +
                                        objekat + "', '255', '" + broj + "', '" + tip + "', '" + kasir + "', " + at +
                                        ", " + (fiscal ? "true" : "false") + ", " + amounts + ");"));
    return Text("select dokid from kasa_dok where kid='R29' and broj='" + broj + "' and objekat='" + objekat + "';");
  }
  // A receipt meant to be fiscal that still waits for the device at `step`
  // (fiscal flag false, as the receipt road stores it).
  void MakePending(const std::string& dokId, int step) {
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "update kasa_dok set stt_fp=false, fp_ceka=" + std::to_string(step) +
                                        " where kid='R29' and dokid='" + dokId + "';"));
  }
  // Today at a time of day.
  static std::string Today(const std::string& time) { return "current_date + time '" + time + "'"; }
};

}  // namespace brimvel::testing

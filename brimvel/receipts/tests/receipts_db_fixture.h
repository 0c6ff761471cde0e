// Shared set-up of the receipt dialogs' database tests: the company "R29"
// with till "929" and a logged-in cashier, the current year's documents, two
// articles, boxes answered without windows. Everything a test writes stays
// in one transaction that is rolled back, unless the test asks to commit
// (then it cleans up its own company's rows itself).
#pragma once

#include "brimvel/shell/records.h"
#include "didizev/decimal.h"
#include "didizev/text.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/keys.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace brimvel::testing {

inline didizev::Decimal D(const char* text) { return *didizev::Decimal::Parse(text); }

class ReceiptsDbTest : public sqlgate::testing::PgTest {
 protected:
  explicit ReceiptsDbTest(bool inTransaction = true) : inTransaction_(inTransaction) {}

  void SetUp() override {
    TestApp();
    PgTest::SetUp();
    ResetSysRecords();
    SysPos().Set("Kli_Sifra", "R29");
    SysPos().Set("Pos_Sifra", "929");
    SysUsr().Set("Sifra", "0291 ");
    SysUsr().Set("Ime", "Ana");
    SysUsr().Set("Prezime", "Lukić");
    ASSERT_NO_FATAL_FAILURE(UseThisYear());
    if (inTransaction_) {
      ASSERT_TRUE(sqlgate::PGEXEC(pg, "begin;"));
      ASSERT_TRUE(sqlgate::PGEXEC(pg,
                                  "insert into artikli (sifra, orgsifra, naziv, jm, cena) values "
                                  "('R29A', '929001', 'R29 Kafa', 'Kom', 99.99),"
                                  "('R29B', '929002', 'R29 Sok', 'Kom', 50) on conflict do nothing;"));
    }
  }
  void TearDown() override {
    if (inTransaction_) sqlgate::PGEXEC(pg, "rollback;");
    ResetSysRecords();
    PgTest::TearDown();
  }

  // The text of a statement's single value.
  std::string Text(const std::string& sql) { return didizev::Var2Char(sqlgate::PGGET(pg, sql)); }

  // A line of a document of the company; the database numbers it.
  void Line(const std::string& dokid, const std::string& sifra, const char* kol, const char* cena) {
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) values ('" +
                                        SysPos().Get("Kli_Sifra").Text() + "', '" + dokid + "', '" + sifra + "', " +
                                        kol + ", " + cena + ", round(" + kol + "*" + cena + ", 2));"));
  }

  // What a grid shows in a cell (row and column from 0).
  static std::string Cell(const QTableView* view, int row, int column) {
    return didizev::AllTrim(view->model()->index(row, column).data().toString().toStdString());
  }
  // The user moves a grid's cursor to a row (from 0).
  static void MoveTo(QTableView* view, int row) { view->setCurrentIndex(view->model()->index(row, 0)); }

  // Runs a dialog modally; `during` acts once it runs.
  template <class Dialog>
  gui::ModalValue RunModal(Dialog& dlg, std::function<void()> during) {
    QTimer::singleShot(0, [during] { during(); });
    return dlg.ShowModal();
  }
  // Presses a push button as a click does, and lets it act.
  static void Press(gui::Window* button) {
    gui::PostAppEvent(gui::Event::Activate, {}, {}, button);
    gui::ProcessEvents();
  }

  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& b : answers.boxes) texts.push_back(b.text);
    return texts;
  }

  gui::ScriptedAnswerer answers;

 private:
  bool inTransaction_;
};

}  // namespace brimvel::testing

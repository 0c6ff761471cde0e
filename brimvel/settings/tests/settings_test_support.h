// What the settings dialog's tests share: the dialog made over the test
// cluster inside a transaction that is rolled back, and the user's actions
// on its controls.
#pragma once

#include "brimvel/settings/tpostavka.h"
#include "brimvel/shell/records.h"
#include "didizev/ttype.h"
#include "platform/gui/app.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"
#include "sqlgate/tresult.h"

#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace brimvel::test {

// An environment variable; "" when unset.
inline std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

class SettingsDialogTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    TestApp();
    PgTest::SetUp();
    ResetSysRecords();
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "begin;"));
    // Every test here rewrites the one settings row: they take turns, so two
    // running side by side wait for each other instead of deadlocking.
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "select pg_advisory_xact_lock(736015);"));
  }
  void TearDown() override {
    if (dlg) dlg->Destroy();
    dlg.reset();
    sqlgate::PGEXEC(pg, "rollback;", false);
    ResetSysRecords();
    PgTest::TearDown();
  }

  // A new dialog, created: the settings row loaded into it.
  TPostavka& Open() {
    if (dlg) dlg->Destroy();
    dlg = std::make_unique<TPostavka>();
    EXPECT_TRUE(dlg->Create());
    return *dlg;
  }
  // Closing through the title bar: the dialog saves.
  void CloseDialog() {
    gui::PostAppEvent(gui::Event::Close, {}, {}, dlg.get());
    gui::ProcessEvents();
  }
  // The settings row as the server holds it now.
  didizev::TType Row() {
    didizev::TType row;
    const sqlgate::ResultRef rs = sqlgate::PGUSE(pg, "select * from postavka;");
    if (rs && rs->rows() > 0) row.SetData(rs->GetData());
    sqlgate::PGCLOSE(rs);
    return row;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& b : answers.boxes) texts.push_back(b.text);
    return texts;
  }

  // The user picks entry n (from 1) of a drop-down list.
  static void Pick(vistel::PickList& list, int n) {
    auto* c = qobject_cast<QComboBox*>(list.Widget());
    c->setCurrentIndex(n - 1);
    emit c->activated(n - 1);
  }
  // The user picks the entry of a key; false when the list has none.
  static bool PickKey(vistel::PickList& list, const didizev::Value& key) {
    for (std::size_t i = 0; i < list.Data.size(); ++i) {
      if (list.Data[i].key == key) {
        Pick(list, static_cast<int>(i) + 1);
        return true;
      }
    }
    return false;
  }
  static void Click(gui::CheckBox& box) { qobject_cast<QCheckBox*>(box.Widget())->click(); }
  static std::string Caption(const gui::CheckBox& box) {
    return qobject_cast<QCheckBox*>(box.Widget())->text().toStdString();
  }
  // Whether a control takes input, its frame's state included.
  static bool Usable(const gui::Window& w) { return w.Widget()->isEnabled(); }

  gui::ScriptedAnswerer answers;
  std::unique_ptr<TPostavka> dlg;
};

}  // namespace brimvel::test

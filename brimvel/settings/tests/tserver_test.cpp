// The server-access dialog over an access file in a scratch folder named by
// the registry store, with the reload sent to the test cluster; and without
// that registry value, over the running cluster's own file.
#include "brimvel/settings/tests/settings_test_support.h"
#include "brimvel/settings/tserver.h"
#include "didizev/files.h"
#include "didizev/registry.h"
#include "didizev/regstore.h"
#include "didizev/text.h"

#include <QCheckBox>
#include <filesystem>
#include <unistd.h>

namespace brimvel {
namespace {

namespace fs = std::filesystem;

const std::string kFile =
    "local   all             all                                     peer\r\n"
    "# IPv4 local connections:\r\n"
    "host    all             all             127.0.0.1/32            scram-sha-256\r\n"
    "# IPv6 local connections:\r\n"
    "host    all             all             ::1/128                 scram-sha-256\r\n";

class TServerTest : public test::SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    root = fs::temp_directory_path() / ("brimvel-tserver-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "srv" / "data");
    didizev::SetDefaultRegistryStore(std::make_shared<didizev::FileRegistryStore>((root / "reg.json").string()));
    didizev::REGWRITEENTRY(kServerKey, "Path", didizev::Value((root / "srv").string()));
    ASSERT_TRUE(didizev::FILESAVE(Hba(), kFile));
  }
  void TearDown() override {
    if (server) server->Destroy();
    server.reset();
    didizev::SetDefaultRegistryStore(nullptr);
    fs::remove_all(root);
    SettingsDialogTest::TearDown();
  }
  std::string Hba() const { return (root / "srv" / "data" / "pg_hba.conf").string(); }
  TServer& OpenServer() {
    server = std::make_unique<TServer>();
    EXPECT_TRUE(server->Create());
    return *server;
  }
  static bool Ticked(gui::CheckBox& box) { return qobject_cast<QCheckBox*>(box.Widget())->isChecked(); }
  static long Result(const TServer& d) {
    const auto* v = std::get_if<long>(&d.ModalResult());
    return v ? *v : -1;
  }

  fs::path root;
  std::unique_ptr<TServer> server;
};

TEST_F(TServerTest, OpensOnTheRegistrysFolderAndSavesAndReloads) {
  TServer& d = OpenServer();
  EXPECT_EQ(d.Path, Hba());
  EXPECT_TRUE(Ticked(*d.ChkLok));
  EXPECT_EQ(didizev::AllTrim(d.EdtLokA->GetData() + "." + d.EdtLokD->GetData()), "127.1");
  EXPECT_EQ(d.LstLokMsk->GetData().Text(), "/32");
  EXPECT_FALSE(Ticked(*d.ChkNet));
  EXPECT_EQ(d.LstNetMsk->GetData().Text(), "/24");
  EXPECT_EQ(d.LstAllMsk->GetData().Text(), "/0");

  Click(*d.ChkNet);
  d.EdtNetA->SetData("192");
  d.EdtNetB->SetData("168");
  d.EdtNetC->SetData("1");
  d.EdtNetD->SetData("0");
  d.BtnOk->Activate();
  EXPECT_EQ(Result(d), 1);
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front().text;
  EXPECT_EQ(didizev::FILELOAD(Hba()),
            "local   all             all                                     peer\r\n"
            "# IPv4 local connections:\r\n"
            "host    all    all    127.0.0.1/32    md5\r\n"
            "host    all    all    192.168.1.0/24    md5\r\n"
            "# IPv6 local connections:\r\n"
            "host    all             all             ::1/128                 scram-sha-256\r\n");
  // The reload went to the server on the program's connection.
  EXPECT_EQ(pg->LastError.status, "PGRES_TUPLES_OK");
  EXPECT_FALSE(fs::exists(root / "srv" / "data" / ".pg_hba.conf.new"));
}

TEST_F(TServerTest, RefusedSavesLeaveTheFileAndReloadNothing) {
  struct Case {
    const char* name;
    std::function<void(TServer&)> arrange;
    std::string message;
  } cases[] = {
      {"address part above 255", [](TServer& d) { d.EdtLokD->SetData("300"); }, "Neispravna adresa."},
      {"empty address part", [](TServer& d) { d.EdtLokB->SetData(""); }, "Neispravna adresa."},
      {"file cannot be written",
       [this](TServer&) { fs::create_directories(root / "srv" / "data" / ".pg_hba.conf.new"); },
       "Datoteka " + Hba() + " nije upisana."},
      {"file lost its block", [this](TServer&) { didizev::FILESAVE(Hba(), "local all all peer\n"); },
       "Datoteka " + Hba() + " nije upisana."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(didizev::FILESAVE(Hba(), kFile));
    TServer& d = OpenServer();
    c.arrange(d);
    const std::string before = didizev::FILELOAD(Hba());
    answers.boxes.clear();
    pg->exec("select 1;");
    d.BtnOk->Activate();
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(didizev::FILELOAD(Hba()), before);
    EXPECT_EQ(Result(d), 0);
    EXPECT_EQ(pg->LastError.status, "PGRES_TUPLES_OK");
    fs::remove_all(root / "srv" / "data" / ".pg_hba.conf.new");
  }
}

TEST_F(TServerTest, CancelLeavesTheFile) {
  TServer& d = OpenServer();
  Click(*d.ChkAll);
  d.BtnCancel->Activate();
  EXPECT_EQ(Result(d), 2);
  d.SetModalResult(0L);
  d.KeyBoard(gui::Key::Esc);
  EXPECT_EQ(Result(d), 2);
  EXPECT_EQ(didizev::FILELOAD(Hba()), kFile);
}

TEST_F(TServerTest, WithoutTheRegistryValueTheClustersOwnFileIsRead) {
  didizev::REGDELETEENTRY(kServerKey, "Path");
  const std::string own = sqlgate::PGGET(pg, "show hba_file;").Text();
  ASSERT_FALSE(own.empty());
  TServer& d = OpenServer();
  EXPECT_EQ(d.Path, own);
  EXPECT_TRUE(answers.boxes.empty());
}

}  // namespace
}  // namespace brimvel

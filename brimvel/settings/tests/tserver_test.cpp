// The server-access dialog over an access file in a scratch folder named by
// the registry store (saves that stop before the reload); over a throw-away
// cluster's own file, owned by postgres while the tests run as root, whose
// server's reading (pg_hba_file_rules) is checked after every save; and
// with a fresh registry store, over the running cluster's own file.
#include "brimvel/settings/tests/scratch_cluster.h"
#include "brimvel/settings/tests/settings_test_support.h"
#include "brimvel/settings/tserver.h"
#include "didizev/files.h"
#include "didizev/registry.h"
#include "didizev/regstore.h"
#include "didizev/text.h"

#include <QCheckBox>
#include <filesystem>
#include <sys/stat.h>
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
  // The user types an address into a row's four fields.
  static void Type(std::array<vistel::TEditString*, 4> fields, std::array<const char*, 4> parts) {
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->SetData(parts[i]);
  }
  static bool Ticked(gui::CheckBox& box) { return qobject_cast<QCheckBox*>(box.Widget())->isChecked(); }
  static long Result(const TServer& d) {
    const auto* v = std::get_if<long>(&d.ModalResult());
    return v ? *v : -1;
  }

  fs::path root;
  std::unique_ptr<TServer> server;
};

TEST_F(TServerTest, OpensOnTheRegistrysFolderAndPutsBackAFileTheServerDoesNotRead) {
  TServer& d = OpenServer();
  EXPECT_EQ(d.Path, Hba());
  EXPECT_TRUE(Ticked(*d.ChkLok));
  EXPECT_EQ(didizev::AllTrim(d.EdtLokA->GetData() + "." + d.EdtLokD->GetData()), "127.1");
  EXPECT_EQ(d.LstLokMsk->GetData().Text(), "/32");
  EXPECT_FALSE(Ticked(*d.ChkNet));
  EXPECT_EQ(d.LstNetMsk->GetData().Text(), "/24");
  EXPECT_EQ(d.LstAllMsk->GetData().Text(), "/0");
  EXPECT_TRUE(answers.boxes.empty());

  // The test cluster reads another file: the new one was never loaded.
  Click(*d.ChkNet);
  Type({d.EdtNetA.get(), d.EdtNetB.get(), d.EdtNetC.get(), d.EdtNetD.get()}, {"192", "168", "1", "0"});
  d.BtnOk->Activate();
  EXPECT_EQ(Result(d), 0);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Server ne prihvata datoteku " + Hba() + "\r\nvraćena je prethodna."});
  EXPECT_EQ(didizev::FILELOAD(Hba()), kFile);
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

// A fresh registry store names no folder of its own.
TEST_F(TServerTest, WithoutAFolderSetTheClustersOwnFileIsRead) {
  didizev::SetDefaultRegistryStore(std::make_shared<didizev::FileRegistryStore>((root / "fresh.json").string()));
  const std::string own = sqlgate::PGGET(pg, "show hba_file;").Text();
  ASSERT_FALSE(own.empty());
  TServer& d = OpenServer();
  EXPECT_EQ(d.Path, own);
  EXPECT_TRUE(answers.boxes.empty());
}

// The head of every file written to the throw-away cluster: its own
// connection keeps coming in through the socket.
const std::string kHead = "local all all trust\n";
const std::string kStock = kHead +
                           "# IPv4 local connections:\n"
                           "host    all    all    127.0.0.1/32    md5\n"
                           "# IPv6 local connections:\n"
                           "host    all    all    ::1/128    md5\n"
                           "host    replication    all    127.0.0.1/32    trust\n";

// The dialog over the own access file of a cluster made for these tests: the
// file belongs to postgres, the tests (the program) run as root.
class TServerClusterTest : public TServerTest {
 protected:
  static void SetUpTestSuite() { cluster = new test::ScratchCluster(); }
  static void TearDownTestSuite() {
    delete cluster;
    cluster = nullptr;
  }
  void SetUp() override {
    TServerTest::SetUp();
    if (!cluster->ready) GTEST_SKIP() << "needs root and PostgreSQL's programs; see " << cluster->dir;
    WriteHba(kStock);
    scratch = sqlgate::TPostGre::New();
    ASSERT_TRUE(scratch->connect(cluster->Params())) << scratch->errorMessage();
    sqlgate::oPg = scratch;
    didizev::REGWRITEENTRY(kServerKey, "Path", didizev::Value(cluster->dir));
  }
  void TearDown() override {
    if (scratch) {
      WriteHba(kStock);
      scratch->exec("select pg_reload_conf();", false);
    }
    TServerTest::TearDown();
  }
  void WriteHba(const std::string& text) {
    ASSERT_TRUE(didizev::FILESAVE(cluster->Hba(), text));
    ASSERT_EQ(chown(cluster->Hba().c_str(), cluster->uid, cluster->gid), 0);
    ASSERT_EQ(chmod(cluster->Hba().c_str(), 0600), 0);
  }
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> values;
    EXPECT_TRUE(scratch->exec(sql, false)) << scratch->LastError.message;
    for (int r = 0; scratch->Result && r < scratch->Result->rows(); ++r)
      values.push_back(scratch->Result->getValue(r, 0));
    return values;
  }
  // The server's own reading of its file: every faulty line, and every rule
  // that lets a client in over the network (not rejecting, not only the
  // loopback addresses), in file order.
  std::vector<std::string> NetworkGrants() {
    return Column(
        "select coalesce(error, type || ' ' || database::text || ' ' || user_name::text || ' ' || "
        "coalesce(address, '') || ' ' || coalesce(netmask, '') || ' ' || auth_method) "
        "from pg_hba_file_rules where error is not null or (type <> 'local' and auth_method <> 'reject' "
        "and not (address ~ '^127\\.' and netmask ~ '^255\\.') "
        "and not (address = '::1' and netmask = 'ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff')) "
        "order by line_number;");
  }
  void Untick(gui::CheckBox& box) {
    if (Ticked(box)) Click(box);
  }

  static test::ScratchCluster* cluster;
  sqlgate::ConnRef scratch;
};

test::ScratchCluster* TServerClusterTest::cluster = nullptr;

TEST_F(TServerClusterTest, TheSavedFileKeepsItsOwnerAndModeAndTheServerTakesIt) {
  TServer& d = OpenServer();
  ASSERT_EQ(d.Path, cluster->Hba());
  Click(*d.ChkNet);
  Type({d.EdtNetA.get(), d.EdtNetB.get(), d.EdtNetC.get(), d.EdtNetD.get()}, {"192", "168", "1", "0"});
  d.BtnOk->Activate();
  EXPECT_EQ(Result(d), 1);
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front().text;
  struct stat st {};
  ASSERT_EQ(stat(cluster->Hba().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, cluster->uid);
  EXPECT_EQ(st.st_gid, cluster->gid);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(NetworkGrants(), std::vector<std::string>{"host {all} {all} 192.168.1.0 255.255.255.0 md5"});
  EXPECT_EQ(Column("select auth_method from pg_hba_file_rules "
                   "where type = 'host' and address = '127.0.0.1' order by line_number;"),
            (std::vector<std::string>{"md5", "trust"}));
}

TEST_F(TServerClusterTest, AFileTheServerRefusesIsPutBackAndTheUserTold) {
  // A line of the local socket the dialog keeps, with a method the server
  // does not know.
  const std::string refused = kStock + "local all all nosuchmethod\n";
  WriteHba(refused);
  TServer& d = OpenServer();
  EXPECT_TRUE(answers.boxes.empty());
  Click(*d.ChkAll);
  Type({d.EdtAllA.get(), d.EdtAllB.get(), d.EdtAllC.get(), d.EdtAllD.get()}, {"0", "0", "0", "0"});
  d.BtnOk->Activate();
  EXPECT_EQ(Result(d), 0);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Server ne prihvata datoteku " + cluster->Hba() + "\r\nvraćena je prethodna."});
  EXPECT_EQ(didizev::FILELOAD(cluster->Hba()), refused);
  struct stat st {};
  ASSERT_EQ(stat(cluster->Hba().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, cluster->uid);
}

// Files that let clients in from the network through lines no row can show:
// the dialog says so when it opens, and a save with every row cleared leaves
// the server trusting no network. A lone CR is a blank to the server, so a
// commented line with one stays a comment.
TEST_F(TServerClusterTest, HostileFilesAreReportedAndASaveLeavesNoHiddenGrant) {
  const std::string v4 = "# IPv4 local connections:\n";
  const std::string v6 = "# IPv6 local connections:\nhost all all ::1/128 md5\n";
  const struct {
    const char* name;
    std::string text;
    bool reported;
  } cases[] = {
      {"grant before the IPv4 comment", kHead + "host all all 0.0.0.0/0 trust\n" + v4 + v6, true},
      {"octal zero", kHead + v4 + "host all all 00.0.0.0/0 md5\n" + v6, true},
      {"address and mask apart", kHead + v4 + "host all all 0.0.0.0 0.0.0.0 md5\n" + v6, true},
      {"keyword all", kHead + v4 + "host all all all md5\n" + v6, true},
      {"samenet", kHead + v4 + "host all all samenet md5\n" + v6, true},
      {"samehost", kHead + v4 + "host all all samehost md5\n" + v6, true},
      {"hostnossl", kHead + v4 + "hostnossl all all 0.0.0.0/0 md5\n" + v6, true},
      {"quoted all", kHead + v4 + "host \"all\" all 0.0.0.0/0 md5\n" + v6, true},
      {"list with all", kHead + v4 + "host all,kasa all 0.0.0.0/0 md5\n" + v6, true},
      {"trust", kHead + v4 + "host all all 192.168.1.0/24 trust\n" + v6, true},
      {"joined line", kHead + v4 + "host all all \\\n0.0.0.0/0 trust\n" + v6, true},
      {"ipv6 network", kHead + v4 + v6 + "host all all ::/0 md5\n", true},
      {"earlier network line", kHead + v4 + "host all all 10.0.0.0/8 md5\nhost all all 192.168.1.0/24 md5\n" + v6,
       true},
      {"lone CR", kHead + v4 + "# disabled:\rhost all all 0.0.0.0/0 trust\n" + v6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHba(c.text);
    answers.boxes.clear();
    if (c.reported) {
      EXPECT_FALSE(NetworkGrants().empty());
    }
    TServer& d = OpenServer();
    ASSERT_EQ(answers.boxes.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(answers.boxes[0].kind, gui::BoxKind::Warning);
      EXPECT_TRUE(answers.boxes[0].text.starts_with("Datoteka " + cluster->Hba() + " dozvoljava pristup"))
          << answers.boxes[0].text;
    }
    EXPECT_FALSE(Ticked(*d.ChkAll));
    for (gui::CheckBox* box : {d.ChkLok.get(), d.ChkNet.get(), d.ChkAll.get()}) Untick(*box);
    answers.boxes.clear();
    d.BtnOk->Activate();
    EXPECT_EQ(Result(d), 1);
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front().text;
    EXPECT_EQ(NetworkGrants(), std::vector<std::string>{});
    d.Destroy();
    server.reset();
    OpenServer();
    EXPECT_TRUE(answers.boxes.empty()) << "a saved file holds no hidden grant";
  }
}

// Address parts are written as their numbers (a leading 0 would be octal to
// the server, and 08 or 09 unreadable); a save keeps reject and trust lines
// as they were, and a second save of what the first wrote changes nothing.
TEST_F(TServerClusterTest, PartsAreWrittenAsNumbersAndASaveIsARoundTrip) {
  WriteHba(kHead + "# IPv4 local connections:\nhost all all 10.1.0.0/16 reject\n"
                   "host all all 127.0.0.1/32 trust\n# IPv6 local connections:\n");
  TServer& d = OpenServer();
  EXPECT_TRUE(answers.boxes.empty());
  EXPECT_FALSE(Ticked(*d.ChkLok));
  Click(*d.ChkNet);
  Type({d.EdtNetA.get(), d.EdtNetB.get(), d.EdtNetC.get(), d.EdtNetD.get()}, {"192", "168", "010", "09"});
  d.BtnOk->Activate();
  EXPECT_EQ(Result(d), 1);
  EXPECT_EQ(NetworkGrants(), std::vector<std::string>{"host {all} {all} 192.168.10.9 255.255.255.0 md5"});
  EXPECT_EQ(Column("select address || ' ' || auth_method from pg_hba_file_rules "
                   "where auth_method in ('reject', 'trust') and type = 'host' order by line_number;"),
            (std::vector<std::string>{"10.1.0.0 reject", "127.0.0.1 trust"}));

  const std::string first = didizev::FILELOAD(cluster->Hba());
  d.Destroy();
  server.reset();
  TServer& again = OpenServer();
  EXPECT_TRUE(answers.boxes.empty());
  EXPECT_EQ(again.EdtNetC->GetData() + again.EdtNetD->GetData(), "10 9  ");
  again.BtnOk->Activate();
  EXPECT_EQ(Result(again), 1);
  EXPECT_EQ(didizev::FILELOAD(cluster->Hba()), first);
}

}  // namespace
}  // namespace brimvel

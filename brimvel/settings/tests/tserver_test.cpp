// The server-access dialog over an access file in a scratch folder named by
// the registry store (saves that stop before the reload); over a throw-away
// cluster's own file, owned by postgres while the tests run as root, whose
// server's reading (pg_hba_file_rules) is checked after every save; and
// with a fresh registry store, over the running cluster's own file.
#include "brimvel/settings/tests/loopback_relay.h"
#include "brimvel/tests/fixtures/scratch_cluster.h"
#include "brimvel/settings/tests/settings_test_support.h"
#include "brimvel/settings/tserver.h"
#include "didizev/files.h"
#include "didizev/registry.h"
#include "didizev/regstore.h"
#include "didizev/text.h"
#include "platform/gui/tests/finger.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace brimvel {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kFile =
    "local   all             all                                     peer\r\n"
    "# IPv4 local connections:\r\n"
    "host    all             all             127.0.0.1/32            scram-sha-256\r\n"
    "# IPv6 local connections:\r\n"
    "host    all             all             ::1/128                 scram-sha-256\r\n";

// The access file as it stood each time the program asked the server to
// reload it: the connection's protocol trace goes to a stream that looks at
// each statement as it leaves, before the program goes on.
class FileAtEachReload {
 public:
  FileAtEachReload(sqlgate::TPostGre& connection, std::string path)
      : connection_(connection), path_(std::move(path)) {
    cookie_io_functions_t io{};
    io.write = &Write;
    stream_ = fopencookie(this, "w", io);
    if (stream_ == nullptr) return;
    setvbuf(stream_, nullptr, _IONBF, 0);
    connection_.trace(stream_);
  }
  ~FileAtEachReload() {
    connection_.untrace();
    if (stream_) fclose(stream_);
  }
  FileAtEachReload(const FileAtEachReload&) = delete;
  FileAtEachReload& operator=(const FileAtEachReload&) = delete;

  std::vector<std::string> texts;  // one per reload asked for

 private:
  static ssize_t Write(void* cookie, const char* data, size_t size) {
    static const std::string kReload = "select pg_reload_conf();";
    auto& self = *static_cast<FileAtEachReload*>(cookie);
    self.trace_.append(data, size);
    for (std::size_t at; (at = self.trace_.find(kReload, self.seen_)) != std::string::npos;) {
      self.texts.push_back(didizev::FILELOAD(self.path_));
      self.seen_ = at + kReload.size();
    }
    return static_cast<ssize_t>(size);
  }
  sqlgate::TPostGre& connection_;
  std::string path_;
  FILE* stream_ = nullptr;
  std::string trace_;
  std::size_t seen_ = 0;
};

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

// Where a changed row's line would let in what a reject line behind it
// refused, every answer to the question but "Da" writes nothing: "Ne", and
// Esc or the close box (0). The file keeps its bytes and its time, and the
// dialog stays open. "Da" writes the widened line in its place and has the
// server reload the file; the test cluster reads another file, so the old
// one goes back and is reloaded again.
TEST_F(TServerTest, OnlyDaToTheOvertakingQuestionWrites) {
  const std::string text = "local all all peer\r\n# IPv4 local connections:\r\nhost all all 127.0.0.1/32 md5\r\n"
                           "host all all 127.0.0.2/32 reject\r\n# IPv6 local connections:\r\n";
  const std::string widened = "local all all peer\r\n# IPv4 local connections:\r\n"
                              "host    all    all    127.0.0.1/8    md5\r\n"
                              "host all all 127.0.0.2/32 reject\r\n# IPv6 local connections:\r\n";
  const std::string question =
      "Izmenjeni red bi na svom mestu propustio ono što ovi redovi do sada odbijaju:\r\n"
      "host all all 127.0.0.2/32 reject\r\nSnimiti ipak ?";
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  const struct {
    const char* name;
    std::deque<int> answers;
    bool written;
  } cases[] = {{"Ne", {1}, false}, {"Esc or the close box", {0}, false}, {"Da", {2}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(didizev::FILESAVE(Hba(), text));
    fs::last_write_time(Hba(), old);
    TServer& d = OpenServer();
    d.LstLokMsk->SetData(didizev::Value("/8"));
    answers.boxes.clear();
    answers.answers = c.answers;
    std::vector<std::string> reloaded;
    {
      FileAtEachReload reloads(*pg, Hba());
      d.BtnOk->Activate();
      reloaded = reloads.texts;
    }
    EXPECT_EQ(Result(d), 0);
    ASSERT_EQ(answers.boxes.size(), c.written ? 2u : 1u);
    EXPECT_EQ(answers.boxes[0].text, question);
    EXPECT_EQ(reloaded, (c.written ? std::vector<std::string>{widened, text} : std::vector<std::string>{}));
    EXPECT_EQ(didizev::FILELOAD(Hba()), text);
    EXPECT_EQ(fs::last_write_time(Hba()) != old, c.written);
    d.Destroy();
    server.reset();
  }
}

// Each mask box, closed, is one row beside its row's address fields, over
// no other row, and nothing covers it: what the dialog shows there is the
// box with its row's mask. So also after a pick from its list, which drops
// over what lies below only while it is open.
TEST_F(TServerTest, EachClosedMaskBoxShowsItsRowsMaskBesideItsRow) {
  TServer& d = OpenServer();
  d.Show();
  QApplication::processEvents();
  const auto rows = std::to_array<std::pair<vistel::TArListBox*, vistel::TEditString*>>(
      {{d.LstLokMsk.get(), d.EdtLokD.get()}, {d.LstNetMsk.get(), d.EdtNetD.get()}, {d.LstAllMsk.get(), d.EdtAllD.get()}});
  const auto shown = [&](std::size_t r, const std::string& mask) {
    SCOPED_TRACE(r);
    auto* box = qobject_cast<QComboBox*>(rows[r].first->Widget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText().toStdString(), mask);
    EXPECT_EQ(rows[r].first->GetData(), didizev::Value(mask));
    const QRect at = box->geometry(), field = rows[r].second->Widget()->geometry();
    EXPECT_LE(std::abs(at.top() - field.top()), 2) << "beside its row";
    EXPECT_LE(std::abs(at.height() - field.height()), 4) << "one row tall";
    if (r + 1 < rows.size()) {
      EXPECT_FALSE(at.intersects(rows[r + 1].first->Widget()->geometry()));
      EXPECT_FALSE(at.intersects(rows[r + 1].second->Widget()->geometry()));
    }
    QWidget* seen = box->parentWidget()->childAt(at.center());
    EXPECT_TRUE(seen == box || box->isAncestorOf(seen)) << (seen ? seen->metaObject()->className() : "nothing");
  };
  const char* masks[] = {"/32", "/24", "/0"};
  for (std::size_t r = 0; r < rows.size(); ++r) shown(r, masks[r]);

  auto* box = qobject_cast<QComboBox*>(d.LstNetMsk->Widget());
  const QRect closed = box->geometry();
  box->showPopup();
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(list->isVisible());
  EXPECT_GE(list->window()->geometry().top(), box->mapToGlobal(QPoint(0, box->height() - 1)).y()) << "drops below";
  EXPECT_EQ(box->geometry(), closed);
  gui::test::Finger().Tap(list->viewport(), list->visualRect(list->model()->index(2, 0)).center());
  EXPECT_FALSE(list->isVisible());
  for (std::size_t r = 0; r < rows.size(); ++r) shown(r, r == kHbaNet ? "/16" : masks[r]);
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
  static void SetUpTestSuite() {
    cluster = new test::ScratchCluster();
    if (!cluster->ready) return;
    // Two roles that log in with the password "pw", one stored as an md5
    // hash, one as a SCRAM secret; and a second database.
    const sqlgate::ConnRef c = sqlgate::TPostGre::New();
    EXPECT_TRUE(c->connect(cluster->Params()));
    for (const char* sql : {"set password_encryption = 'md5';", "create role u_md5 login password 'pw';",
                            "set password_encryption = 'scram-sha-256';",
                            "create role u_scram login password 'pw';", "create database kasa;"})
      EXPECT_TRUE(c->exec(sql, false)) << sql << c->LastError.message;
  }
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
    fs::remove(cluster->Hba());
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
  // Every rule as the server reads the file, with its line number or not.
  std::vector<std::string> Rules(bool numbered = true) {
    return Column(std::string("select ") + (numbered ? "line_number || ': ' || " : "") +
                  "coalesce(type, '') || ' ' || coalesce(database::text, '') || ' ' || "
                  "coalesce(user_name::text, '') || ' ' || coalesce(address, '') || ' ' || "
                  "coalesce(netmask, '') || ' ' || coalesce(auth_method, '') || "
                  "coalesce(' ' || options::text, '') || coalesce(' ' || error, '') "
                  "from pg_hba_file_rules order by line_number;");
  }
  static std::vector<std::string> Without(std::vector<std::string> rules, const std::string& rule) {
    if (rule.empty()) return rules;
    const auto at = std::find(rules.begin(), rules.end(), rule);
    if (at == rules.end()) rules.push_back("missing: " + rule);
    else rules.erase(at);
    return rules;
  }

  struct Login {
    std::string from, user, password, db = "postgres";
  };
  // How the running server takes each login over TCP from its address:
  // "in", "rejected" (a reject line), "no entry" (no line) or "password".
  std::vector<std::string> Logins(const std::vector<Login>& logins) {
    std::vector<std::string> seen;
    for (const Login& l : logins) {
      test::LoopbackRelay relay(l.from, cluster->port);
      const sqlgate::ConnRef c = sqlgate::TPostGre::New();
      const bool in = c->connect({{"host", "127.0.0.1"}, {"port", std::to_string(relay.port)}, {"user", l.user},
                                  {"password", l.password}, {"dbname", l.db}, {"sslmode", "disable"},
                                  {"connect_timeout", "10"}});
      const std::string why = in ? "" : c->errorMessage();
      c->disconnect();
      if (in) seen.push_back("in");
      else if (why.find("rejects connection") != std::string::npos) seen.push_back("rejected");
      else if (why.find("no pg_hba.conf entry") != std::string::npos) seen.push_back("no entry");
      else if (why.find("password") != std::string::npos) seen.push_back("password");
      else seen.push_back(why);
    }
    return seen;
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
// the dialog says so when it opens and again before a save, and the save
// leaves them as they stand. A lone CR is a blank to the server, so a
// commented line with one stays a comment.
TEST_F(TServerClusterTest, HiddenGrantsAreReportedAndKept) {
  const std::string v4 = "# IPv4 local connections:\n";
  const std::string v6 = "# IPv6 local connections:\nhost all all ::1/128 md5\n";
  const struct {
    const char* name;
    std::string text;
    bool reported;
  } cases[] = {
      {"grant before the IPv4 comment", kHead + "host replication all 0.0.0.0/0 trust\n" + v4 + v6, true},
      {"octal zero", kHead + v4 + "host all all 00.0.0.0/0 md5\n" + v6, true},
      {"address and mask apart", kHead + v4 + "host all all 0.0.0.0 0.0.0.0 md5\n" + v6, true},
      {"keyword all", kHead + v4 + "host all all all md5\n" + v6, true},
      {"samenet", kHead + v4 + "host all all samenet md5\n" + v6, true},
      {"samehost", kHead + v4 + "host all all samehost md5\n" + v6, true},
      {"hostnossl", kHead + v4 + "hostnossl all all 0.0.0.0/0 md5\n" + v6, true},
      {"quoted all", kHead + v4 + "host \"all\" all 0.0.0.0/0 md5\n" + v6, true},
      {"list with all", kHead + v4 + "host all,kasa all 0.0.0.0/0 md5\n" + v6, true},
      {"joined line", kHead + v4 + "host replication all \\\n0.0.0.0/0 trust\n" + v6, true},
      {"ipv6 network", kHead + v4 + v6 + "host all all ::/0 md5\n", true},
      {"earlier network line", kHead + v4 + "host all all 10.0.0.0/8 md5\nhost all all 192.168.1.0/24 md5\n" + v6,
       true},
      {"trust fills its row", kHead + v4 + "host all all 192.168.1.0/24 trust\n" + v6, false},
      {"lone CR", kHead + v4 + "# disabled:\rhost all all 0.0.0.0/0 trust\n" + v6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHba(c.text);
    answers.boxes.clear();
    if (c.reported) {
      EXPECT_FALSE(NetworkGrants().empty());
    }
    const std::vector<std::string> rules = Rules();
    TServer& d = OpenServer();
    ASSERT_EQ(answers.boxes.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(answers.boxes[0].kind, gui::BoxKind::Warning);
      EXPECT_TRUE(answers.boxes[0].text.starts_with("Datoteka " + cluster->Hba() + " dozvoljava pristup"))
          << answers.boxes[0].text;
    }
    EXPECT_FALSE(Ticked(*d.ChkAll));
    d.BtnOk->Activate();
    EXPECT_EQ(Result(d), 1);
    ASSERT_EQ(answers.boxes.size(), c.reported ? 2u : 0u);
    if (c.reported) {
      EXPECT_EQ(answers.boxes[1].text, answers.boxes[0].text);
    }
    EXPECT_EQ(didizev::FILELOAD(cluster->Hba()), c.text);
    EXPECT_EQ(Rules(), rules);
    d.Destroy();
    server.reset();
  }
}

// The dialog reads and writes only a regular file of the server's user: a
// link (here to a file only root may read) or a file of another owner is
// refused, shown nowhere and left as it is, also when it takes the file's
// place while the dialog stands open.
TEST_F(TServerClusterTest, OnlyARegularFileOfTheServersUserIsOpened) {
  const std::string secret = cluster->dir + "/root-only";
  const std::string secretText = "# IPv4 local connections:\nhost all all 10.9.9.9/32 md5\n";
  ASSERT_TRUE(didizev::FILESAVE(secret, secretText));
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  const std::string refused = "Datoteka " + cluster->Hba() + " nije obična datoteka servera baze.";
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"link to root's file", [&] { fs::create_symlink(secret, cluster->Hba()); }},
      {"file of another owner", [&] { ASSERT_TRUE(didizev::FILESAVE(cluster->Hba(), kStock)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(cluster->Hba());
    c.make();
    answers.boxes.clear();
    TServer& d = OpenServer();
    EXPECT_EQ(Messages(), std::vector<std::string>{refused});
    EXPECT_FALSE(Ticked(*d.ChkNet));
    EXPECT_FALSE(Ticked(*d.ChkLok));
    // Refused, the dialog is not shown at all.
    ASSERT_TRUE(d.Path.empty());
    EXPECT_EQ(std::get<long>(d.ShowModal()), 2);
    d.Destroy();
    server.reset();

    WriteHba(kStock);
    TServer& open = OpenServer();
    fs::remove(cluster->Hba());
    c.make();
    const std::string before = fs::is_symlink(cluster->Hba()) ? "" : didizev::FILELOAD(cluster->Hba());
    answers.boxes.clear();
    Click(*open.ChkNet);
    Type({open.EdtNetA.get(), open.EdtNetB.get(), open.EdtNetC.get(), open.EdtNetD.get()}, {"192", "168", "1", "0"});
    open.BtnOk->Activate();
    EXPECT_EQ(Result(open), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{refused});
    EXPECT_EQ(fs::is_symlink(cluster->Hba()), before.empty());
    if (!before.empty()) {
      EXPECT_EQ(didizev::FILELOAD(cluster->Hba()), before);
    }
    open.Destroy();
    server.reset();
  }
  EXPECT_EQ(didizev::FILELOAD(secret), secretText);
}

// Address parts are written as their numbers (a leading 0 would be octal to
// the server, and 08 or 09 unreadable); a save keeps reject and trust lines
// as they were, and a second save of what the first wrote changes nothing.
TEST_F(TServerClusterTest, PartsAreWrittenAsNumbersAndASaveIsARoundTrip) {
  WriteHba(kHead + "# IPv4 local connections:\nhost all all 10.1.0.0/16 reject\n"
                   "host all all 127.0.0.1/32 trust\n# IPv6 local connections:\n");
  TServer& d = OpenServer();
  EXPECT_TRUE(answers.boxes.empty());
  EXPECT_TRUE(Ticked(*d.ChkLok));
  Click(*d.ChkNet);
  Type({d.EdtNetA.get(), d.EdtNetB.get(), d.EdtNetC.get(), d.EdtNetD.get()}, {"192", "168", "010", "09"});
  d.BtnOk->Activate();
  EXPECT_EQ(Result(d), 1);
  EXPECT_EQ(NetworkGrants(), std::vector<std::string>{"host {all} {all} 192.168.10.9 255.255.255.0 md5"});
  EXPECT_EQ(Column("select address || ' ' || auth_method from pg_hba_file_rules "
                   "where type = 'host' order by line_number;"),
            (std::vector<std::string>{"10.1.0.0 reject", "127.0.0.1 trust", "192.168.10.9 md5"}));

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

// Files of every kind a site may have, each saved unchanged and then with
// one row changed, against the server's reading of them and logins from
// addresses of the loopback network: an unchanged save changes no byte, no
// rule and no login; a changed row changes its own rule and logins only. A
// new row's line stays behind a reject line it meets, which the warning
// names, and after a last line that runs on (a backslash, a NUL, lone CRs,
// which are blanks to the server) it still starts a line of its own.
TEST_F(TServerClusterTest, ASaveChangesOnlyWhatTheChangedRowGrants) {
  const std::string v4 = "# IPv4 local connections:\n";
  const std::string v6 = "# IPv6 local connections:\nhost all all ::1/128 md5\n";
  const auto tickAll = [](TServer& d) {
    Click(*d.ChkAll);
    Type({d.EdtAllA.get(), d.EdtAllB.get(), d.EdtAllC.get(), d.EdtAllD.get()}, {"0", "0", "0", "0"});
  };
  const struct {
    const char* name;
    std::string text;
    std::vector<Login> logins;
    std::vector<std::string> was;  // each login as the file stands
    std::function<void(TServer&)> change;
    std::vector<std::string> now;  // each login after the change
    std::string gone, added;       // the rule the change takes away and the one it brings
    std::vector<std::string> told = {};  // when set, the messages of the save
  } cases[] = {
      {"reject ahead of the rows",
       kHead + v4 + "host all all 127.0.0.2/32 reject\nhost all all 192.168.1.13/32 reject\n"
                    "host all all 127.0.0.0/8 md5\nhost all all 192.168.1.0/24 md5\n" + v6,
       {{"127.0.0.2", "u_md5", "pw"}, {"127.0.0.3", "u_md5", "pw"}, {"127.0.0.3", "u_scram", "pw"}},
       {"rejected", "in", "in"},
       [](TServer& d) { d.LstLokMsk->SetData(didizev::Value("/24")); },
       {"rejected", "in", "in"},
       "host {all} {all} 127.0.0.0 255.0.0.0 md5",
       "host {all} {all} 127.0.0.0 255.255.255.0 md5"},
      {"scram kept",
       kHead + v4 + "host all all 127.0.0.0/8 scram-sha-256\n" + v6,
       {{"127.0.0.4", "u_scram", "pw"}, {"127.0.0.4", "u_md5", "pw"}},
       {"in", "password"},
       [](TServer& d) { d.EdtLokD->SetData("4"); d.LstLokMsk->SetData(didizev::Value("/32")); },
       {"in", "password"},
       "host {all} {all} 127.0.0.0 255.0.0.0 scram-sha-256",
       "host {all} {all} 127.0.0.4 255.255.255.255 scram-sha-256"},
      {"trust", kHead + v4 + "host all all 0.0.0.0/0 trust\n" + v6,
       {{"127.0.0.5", "u_md5", ""}},
       {"in"},
       [](TServer& d) { Click(*d.ChkAll); },
       {"no entry"},
       "host {all} {all} 0.0.0.0 0.0.0.0 trust",
       ""},
      {"other lines in and out of the block",
       kHead + "host kasa all 127.0.0.6/32 trust\nhostssl all all 0.0.0.0/0 md5\n" + v4 +
           "host replication all 10.0.0.0/8 md5\nhost kasa all 127.0.0.7/32 trust\n"
           "host all all 127.0.0.1/32 md5\n" + v6 + "host replication all 192.168.0.0/16 md5\n"
           "hostssl kasa all 10.0.0.0/8 md5\n",
       {{"127.0.0.6", "u_md5", "", "kasa"}, {"127.0.0.7", "u_md5", "", "kasa"}, {"127.0.0.7", "u_md5", ""},
        {"127.0.0.1", "u_md5", "pw"}},
       {"in", "in", "no entry", "in"},
       [](TServer& d) {
         Click(*d.ChkNet);
         Type({d.EdtNetA.get(), d.EdtNetB.get(), d.EdtNetC.get(), d.EdtNetD.get()}, {"192", "168", "1", "0"});
       },
       {"in", "in", "no entry", "in"},
       "",
       "host {all} {all} 192.168.1.0 255.255.255.0 md5"},
      {"a row's line after the IPv6 comment",
       kHead + v4 + v6 + "host all all 127.0.0.0/8 password\n",
       {{"127.0.0.8", "u_md5", "pw"}},
       {"in"},
       [](TServer& d) { Click(*d.ChkLok); },
       {"no entry"},
       "host {all} {all} 127.0.0.0 255.0.0.0 password",
       ""},
      {"a reject behind a later row's line",
       kHead + v4 + "host all all 192.168.1.0/24 md5\nhost all all 127.0.0.1/32 reject\n"
                    "host all all 127.0.0.0 255.0.0.0 md5\n" + v6,
       {{"127.0.0.1", "u_md5", "pw"}, {"127.0.0.2", "u_md5", "pw"}},
       {"rejected", "in"},
       [](TServer& d) {
         Click(*d.ChkLok);
         Type({d.EdtLokA.get(), d.EdtLokB.get(), d.EdtLokC.get(), d.EdtLokD.get()}, {"127", "0", "0", "0"});
         d.LstLokMsk->SetData(didizev::Value("/24"));
       },
       {"rejected", "in"},
       "",
       "host {all} {all} 127.0.0.0 255.255.255.0 md5",
       {"Ovi redovi i dalje odbijaju deo novog pristupa:\r\nhost all all 127.0.0.1/32 reject"}},
      {"a last rule ending in a backslash", kHead + v4 + "host all all 10.0.0.0/8 md5 \\\n",
       {{"127.0.0.9", "u_md5", "pw"}}, {"no entry"}, tickAll, {"in"}, "", "host {all} {all} 0.0.0.0 0.0.0.0 md5"},
      {"a last rule with a NUL", kHead + v4 + "host all all 10.0.0.0/8 md5\0 off\n"s,
       {{"127.0.0.9", "u_md5", "pw"}}, {"no entry"}, tickAll, {"in"}, "", "host {all} {all} 0.0.0.0 0.0.0.0 md5"},
      {"lone CRs ending the IPv4 comment", kHead + "# IPv4 local connections:host   \r\r\r\xf6\x8eost   \r\r\r",
       {{"127.0.0.9", "u_md5", "pw"}}, {"no entry"}, tickAll, {"in"}, "", "host {all} {all} 0.0.0.0 0.0.0.0 md5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHba(c.text);
    ASSERT_TRUE(scratch->exec("select pg_reload_conf();", false));
    EXPECT_EQ(Logins(c.logins), c.was);
    const std::vector<std::string> rules = Rules(), unnumbered = Rules(false);

    TServer& d = OpenServer();
    d.BtnOk->Activate();
    EXPECT_EQ(Result(d), 1);
    EXPECT_EQ(didizev::FILELOAD(cluster->Hba()), c.text);
    EXPECT_EQ(Rules(), rules);
    EXPECT_EQ(Logins(c.logins), c.was);
    d.Destroy();
    server.reset();

    TServer& changed = OpenServer();
    c.change(changed);
    answers.boxes.clear();
    changed.BtnOk->Activate();
    EXPECT_EQ(Result(changed), 1) << ::testing::PrintToString(Messages());
    if (!c.told.empty()) {
      EXPECT_EQ(Messages(), c.told);
    }
    EXPECT_EQ(Logins(c.logins), c.now);
    EXPECT_EQ(Without(Rules(false), c.added), Without(unnumbered, c.gone));
    changed.Destroy();
    server.reset();
  }
}

// A changed row's line stays where it stands. Where it would now let in
// what a reject line behind it refused, the save first asks, naming those
// lines: "Ne" writes nothing; "Da" writes the line in its place, and the
// server's reading and a login from the refused address are the judge.
TEST_F(TServerClusterTest, ARowThatWouldOvertakeALaterRejectIsSavedOnlyWhenTheUserSaysSo) {
  const std::string text = kHead + "# IPv4 local connections:\nhost all all 127.0.0.1/32 md5\n"
                                   "host all all 127.0.0.2/32 reject\n# IPv6 local connections:\n";
  const std::vector<Login> logins = {{"127.0.0.1", "u_md5", "pw"}, {"127.0.0.2", "u_md5", "pw"}};
  const std::string question =
      "Izmenjeni red bi na svom mestu propustio ono što ovi redovi do sada odbijaju:\r\n"
      "host all all 127.0.0.2/32 reject\r\nSnimiti ipak ?";
  const struct {
    const char* name;
    std::function<void(TServer&)> change;
    std::string rule;                // the local row's rule after the save
    std::vector<std::string> after;  // each login after it
  } cases[] = {
      {"mask widened", [](TServer& d) { d.LstLokMsk->SetData(didizev::Value("/8")); },
       "3: host {all} {all} 127.0.0.1 255.0.0.0 md5", {"in", "in"}},
      {"address moved", [](TServer& d) { d.EdtLokD->SetData("2"); },
       "3: host {all} {all} 127.0.0.2 255.255.255.255 md5", {"no entry", "in"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHba(text);
    ASSERT_TRUE(scratch->exec("select pg_reload_conf();", false));
    EXPECT_EQ(Logins(logins), (std::vector<std::string>{"in", "rejected"}));
    const std::vector<std::string> rules = Rules();

    TServer& d = OpenServer();
    c.change(d);
    answers.boxes.clear();
    answers.answers = {1};
    d.BtnOk->Activate();
    EXPECT_EQ(Result(d), 0);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].kind, gui::BoxKind::Question);
    EXPECT_EQ(answers.boxes[0].text, question);
    EXPECT_EQ(answers.boxes[0].buttons, (std::vector<std::string>{"Ne", "Da"}));
    EXPECT_EQ(didizev::FILELOAD(cluster->Hba()), text);
    EXPECT_EQ(Rules(), rules);
    EXPECT_EQ(Logins(logins), (std::vector<std::string>{"in", "rejected"}));

    answers.boxes.clear();
    answers.answers = {2};
    d.BtnOk->Activate();
    EXPECT_EQ(Result(d), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{question});
    EXPECT_EQ(Without(Rules(), c.rule), Without(rules, "3: host {all} {all} 127.0.0.1 255.255.255.255 md5"));
    EXPECT_EQ(Logins(logins), c.after);
    d.Destroy();
    server.reset();
  }
}

}  // namespace
}  // namespace brimvel

// TPostGre against the test cluster: connecting, the status of statements,
// the error box, the busy flag and the connection's life cycle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "didizev/tquery.h"
#include "pg_fixture.h"
#include "sqlgate/literals.h"
#include "sqlgate/tresult.h"

namespace sqlgate {
namespace {

using testing::BoxRecorder;
using testing::PgTest;

ConnParams with(ConnParams params, const std::string& key, const std::string& value) {
  for (auto& [k, v] : params) {
    if (k == key) {
      v = value;
      return params;
    }
  }
  params.emplace_back(key, value);
  return params;
}

// How many server processes serve this backend pid (0 once it is closed).
int backends(const ConnRef& pg, int pid) {
  return PGGET(pg, "select count(*) from pg_stat_activity where pid=" + std::to_string(pid) + ";")
      .Number()
      .ToInt64();
}

TEST_F(PgTest, ConnectReadsTheServerFacts) {
  ASSERT_EQ(pg->Version.size(), 3u);
  EXPECT_EQ(pg->Version[0], 15);
  EXPECT_EQ(pg->Version[0] * 10000 + pg->Version[1], pg->serverVersion());
  EXPECT_EQ(pg->Pid(), pg->backendPID());
  EXPECT_GT(pg->Pid(), 0);
  EXPECT_EQ(pg->Ip(), "");  // over the Unix socket the server sees no address
  EXPECT_TRUE(pg->Connected());
  EXPECT_EQ(pg->status(), 0);
  EXPECT_EQ(pg->db(), "kasa");

  auto tcp = TPostGre::New();
  ASSERT_TRUE(tcp->connect(with(builtInConnParams(), "host", "127.0.0.1"))) << tcp->errorMessage();
  EXPECT_EQ(tcp->Ip(), "127.0.0.1");
  EXPECT_TRUE(boxes.errors.empty());
}

// A transaction block is told from its begin to its end, also once a
// failed statement has aborted it.
TEST_F(PgTest, TheSessionTellsWhetherATransactionIsOpen) {
  EXPECT_FALSE(pg->inTransaction());
  ASSERT_TRUE(pg->exec("begin;"));
  EXPECT_TRUE(pg->inTransaction());
  EXPECT_FALSE(pg->exec("selec 1;"));
  EXPECT_TRUE(pg->inTransaction());
  ASSERT_TRUE(pg->exec("rollback;"));
  EXPECT_FALSE(pg->inTransaction());
  EXPECT_FALSE(TPostGre::New()->inTransaction());  // no connection
}

TEST_F(PgTest, StatusAndErrorTextsOfExec) {
  struct Case {
    const char* sql;
    bool ok;
    const char* status;
  };
  const Case cases[] = {
      {"select 1;", true, "PGRES_TUPLES_OK"},
      {"set datestyle to sql, dmy;", true, "PGRES_COMMAND_OK"},
      {"", false, "PGRES_EMPTY_QUERY"},
      {"selec 1;", false, "PGRES_FATAL_ERROR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(pg->exec(c.sql), c.ok);
    EXPECT_EQ(pg->LastError.status, c.status);
    EXPECT_NE(pg->Result, nullptr);  // failed statements too leave their result set
    EXPECT_FALSE(TPostGre::Busy());
  }
  // The empty query's box has an empty text; the syntax error's shows the
  // server's message without its "ERROR:  " prefix.
  ASSERT_EQ(boxes.errors.size(), 2u);
  EXPECT_EQ(boxes.errors[0], std::make_pair(std::string(), std::string("Greška")));
  EXPECT_EQ(boxes.errors[1].first, pg->LastError.message);
  EXPECT_EQ(pg->LastError.message.rfind("FATAL_ERROR\r\nsyntax error at or near \"selec\"", 0), 0u)
      << pg->LastError.message;
  EXPECT_EQ(pg->LastError.message.find("ERROR:  "), std::string::npos);
  EXPECT_EQ(pg->LastError.sqlState, "42601");

  // Without the box: same status, nothing shown.
  EXPECT_FALSE(pg->exec("selec 1;", false));
  EXPECT_EQ(pg->LastError.status, "PGRES_FATAL_ERROR");
  EXPECT_EQ(boxes.errors.size(), 2u);
}

TEST_F(PgTest, AnEarlierResultSetOutlivesTheNextStatement) {
  ASSERT_TRUE(pg->exec("select 'first' as a;"));
  ResultRef first = pg->Result;
  ASSERT_TRUE(pg->exec("select 'second' as a;"));
  EXPECT_EQ(first->FieldValue("a"), "first");
  EXPECT_EQ(pg->Result->FieldValue("a"), "second");
  PGCLOSE(first);
}

TEST_F(PgTest, AStatementWhileAnotherRunsIsRefusedNotHung) {
  // The error box of a failing statement runs while that statement still
  // holds the busy flag, as a message box's own loop would.
  bool inner = true;
  PgError innerError;
  Oid innerBlob = 1;
  boxes.onError = [&] {
    boxes.onError = nullptr;
    EXPECT_TRUE(TPostGre::Busy());
    inner = pg->exec("select 1;", false);
    innerError = pg->LastError;
    innerBlob = pg->LoCreat();
  };
  EXPECT_FALSE(pg->exec("selec 1;"));
  EXPECT_FALSE(inner);
  EXPECT_EQ(innerError.status, "BUSY");
  EXPECT_EQ(innerBlob, 0u);
  EXPECT_FALSE(TPostGre::Busy());
  EXPECT_TRUE(pg->exec("select 1;"));  // the flag is free again
}

TEST_F(PgTest, WaitPointerShowsWhileTheServerWorks) {
  std::vector<bool> calls;
  auto old = setWaitPointer([&](bool busy) { calls.push_back(busy); });
  EXPECT_TRUE(pg->exec("select 1;"));
  setWaitPointer(old);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST(TPostGreLife, RefusedConnectKeepsEarlierFactsAndShowsNothing) {
  BoxRecorder boxes;
  auto pg = TPostGre::New();
  ASSERT_TRUE(pg->connect(builtInConnParams()));
  pg->Tables.emplace_back("public", "x");
  auto version = pg->Version;
  int pid = pg->Pid();

  EXPECT_FALSE(pg->connect(with(builtInConnParams(), "dbname", "no_such_db")));
  EXPECT_FALSE(pg->Connected());
  EXPECT_TRUE(pg->Types.empty());
  EXPECT_TRUE(pg->Tables.empty());
  EXPECT_EQ(pg->Version, version);
  EXPECT_EQ(pg->Pid(), pid);
  EXPECT_NE(pg->errorMessage().find("no_such_db"), std::string::npos) << pg->errorMessage();
  EXPECT_TRUE(boxes.errors.empty());
}

// Work given to connect runs on the calling thread before the new session is
// taken; the session is then the same as a plain connect's. A refused session
// tells why as a plain one does; an exception from the work comes out with no
// connection made.
TEST(TPostGreLife, WorkGivenToConnectRunsHereWhileTheSessionOpens) {
  BoxRecorder boxes;
  auto pg = TPostGre::New();
  std::optional<std::thread::id> ranOn;
  bool connectedMeanwhile = true;
  ASSERT_TRUE(pg->connect(builtInConnParams(), [&] {
    ranOn = std::this_thread::get_id();
    connectedMeanwhile = pg->Connected();
  })) << pg->errorMessage();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(connectedMeanwhile);
  EXPECT_EQ(pg->Pid(), pg->backendPID());
  EXPECT_EQ(PGGET(pg, "show standard_conforming_strings;").Text(), "on");

  EXPECT_FALSE(pg->connect(with(builtInConnParams(), "dbname", "no_such_db"), [] {}));
  EXPECT_FALSE(pg->Connected());
  EXPECT_NE(pg->errorMessage().find("no_such_db"), std::string::npos) << pg->errorMessage();

  EXPECT_THROW(pg->connect(builtInConnParams(), [] { throw std::runtime_error("stopped"); }), std::runtime_error);
  EXPECT_FALSE(pg->Connected());
  EXPECT_FALSE(pg->exec("select 1;", false));
  EXPECT_TRUE(boxes.errors.empty());
}

TEST(TPostGreLife, ParametersAreNeverReadAsAConnectionText) {
  auto pg = TPostGre::New();
  // Glued into a connection text this would switch the database to kasa.
  EXPECT_FALSE(pg->connect(with(builtInConnParams(), "dbname", "nothing dbname=kasa")));
}

TEST(TPostGreLife, ReconnectClosesTheOldConnectionAndDisconnectLeavesNoHandle) {
  BoxRecorder boxes;
  auto watcher = TPostGre::New();
  ASSERT_TRUE(watcher->connect(builtInConnParams()));
  auto pg = TPostGre::New();
  ASSERT_TRUE(pg->connect(builtInConnParams()));
  int first = pg->Pid();
  ASSERT_TRUE(pg->connect(builtInConnParams()));
  EXPECT_NE(pg->Pid(), first);
  // The server may need a moment to take the closed backend off its list.
  PGEXEC(watcher, "select pg_sleep(0.2);");
  EXPECT_EQ(backends(watcher, first), 0);

  int second = pg->Pid();
  pg->disconnect();
  EXPECT_FALSE(pg->Connected());
  pg->disconnect();  // nothing more to do
  EXPECT_FALSE(pg->exec("select 1;"));
  EXPECT_EQ(pg->LastError.status, "EXEC");
  EXPECT_EQ(pg->Result, nullptr);
  EXPECT_EQ(pg->LoCreat(), 0u);
  EXPECT_EQ(pg->db(), "");
  PGEXEC(watcher, "select pg_sleep(0.2);");
  EXPECT_EQ(backends(watcher, second), 0);
  EXPECT_EQ(boxes.errors.size(), 1u);  // the refused statement's box
}

TEST(TPostGreLife, TheProcessConnectionMayStayOpenUntilExit) {
  EXPECT_EXIT(
      {
        oPg = TPostGre::New();
        if (!oPg->connect(builtInConnParams())) std::exit(2);
        std::exit(0);  // static objects go away while oPg still holds its connection
      },
      ::testing::ExitedWithCode(0), "");
}

// An environment variable removed while it lives, then put back.
class WithoutEnv {
 public:
  explicit WithoutEnv(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
    unsetenv(name);
  }
  ~WithoutEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Text stored on the server reaches the program as UTF-8 however it
// connects, with nothing in the environment asking for it.
TEST(TPostGreSession, SpeaksUtf8WithoutPgClientEncoding) {
  WithoutEnv unset("PGCLIENTENCODING");
  const ConnParams params = builtInConnParams();
  auto byParams = TPostGre::New();
  ASSERT_TRUE(byParams->connect(params)) << byParams->errorMessage();
  auto byLogin = TPostGre::New();
  const auto get = [&params](const char* key) {
    for (const auto& [k, v] : params)
      if (k == key) return v;
    return std::string();
  };
  ASSERT_TRUE(byLogin->setdbLogin(get("host"), get("port"), "", "", get("dbname"), get("user"), ""))
      << byLogin->errorMessage();
  for (const ConnRef& pg : {byParams, byLogin}) {
    EXPECT_EQ(PGGET(pg, "show client_encoding;"), didizev::Value("UTF8"));
    // "Šljiva" as the server holds it (code page 1250) and as the program types it.
    EXPECT_EQ(PGGET(pg, "select convert_from('\\x8a6c6a697661'::bytea, 'WIN1250');"), didizev::Value("Šljiva"));
    EXPECT_EQ(PGGET(pg, "select length('Šljiva')::text;"), didizev::Value("6"));
  }
}

// A role (or database) set to standard_conforming_strings off, as an old
// master may be, must not let a backslash end a quoted value early.
TEST(TPostGreSession, AHostileValueStaysALiteralWhenTheRoleTurnsStandardStringsOff) {
  BoxRecorder boxes;
  auto admin = TPostGre::New();
  ASSERT_TRUE(admin->connect(builtInConnParams()));
  const std::string role = "pos_scs_off_" + std::to_string(getpid());
  ASSERT_TRUE(PGEXEC(admin, "drop role if exists " + role + "; create role " + role +
                                " login; alter role " + role + " set standard_conforming_strings = off;"));
  {
    auto pg = TPostGre::New();
    ASSERT_TRUE(pg->connect(with(builtInConnParams(), "user", role))) << pg->errorMessage();
    EXPECT_EQ(PGGET(pg, "show standard_conforming_strings;"), didizev::Value("on"));

    const std::string hostile = "x\\' or true --";
    const std::string rows = "select count(*)::text from generate_series(1, 491) g where 'y' = ";
    didizev::TQuery q;
    q.Query = rows + "$V;";
    q.Set("V", hostile);
    EXPECT_EQ(PGGET(pg, q.Result()), didizev::Value("0")) << q.Result();
    EXPECT_EQ(PGGET(pg, rows + PGDATA(didizev::Value(hostile)) + ";"), didizev::Value("0"));
    EXPECT_EQ(PGGET(pg, "select " + PGDATA(didizev::Value(hostile)) + "::text;"), didizev::Value(hostile));
  }
  EXPECT_TRUE(PGEXEC(admin, "drop role " + role + ";"));
  EXPECT_TRUE(boxes.errors.empty());
}

TEST(TPostGreLife, ANewObjectHasNoConnection) {
  BoxRecorder boxes;
  TPostGre pg;
  pg.disconnect();
  EXPECT_FALSE(pg.Connected());
  EXPECT_FALSE(pg.exec("select 1;", false));
  EXPECT_EQ(pg.LastError.status, "EXEC");
  EXPECT_EQ(pg.LastError.message, "Veza sa bazom nije otvorena.");
  EXPECT_TRUE(boxes.errors.empty());
}

}  // namespace
}  // namespace sqlgate

// Two administrators settle one pending receipt by hand at once, each from a
// workstation of his own: this process (in a thread) and a child process,
// each on its own session. Exactly one of them settles it, and the receipt
// then holds his payment and his verdict together; the other is told no.
//
// The receipt must be seen by every session, so these tests commit it and
// remove their company's rows themselves.
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/receipts/tests/receipts_db_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace brimvel::testing {
namespace {

using sqlgate::ConnRef;

constexpr const char* kDokId = "966255000001";

// A session as the program opens one: the year's documents on the path.
ConnRef Session() {
  ConnRef c = sqlgate::TPostGre::New();
  if (!c->connect(sqlgate::builtInConnParams()) || !c->exec("set datestyle to sql, dmy;") || !sqlgate::PGTYPES(c) ||
      !c->exec("set search_path to public, root, funkcije, posl" + std::to_string(didizev::Date::Today().Year()) +
               ";"))
    return nullptr;
  return c;
}

// The other workstation: a process that connects, waits for Go, settles the
// receipt on its own session and ends with 0 when it settled it, 1 when not.
class OtherWorkstation {
 public:
  explicit OtherWorkstation(const std::optional<ReceiptPayment>& billed) {
    int go[2];
    if (::pipe(go) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(go[1]);
      int code = 2;
      // The parent's session stays held (and untouched) by the fixture.
      if (ConnRef own = Session()) {
        sqlgate::oPg = own;
        char c = 0;
        if (::read(go[0], &c, 1) == 1) code = SettleByHand(kDokId, billed) ? 0 : 1;
      }
      ::_exit(code);
    }
    ::close(go[0]);
    go_ = go[1];
  }
  ~OtherWorkstation() {
    if (go_ >= 0) ::close(go_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  void Go() { EXPECT_EQ(::write(go_, "g", 1), 1); }
  // Waits for its end: true when it settled the receipt.
  std::optional<bool> Settled() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
    pid_ = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
    return WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
};

class HandSettleTwoSessionsTest : public ReceiptsDbTest {
 protected:
  HandSettleTwoSessionsTest() : ReceiptsDbTest(false) {}
  void SetUp() override {
    ReceiptsDbTest::SetUp();
    SysPos().Set("Kli_Sifra", "R66");
    SysPos().Set("Pos_Sifra", "966");
    for (ConnRef* c : {&holder, &queued, &watch}) {
      *c = Session();
      ASSERT_TRUE(*c);
    }
    Clean();
  }
  void TearDown() override {
    for (const ConnRef& c : {holder, queued, watch})
      if (c) c->disconnect();
    Clean();
    ReceiptsDbTest::TearDown();
  }
  void Clean() {
    pg->exec("delete from kasa_dok where kid='R66'; delete from replikacija where kid='R66';");
  }
  // Pending at the close with a cheque of 160 as stored when it went out.
  void StorePending() {
    Clean();
    ASSERT_TRUE(pg->exec("insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, iznos, pl_got, pl_cek, pl_kre, "
                         "pl_ost, stt_fp, fp_ceka) values ('R66', '966', '255', '000001', 'S', '0291', 160, 0, 160, "
                         "0, 0, false, 3);"));
  }
  std::string Stored() {
    return Text("select stt_fp::text||' '||fp_ceka||' '||pl_got||' '||pl_cek||' '||pl_kre||' '||pl_ost from "
                "kasa_dok where kid='R66' and dokid='" + std::string(kDokId) + "';");
  }
  // How many sessions wait for a lock with a statement on the receipt; `pid`
  // given, whether that session does.
  int Waiting(int pid = 0) {
    const bool ok = watch->execParams("select count(*) from pg_stat_activity where wait_event_type='Lock' and "
                                      "query like '%'||$1||'%' and (pid=$2::int or $2::int=0);",
                                      {kDokId, std::to_string(pid)});
    return ok ? static_cast<int>(watch->Result->FieldGet(1, 1).Number().ToInt64()) : -1;
  }
  // Polls `done` for up to a minute.
  static bool Until(const std::function<bool()>& done) {
    for (int n = 0; n < 1200; ++n) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // A holds its session's write (A in this process, B the other
  // workstation): both find the receipt pending, and their writes line up
  // behind a session that holds the receipt: A's first, then another
  // holder's, then B's. A's first statement runs as the first holder lets
  // go; the second holder then keeps the receipt until A is done or waits
  // again. So B's first statement comes after A's first one and before
  // anything else A writes. Gives whether A and B each settled it.
  std::pair<bool, std::optional<bool>> Race(const std::optional<ReceiptPayment>& a,
                                            const std::optional<ReceiptPayment>& b) {
    const std::string lock = "select 1 from kasa_dok where kid='R66' and dokid='" + std::string(kDokId) +
                             "' for update;";
    OtherWorkstation other(b);
    EXPECT_TRUE(holder->execParams("begin;", {}) && holder->execParams(lock, {}));
    std::atomic<bool> aDone = false;
    bool aSettled = false;
    std::thread settler([&] {
      aSettled = SettleByHand(kDokId, a);
      aDone = true;
    });
    EXPECT_TRUE(Until([&] { return Waiting() == 1; })) << "A waits";
    EXPECT_TRUE(queued->sendQuery("begin; " + lock));
    EXPECT_TRUE(Until([&] { return Waiting() == 2; })) << "the second holder waits";
    other.Go();
    EXPECT_TRUE(Until([&] { return Waiting() == 3; })) << "B waits";
    holder->execParams("commit;", {});
    while (!queued->getResult()->freed()) {
    }
    EXPECT_TRUE(Until([&] { return aDone || Waiting(pg->Pid()) == 1; })) << "A is done or waits again";
    queued->execParams("commit;", {});
    settler.join();
    return {aSettled, other.Settled()};
  }

  ConnRef holder, queued, watch;
};

TEST_F(HandSettleTwoSessionsTest, OneSettlesWithHisPaymentAndVerdictAndTheOtherIsToldNo) {
  // A pays 200 in cash: stored net of the change.
  const ReceiptPayment cashWithChange{D("200"), D("0"), D("0"), D("0")};
  struct Case {
    const char* name;
    std::optional<ReceiptPayment> b;
    const char* aStored;
    const char* bStored;
  };
  const Case cases[] = {
      {"both fiscal, each with his payment", ReceiptPayment{D("60"), D("0"), D("100"), D("0")},
       "true 0 160.00 0.00 0.00 0.00", "true 0 60.00 0.00 100.00 0.00"},
      {"the other says not fiscal", std::nullopt, "true 0 160.00 0.00 0.00 0.00", "false 0 0.00 160.00 0.00 0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StorePending());
    const auto [a, b] = Race(cashWithChange, c.b);
    ASSERT_TRUE(b.has_value()) << "the other workstation did not settle";
    EXPECT_NE(a, *b) << "exactly one settles it";
    EXPECT_EQ(Stored(), a ? c.aStored : c.bStored);
    EXPECT_FALSE(SettleByHand(kDokId, std::nullopt)) << "settled once";
  }
}

}  // namespace
}  // namespace brimvel::testing

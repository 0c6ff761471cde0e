// Two administrators settle one pending receipt by hand at once, each from a
// workstation of his own: this process (in a thread) and a child process,
// each on its own session. Exactly one of them settles it, and the receipt
// then holds his payment and his verdict together; the other is told no.
// The same between the till's device and an administrator, and an
// administrator is told at once when another session holds the receipt.
//
// The receipt must be seen by every session, so these tests commit it and
// remove their company's rows themselves.
#include "brimvel/admin/journals_model.h"
#include "brimvel/admin/tracuni.h"
#include "brimvel/fiscal/fptest.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/receipts/tests/receipts_db_fixture.h"
#include "brimvel/tests/fixtures/instant_clock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace brimvel::testing {
namespace {

using sqlgate::ConnRef;

// The receipt every test settles, of the test's own company and till (tests
// may run side by side).
std::string Kid() { return SysPos().Get("Kli_Sifra").Text(); }
std::string DokId() { return SysPos().Get("Pos_Sifra").Text() + "255000001"; }

// A session as the program opens one: the year's documents on the path;
// `options` are its own start-up settings.
ConnRef Session(const std::string& options = "") {
  sqlgate::ConnParams params = sqlgate::builtInConnParams();
  if (!options.empty()) params.emplace_back("options", options);
  ConnRef c = sqlgate::TPostGre::New();
  if (!c->connect(params) || !c->exec("set datestyle to sql, dmy;") || !sqlgate::PGTYPES(c) ||
      !c->exec("set search_path to public, root, funkcije, posl" + std::to_string(didizev::Date::Today().Year()) +
               ";"))
    return nullptr;
  return c;
}

// The other workstation: a process that connects, waits for Go, settles the
// receipt on its own session and ends with the outcome (HandSettled).
class OtherWorkstation {
 public:
  explicit OtherWorkstation(const std::optional<HandBill>& billed) {
    int go[2];
    if (::pipe(go) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(go[1]);
      int code = kNoOutcome;
      // The parent's session stays held (and untouched) by the fixture.
      if (ConnRef own = Session()) {
        sqlgate::oPg = own;
        char c = 0;
        if (::read(go[0], &c, 1) == 1) code = static_cast<int>(SettleByHand(DokId(), billed));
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
    const std::optional<HandSettled> end = Outcome(true);
    if (!end || (end != HandSettled::Done && end != HandSettled::NotPending)) return std::nullopt;
    return end == HandSettled::Done;
  }
  // How it ended; nothing while it runs (`wait` false) or when it could not
  // settle at all.
  std::optional<HandSettled> Outcome(bool wait) {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, wait ? 0 : WNOHANG) != pid_) return std::nullopt;
    pid_ = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kNoOutcome) return std::nullopt;
    return static_cast<HandSettled>(WEXITSTATUS(status));
  }

 private:
  static constexpr int kNoOutcome = 9;
  pid_t pid_ = -1;
  int go_ = -1;
};

class HandSettleTwoSessionsTest : public ReceiptsDbTest {
 protected:
  explicit HandSettleTwoSessionsTest(const char* kid = "R66", const char* till = "966")
      : ReceiptsDbTest(false), kid_(kid), till_(till) {}
  void SetUp() override {
    ReceiptsDbTest::SetUp();
    SysPos().Set("Kli_Sifra", kid_);
    SysPos().Set("Pos_Sifra", till_);
    for (ConnRef* c : {&holder, &queued, &watch}) {
      *c = Session();
      ASSERT_TRUE(*c);
    }
    // The writes line up behind the holders for as long as the race needs.
    HandSettleLockWait() = "1min";
    Clean();
  }
  void TearDown() override {
    HandSettleLockWait() = kHandSettleLockWait;
    for (const ConnRef& c : {holder, queued, watch})
      if (c) c->disconnect();
    Clean();
    ReceiptsDbTest::TearDown();
  }
  void Clean() {
    pg->exec("delete from kasa_stav where kid='" + Kid() + "'; delete from kasa_dok where kid='" + Kid() +
             "'; delete from replikacija where kid='" + Kid() + "';");
  }
  // Pending at `step` (at the close unless given) with a cheque of 160 as
  // stored when it went out.
  void StorePending(int step = 3) {
    Clean();
    ASSERT_TRUE(pg->exec("insert into kasa_dok (kid, objekat, vd, broj, tip, kasir, iznos, pl_got, pl_cek, pl_kre, "
                         "pl_ost, stt_fp, fp_ceka) values ('" + Kid() + "', '" + till_ + "', '255', '000001', 'S', '0291', 160, 0, 160, "
                         "0, 0, false, " + std::to_string(step) + ");"));
    // With its line, as a sale stores it: a pending receipt without lines is
    // the record of a stranger's slip the check closed.
    ASSERT_TRUE(pg->exec("insert into kasa_stav (kid, dokid, sifra, kol, cena, iznos) values ('" + Kid() + "', '" +
                         DokId() + "', '000001', 1, 160, 160);"));
  }
  // The statement by which a session holds the receipt.
  std::string Lock() {
    return "select 1 from kasa_dok where kid='" + Kid() + "' and dokid='" + DokId() + "' for update;";
  }
  std::string Stored() {
    return Text("select stt_fp::text||' '||fp_ceka||' '||pl_got||' '||pl_cek||' '||pl_kre||' '||pl_ost from "
                "kasa_dok where kid='" + Kid() + "' and dokid='" + DokId() + "';");
  }
  // How many sessions wait for a lock with a statement on the receipt; `pid`
  // given, whether that session does.
  int Waiting(int pid = 0) {
    const bool ok = watch->execParams("select count(*) from pg_stat_activity where wait_event_type='Lock' and "
                                      "query like '%'||$1||'%' and (pid=$2::int or $2::int=0);",
                                      {DokId(), std::to_string(pid)});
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
  std::pair<bool, std::optional<bool>> Race(const std::optional<HandBill>& a,
                                            const std::optional<HandBill>& b) {
    const std::string lock = Lock();
    OtherWorkstation other(b);
    EXPECT_TRUE(holder->execParams("begin;", {}) && holder->execParams(lock, {}));
    std::atomic<bool> aDone = false;
    bool aSettled = false;
    std::thread settler([&] {
      aSettled = SettleByHand(DokId(), a) == HandSettled::Done;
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

 private:
  const char* kid_;
  const char* till_;
};

TEST_F(HandSettleTwoSessionsTest, OneSettlesWithHisPaymentAndVerdictAndTheOtherIsToldNo) {
  // A pays 200 in cash for the device's 160: stored net of the change.
  const HandBill cashWithChange{D("160"), {D("200"), D("0"), D("0"), D("0")}};
  struct Case {
    const char* name;
    std::optional<HandBill> b;
    const char* aStored;
    const char* bStored;
  };
  const Case cases[] = {
      {"both fiscal, each with his payment", HandBill{D("160"), {D("60"), D("0"), D("100"), D("0")}},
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
    EXPECT_EQ(SettleByHand(DokId(), std::nullopt), HandSettled::NotPending) << "settled once";
  }
}

// The till's device: no receipt open. `atCheck` runs once when the device
// check asks for the receipt's state, `atClose` between the receipt's sending
// and its close.
class TillDevice : public TFpTest {
 public:
  using TFpTest::TFpTest;
  std::optional<FpOpenReceipt> ReceiptState() override {
    Once(atCheck);
    return FpOpenReceipt{};
  }
  didizev::Value Racun(gui::Window*, const std::string&, didizev::TType& pay) override {
    if (!OnReceiptStep(PendingStep::Sent, {})) return {};
    Once(atClose);
    if (!OnReceiptStep(PendingStep::Closing, PaymentOf(pay))) return {};
    return pay.GetData();
  }
  std::function<void()> atCheck, atClose;

 private:
  static void Once(std::function<void()>& f) {
    if (f) std::exchange(f, nullptr)();
  }
};

// The receipt's payment as the hall hands it to the device: a cheque of 160.
didizev::Value ChequePayment() {
  didizev::TType pay;
  for (const char* name : {"Got", "Kre", "Ost", "Rac"}) pay.Set(name, D("0"));
  pay.Set("Izn", D("160"));
  pay.Set("Cek", D("160"));
  return pay.GetData();
}

class TillAndHandTest : public HandSettleTwoSessionsTest {
 protected:
  TillAndHandTest() : HandSettleTwoSessionsTest("R67", "967") {}
};

class HeldReceiptTest : public HandSettleTwoSessionsTest {
 protected:
  HeldReceiptTest() : HandSettleTwoSessionsTest("R68", "968") {}
};

// The administrator settles the receipt while the till talks to the device:
// his whole (verdict and payment) stands, the till's verdict coming second
// writes nothing and the cashier is told, also on the receipt just sent.
TEST_F(TillAndHandTest, ATillsVerdictThatComesSecondWritesNothingAndIsTold) {
  struct Case {
    const char* name;
    int step;                           // where the receipt waits
    std::optional<HandBill> hand;  // the administrator's word
    bool atCheck;                       // settled during the device check, else during its sending
    const char* stored;
  };
  const Case cases[] = {
      {"the check finds it never closed, the administrator says fiscal", 2,
       HandBill{D("160"), {D("200"), D("0"), D("0"), D("0")}}, true, "true 0 160.00 0.00 0.00 0.00"},
      {"the receipt just sent closes, the administrator says not fiscal", 1, std::nullopt, false,
       "false 0 0.00 160.00 0.00 0.00"},
  };
  test::InstantClock clock;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StorePending(c.step));
    answers.boxes.clear();
    OtherWorkstation admin(c.hand);
    TillDevice till(clock);
    till.Create();
    std::optional<HandSettled> settled;
    (c.atCheck ? till.atCheck : till.atClose) = [&] {
      admin.Go();
      settled = admin.Outcome(true);
    };
    if (c.atCheck)
      EXPECT_TRUE(SettlePending(till, nullptr));
    else
      EXPECT_EQ(IssueConfirmed(till, nullptr, DokId(), ChequePayment()), FiscalResult::NotIssued);
    EXPECT_EQ(settled, HandSettled::Done);
    EXPECT_EQ(Stored(), c.stored) << "the administrator's whole";
    EXPECT_EQ(Shown(), std::vector<std::string>{SettledMeanwhileText(DokId())});
    till.Destroy();
  }
}

// While the till writes its verdict (held up behind another session), the
// administrator is told at once that someone else settles the receipt, and
// nothing of his is written; "Razreši račun" says so in its own words.
TEST_F(HeldReceiptTest, AnAdministratorIsToldAtOnceWhileAnotherSessionHoldsTheReceipt) {
  HandSettleLockWait() = kHandSettleLockWait;
  ASSERT_NO_FATAL_FAILURE(StorePending(2));
  OtherWorkstation admin(HandBill{D("160"), {D("200"), D("0"), D("0"), D("0")}});
  test::InstantClock clock;
  TillDevice till(clock);
  till.Create();
  ASSERT_TRUE(holder->execParams("begin;", {}) && holder->execParams(Lock(), {}));
  std::thread check([&] { EXPECT_TRUE(SettlePending(till, nullptr)); });
  EXPECT_TRUE(Until([&] { return Waiting() == 1; })) << "the till's verdict waits";
  admin.Go();
  std::optional<HandSettled> told;
  EXPECT_TRUE(Until([&] { return (told = admin.Outcome(false)).has_value(); })) << "the administrator waits";
  holder->execParams("commit;", {});
  check.join();
  till.Destroy();
  EXPECT_EQ(told, HandSettled::Busy);
  EXPECT_EQ(Stored(), "false 0 0.00 160.00 0.00 0.00") << "the till's whole";
  EXPECT_EQ(SettleByHand(DokId(), std::nullopt), HandSettled::NotPending);

  // The window: held until it answers, or released after a minute.
  ASSERT_NO_FATAL_FAILURE(StorePending(2));
  SysUsr().Set("Sifra", "000000");
  answers.boxes.clear();
  answers.answers = {kSettleNotFiscal};
  TRacuni dlg;
  ASSERT_TRUE(dlg.Create());
  ASSERT_TRUE(holder->execParams("begin;", {}) && holder->execParams(Lock(), {}));
  std::atomic<bool> back = false, released = false;
  std::thread watchdog([&] {
    if (Until([&] { return back.load(); })) return;
    released = true;
    holder->execParams("commit;", {});
  });
  dlg.Razresi();
  back = true;
  watchdog.join();
  EXPECT_FALSE(released) << "the window waited for the other session";
  if (!released) holder->execParams("commit;", {});
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(Shown().back(), kHandSettleBusy);
  EXPECT_EQ(Stored(), "false 2 0.00 160.00 0.00 0.00") << "nothing written";
  dlg.Destroy();
}

class LockWaitTest : public HandSettleTwoSessionsTest {
 protected:
  LockWaitTest() : HandSettleTwoSessionsTest("R69", "969") {}
};

// The wait for a held receipt is the settling's own: whatever it ends in,
// the session it ran on waits for locks as long as it did before, here 7 s
// of its own start-up settings.
TEST_F(LockWaitTest, TheSessionsOwnLockWaitIsBackAfterEveryOutcome) {
  HandSettleLockWait() = kHandSettleLockWait;
  const ConnRef own = Session("-c lock_timeout=7s");
  ASSERT_TRUE(own);
  sqlgate::oPg = own;
  const auto lockWait = [&] {
    return own->exec("show lock_timeout;") ? own->Result->FieldValue(1) : std::string("-");
  };
  ASSERT_EQ(lockWait(), "7s");
  const HandBill tooLarge{D("10000000000000"), {D("0"), D("10000000000000"), D("0"), D("0")}};  // beyond numeric(14,2)
  const struct {
    const char* name;
    HandSettled outcome;
    std::optional<HandBill> billed;
    bool pending, held;
  } cases[] = {
      {"settled", HandSettled::Done, std::nullopt, true, false},
      {"settled before", HandSettled::NotPending, std::nullopt, false, false},
      {"held by another session", HandSettled::Busy, std::nullopt, true, true},
      {"the write fails", HandSettled::Failed, tooLarge, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pending) {
      ASSERT_NO_FATAL_FAILURE(StorePending());
    }
    if (c.held) {
      ASSERT_TRUE(holder->execParams("begin;", {}) && holder->execParams(Lock(), {}));
    }
    EXPECT_EQ(SettleByHand(DokId(), c.billed), c.outcome);
    if (c.held) holder->execParams("commit;", {});
    EXPECT_EQ(lockWait(), "7s");
  }
  sqlgate::oPg = pg;
  own->disconnect();
}

}  // namespace
}  // namespace brimvel::testing

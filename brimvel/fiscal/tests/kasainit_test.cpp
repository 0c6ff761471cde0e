// The device check against a fake driver registered by name, which records
// the operations sent to it and answers from its settings.
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"

namespace brimvel::testing {
namespace {

using didizev::Date;

// What the fake device answers.
struct FakeDevice {
  bool opens = true;
  // Left empty, Create succeeds.
  std::optional<RunError> createError;
  Date date;                  // empty: the PC's date
  std::string time;           // empty: the PC's time
  FpOpenReceipt openReceipt;
  bool pays = true;
  // Kept here and not in the driver, because KASAINIT makes and drops the driver itself and the
  // tests read the log afterwards.
  std::vector<std::string> calls;
  std::vector<didizev::Value> initArgs;
};

// Each operation logs its name through Note and then answers from the FakeDevice it refers to. The
// device belongs to the test and must outlive the driver.
class TFpFake : public TFpDriver {
 public:
  explicit TFpFake(FakeDevice& d) : d_(d) {}
  std::optional<RunError> Init(const didizev::Value& a, const didizev::Value& b, const didizev::Value& c,
                               const didizev::Value& e, const didizev::Value& f) override {
    d_.calls.push_back("Init");
    d_.initArgs = {a, b, c, e, f};
    return std::nullopt;
  }
  // The comma operator logs the call first and then returns the right-hand value; several
  // operations below use the same form.
  std::optional<RunError> Create() override { return Note("Create"), d_.createError; }
  void Destroy() override { Note("Destroy"); }
  // The assignment is also the result, so lConnected and the returned value cannot differ.
  bool Open() override { return Note("Open"), lConnected = d_.opens; }
  // Clears lConnected and returns the negation of that false, so closing reports success every
  // time.
  bool Close() override { return Note("Close"), !(lConnected = false); }
  FpClock Vreme(const Date& date, const std::string& time) override {
    Note("Vreme");
    // A value the test has not set comes back as the caller passed it, so by default the device
    // agrees with the PC exactly.
    return {d_.date.IsEmpty() ? date : d_.date, d_.time.empty() ? time : d_.time};
  }
  bool Papir(int) override { return Note("Papir"); }
  bool Poruka(const std::optional<std::string>&, const std::optional<std::string>&) override { return Note("Poruka"); }
  bool Depozit(const didizev::Decimal&) override { return Note("Depozit"); }
  bool Izvestaj(gui::Window*, const std::string&, const Date&, const Date&) override { return Note("Izvestaj"); }
  bool Letnje() override { return Note("Letnje"); }
  bool Zimsko() override { return Note("Zimsko"); }
  bool Fioka() override { return Note("Fioka"); }
  bool Status() override { return Note("Status"); }
  bool ArtikalTest() override { return Note("ArtikalTest"); }
  void ArtikleCitaj(TFpArtikli*) override { Note("ArtikleCitaj"); }
  bool ArtikleBrisi() override { return Note("ArtikleBrisi"); }
  didizev::Value Racun(gui::Window*, const std::string&, didizev::TType& pay) override {
    Note("Racun");
    return pay.GetData();
  }
  FpOpenReceipt RacunInfo() override { return Note("RacunInfo"), d_.openReceipt; }
  bool RacunPlati(const didizev::Decimal& amount) override {
    // The amount goes into the log entry, which lets a test tell that the whole open sum was paid.
    Note("RacunPlati " + amount.ToString());
    return d_.pays;
  }

 private:
  bool Note(const std::string& call) {
    d_.calls.push_back(call);
    return true;
  }
  FakeDevice& d_;
};

// A fixed noon, so that the differences in the tests can be worked out by hand and never cross
// midnight.
const PcNow kPc{*Date::FromYmd(2026, 3, 15), "12:00:00"};

class KasaInitTest : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    // The setting leaves out the "T" of the class name and has blanks around it, so every test
    // here also relies on both being dealt with.
    SysPos().Set("Pos_Driver", " FpFake ");
    SysPos().Set("Pos_File", "/tmp/fp");
    SysPos().Set("Pos_Ip", "127.0.0.1");
    SysPos().Set("Pos_Port", 3);
    SysPos().Set("Pos_Speed", 9600);
    SysPos().Set("Pos_Cp_Latin", true);
  }
  bool Check() {
    // The PC's time is passed in as a function; with the real clock the limits tested below could
    // not be hit to the second.
    return KASAINIT(nullptr, [] { return kPc; });
  }

  FakeDevice device;
  // Every driver made under this name is a new object on the same device, so what one check leaves
  // in the device is still there for the next.
  ScopedDriverClass fake{"TFpFake", [this] { return std::make_unique<TFpFake>(device); }};
};

TEST_F(KasaInitTest, ADeviceInStepPassesAndTheDriverLivesOnlyForTheCheck) {
  EXPECT_TRUE(Check());
  EXPECT_TRUE(boxes.boxes.empty());
  // The clock is compared before the open receipt is asked about, and Close comes before Destroy.
  EXPECT_EQ(device.calls, (std::vector<std::string>{"Init", "Create", "Open", "Vreme", "RacunInfo", "Close",
                                                    "Destroy"}));
  // The five settings, the last one negated: Latin script means no Cyrillic.
  ASSERT_EQ(device.initArgs.size(), 5u);
  EXPECT_EQ(device.initArgs[0], didizev::Value("/tmp/fp"));
  EXPECT_EQ(device.initArgs[1], didizev::Value("127.0.0.1"));
  EXPECT_EQ(device.initArgs[2], didizev::Value(3));
  EXPECT_EQ(device.initArgs[3], didizev::Value(9600));
  EXPECT_EQ(device.initArgs[4], didizev::Value(false));
}

TEST_F(KasaInitTest, ClockDifferenceWarnsOnlyBeyondSixHundredSeconds) {
  struct {
    const char* fpTime;
    // Against 12:00:00, both 11:50:00 and 12:10:00 are exactly 600 seconds off and still pass
    // quietly; one second more on either side gives 601 and the warning.
    bool warns;
  } cases[] = {{"11:50:00", false}, {"12:10:00", false}, {"11:49:59", true}, {"12:10:01", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fpTime);
    boxes.boxes.clear();
    device.time = c.fpTime;
    // True in the warning rows as well: a wrong time is reported but does not stop the work,
    // unlike a wrong date.
    EXPECT_TRUE(Check());
    if (!c.warns) {
      EXPECT_TRUE(boxes.boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, gui::BoxKind::Warning);
    EXPECT_EQ(boxes.boxes[0].text,
              std::string("Sistemsko vreme Vašeg fiskalnog uređaja i računara se ne uklapaju !\r\n\r\n"
                          "Vreme u Vašem FP-u ") +
                  c.fpTime + "\r\nVreme u Vašem PC-u 12:00:00\r\n\r\nProgram nastavlja rad na Vašu odgovornost.");
  }
}

TEST_F(KasaInitTest, ADifferentDateStopsWhateverTheTime) {
  device.date = *Date::FromYmd(2026, 3, 16);
  // Six and a half hours off as well, yet only one box may appear: the date error ends the check
  // before any warning about the time.
  device.time = "18:30:00";
  EXPECT_FALSE(Check());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, gui::BoxKind::Error);
  EXPECT_EQ(boxes.boxes[0].text,
            "Sistemski datum Vašeg fiskalnog uređaja i računara se ne uklapaju !\r\n\r\n"
            "Datum u Vašem FP-u 16.03.2026 18:30:00\r\nDatum u Vašem PC-u 15.03.2026 12:00:00\r\n\r\n"
            "Program obustavlja dalji rad dok se ne u usaglase datumi.");
  // Stopping early must still close the connection and destroy the driver, in that order.
  EXPECT_EQ(device.calls.back(), "Destroy");
  EXPECT_EQ(device.calls[device.calls.size() - 2], "Close");
}

TEST_F(KasaInitTest, AnOpenReceiptIsPaidOnlyOnDa) {
  const std::string question =
      "Postoji otvoren fiskalni isečak u iznosu od 1,234.50 Din.\r\n\r\n"
      "Izvršiti zatvaranje isečka kako bi dalji rad bio moguć ?";
  const std::string stop = "Zbog nezatvorenog fiskalnog isečka, dalji rad sa programom se obustavlja.";
  struct {
    const char* name;
    int answer;   // 2 "Da", 1 "Ne", 0 Esc
    bool pays;    // what the device answers to the payment
    bool passes;
  } cases[] = {{"Da", 2, true, true}, {"Ne", 1, true, false}, {"Esc", 0, true, false},
               {"Da, payment refused", 2, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    boxes.boxes.clear();
    device.calls.clear();
    // The same sum shows up in two forms: "1,234.50" in the question and "1234.5" in the logged
    // payment.
    device.openReceipt = {true, D("1234.5")};
    device.pays = c.pays;
    boxes.answers = {c.answer};
    EXPECT_EQ(Check(), c.passes);
    ASSERT_GE(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, question);
    EXPECT_EQ(boxes.boxes[0].buttons, (std::vector<std::string>{"Ne", "Da"}));
    const bool paid = std::find(device.calls.begin(), device.calls.end(), "RacunPlati 1234.5") != device.calls.end();
    // The payment is tried exactly when the answer is "Da", including the row where the device
    // then refuses it. "Ne" and Esc must not touch the receipt.
    EXPECT_EQ(paid, c.answer == 2);
    if (c.passes) {
      EXPECT_EQ(boxes.boxes.size(), 1u);
    } else {
      // The question is followed by the stop message, whether the user declined or the payment
      // failed.
      ASSERT_EQ(boxes.boxes.size(), 2u);
      EXPECT_EQ(boxes.boxes[1].text, stop);
      EXPECT_EQ(boxes.boxes[1].kind, gui::BoxKind::Error);
    }
  }
}

TEST_F(KasaInitTest, FailuresToMakeOrReachTheDriver) {
  // An unknown class, an empty setting ("T"), a failing Create: the error box
  // with the description and the operation, nothing further sent.
  struct {
    const char* driver;
    bool createFails;
    const char* text;
  } cases[] = {{"FpNema", false, "Nepoznat fiskalni drajver\r\nTFpNema:New()"},
               {"  ", false, "Nepoznat fiskalni drajver\r\nT:New()"},
               {"FpFake", true, "Folder nije napravljen\r\nTFpFake:Create()"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    boxes.boxes.clear();
    device.calls.clear();
    SysPos().Set("Pos_Driver", c.driver);
    // Stays set in the device from here on, so the row that uses it has to be the last of the
    // table.
    if (c.createFails) device.createError = RunError{"Folder nije napravljen", "TFpFake:Create()"};
    EXPECT_FALSE(Check());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.text);
    EXPECT_EQ(boxes.boxes[0].kind, gui::BoxKind::Error);
    // After a failed Create the driver is not even destroyed: the check ends without sending it
    // anything more.
    for (const char* never : {"Open", "Close", "Destroy"})
      EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), never), 0) << never;
  }
  // A device that does not answer.
  boxes.boxes.clear();
  device.calls.clear();
  // Undoes what the last row of the table left behind; otherwise Create would fail again and Open
  // would never be reached.
  device.createError.reset();
  device.opens = false;
  SysPos().Set("Pos_Driver", "fpfake");  // class names are found in any letter case
  EXPECT_FALSE(Check());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Komunikacija sa uređajem nije moguća.");
  // A connection that was never opened is not closed, but the driver, whose Create succeeded, is
  // still destroyed.
  EXPECT_EQ(device.calls, (std::vector<std::string>{"Init", "Create", "Open", "Destroy"}));
}

TEST_F(KasaInitTest, TheSimulatedDeviceAlwaysPasses) {
  SysPos().Set("Pos_Driver", "FpTest");
  // No time function is given, so the default one is used. The result does not depend on the hour,
  // since the simulated device returns the date and time it is handed and has no open receipt.
  EXPECT_TRUE(KASAINIT(nullptr));
  EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace brimvel::testing

// The firm and outlet fetched from the master test database (scripts/pg
// makes it): each schema version, the OEM conversion, an outlet without its
// firm, and every way the fetch can fail. The master's rows are committed
// (the fetch has a connection of its own) under codes no other test uses and
// removed again; the local row changes inside the rolled-back transaction.
#include "brimvel/settings/tests/settings_test_support.h"
#include "didizev/text.h"

#include <cstdlib>
#include <functional>

namespace brimvel {
namespace {

using didizev::PadR;
using didizev::Value;
using sqlgate::PGEXEC;

using test::Env;

class SinhroTest : public test::SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    ASSERT_FALSE(Env("POS_MASTER_DB").empty()) << "scripts/test names the master database";
    master = sqlgate::TPostGre::New();
    sqlgate::ConnParams p = sqlgate::builtInConnParams();
    for (auto& [key, value] : p)
      if (key == "dbname") value = Env("POS_MASTER_DB");
    ASSERT_TRUE(master->connect(p)) << master->errorMessage();
    ASSERT_TRUE(PGEXEC(pg, "update postavka set kli_sifra='001', obj_sifra='002', pos_sifra='003', "
                           "kli_naziv='Stara firma', obj_naziv='Stari objekat';"));
  }
  void TearDown() override {
    if (master) {
      for (const std::string& sql : cleanup) master->exec(sql, false);
      master->disconnect();
    }
    SettingsDialogTest::TearDown();
  }
  // Runs on the master and removes what `undo` names at the end.
  void OnMaster(const std::string& sql, const std::string& undo) {
    master->exec(undo, false);
    cleanup.insert(cleanup.begin(), undo);
    ASSERT_TRUE(master->exec(sql, false)) << master->errorMessage();
  }
  // Firm "Firma <firm>" with till "12" of outlet "Objekat <firm>".
  void FirmWithOutlet(const std::string& firm, const std::string& outlet) {
    OnMaster("insert into klijenti (sifra, naziv) values ('" + firm + "', 'Firma " + firm + "');",
             "delete from klijenti where sifra='" + firm + "';");
    OnMaster("insert into magacini (klijent, sifra, naziv, pripada) values ('" + firm + "', '12', '', '" + outlet +
                 "'), ('" + firm + "', '" + outlet + "', 'Objekat " + firm + "', '');",
             "delete from magacini where klijent='" + firm + "';");
  }
  // The dialog aimed at the master database of the test cluster.
  TPostavka& Aimed(const std::string& firm, const std::string& till, const char* version, const char* cp = "ANSI") {
    TPostavka& d = Open();
    d.EdtPosKli->SetData(firm);
    d.EdtPosId->SetData(till);
    d.EdtMbHost->SetData(Env("PGHOST"));
    d.EdtMbDb->SetData(Env("POS_MASTER_DB"));
    d.EdtMbUser->SetData(Env("PGUSER"));
    d.EdtMbPass->SetData("lozinka");
    d.MbPort = std::atol(Env("PGPORT").c_str());
    d.LstMbVerzija->SetData(Value(PadR(version, 10)));
    d.LstPosCP->SetData(Value(cp));
    return d;
  }
  std::string Text(const char* column) { return didizev::AllTrim(Row().Get(column).Text()); }

  sqlgate::ConnRef master;
  std::vector<std::string> cleanup;
};

// Version 2.000: the till is the active warehouse row of the firm, the outlet
// the warehouse that row belongs to.
TEST_F(SinhroTest, ClientFirmAndTheOutletTheTillBelongsTo) {
  OnMaster("insert into klijenti (sifra, pib, naziv, adresa, mesto, mb, sd, pdv_obv) values "
           "('736', '101010', 'Firma 736', 'Adresa 1', 'Beograd', '777', '5610', 'D');",
           "delete from klijenti where sifra='736';");
  OnMaster("insert into magacini (klijent, sifra, naziv, adresa, mesto, maska, pripada, status) values "
           "('736', '12', 'Kasa 12', '', '', '', '05', true),"
           "('736', '05', 'Lokal Centar', 'Trg 5', 'Zemun', '73605', '', true);",
           "delete from magacini where klijent='736';");
  TPostavka& d = Aimed("736", "12", "2.000");
  d.Sinhro();
  EXPECT_TRUE(answers.boxes.empty()) << Messages().front();
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(Text("kli_sifra"), "736");
  EXPECT_EQ(Text("kli_naziv"), "Firma 736");
  EXPECT_EQ(Text("kli_pib"), "101010");
  EXPECT_EQ(Row().Get("kli_obveznik"), Value(true));
  EXPECT_EQ(Text("obj_sifra"), "05");
  EXPECT_EQ(Text("obj_naziv"), "Lokal Centar");
  EXPECT_EQ(Text("obj_mesto"), "Zemun");
  EXPECT_EQ(Text("obj_maska"), "73605");
  EXPECT_EQ(didizev::AllTrim(d.EdtFrmNaziv->GetData()), "Firma 736");
  EXPECT_EQ(didizev::AllTrim(d.EdtFrmMb->GetData()), "777");
  EXPECT_EQ(d.ChkFrmPdv->GetData(), 1);
  EXPECT_EQ(Caption(*d.ChkFrmPdv), "Obveznik PDV-a");
  EXPECT_EQ(didizev::AllTrim(d.EdtObjId->GetData()), "05");
  EXPECT_EQ(didizev::AllTrim(d.EdtObjSifarnik->GetData()), "73605");
  EXPECT_EQ(d.EdtPosKli->GetData(), "736");  // the firm code field stays as typed
  EXPECT_TRUE(SysPos().Get("Kli_Naziv").IsNil());  // only a complete save fills it

  // An inactive till is no till.
  ASSERT_TRUE(master->exec("update magacini set status=false where klijent='736' and sifra='12';"));
  d.Sinhro();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Uneto mesto prodaje nije aktivno."});
}

// Version 1.500: the outlet is the warehouse of partner "00" + firm whose code
// is the till code's first two characters; OEM texts are converted, codes and
// numbers are not.
TEST_F(SinhroTest, PartnerWarehouseWithOemTexts) {
  OnMaster("insert into partneri (sifra, pib, naziv, adresa, mesto, mb, sd, pdv_obv) values "
           "('00737', '202020', 'Š¬ Firma', 'Ulica', 'Ni', '888', '4711', 'N');",
           "delete from partneri where sifra='00737';");
  OnMaster("insert into magacini (klijent, sifra, naziv, adresa, mesto, partner, tip_a) values "
           "('X737', '34', 'Objekat ¬', 'Put 1', 'Kraljevo', '00737', 'L');",
           "delete from magacini where klijent='X737';");
  const std::string firmName = master->exec("select oem2ansi('Š¬ Firma');") ? master->Result->getValue(0, 0) : "";
  const std::string outletName = master->exec("select oem2ansi('Objekat ¬');") ? master->Result->getValue(0, 0) : "";
  ASSERT_NE(firmName, "Š¬ Firma");  // the conversion changes these letters

  struct Case {
    const char* cp;
    std::string kliNaziv, objNaziv;
  };
  for (const Case& c : {Case{"OEM", firmName, outletName}, Case{"ANSI", "Š¬ Firma", "Objekat ¬"}}) {
    SCOPED_TRACE(c.cp);
    TPostavka& d = Aimed("737", "345", "1.500", c.cp);
    d.Sinhro();
    EXPECT_TRUE(answers.boxes.empty()) << Messages().front();
    EXPECT_EQ(Text("kli_sifra"), "737");
    EXPECT_EQ(Text("kli_naziv"), c.kliNaziv);
    EXPECT_EQ(Text("kli_pib"), "202020");
    EXPECT_EQ(Row().Get("kli_obveznik"), Value(false));
    EXPECT_EQ(Caption(*d.ChkFrmPdv), "Van PDV-a");
    EXPECT_EQ(Text("obj_sifra"), "34");
    EXPECT_EQ(Text("obj_naziv"), c.objNaziv);
    EXPECT_EQ(Text("obj_maska"), "73734");  // 'L': the partner's firm code and the warehouse
  }
}

// Version 0.000: the master is another till; its own settings are copied
// whatever codes were typed.
TEST_F(SinhroTest, MainTillCopiesItsOwnSettings) {
  OnMaster("update root.postavka set kli_sifra='900', kli_naziv='Glavna firma', obj_sifra='901', "
           "obj_naziv='Glavni objekat', obj_maska='9XX', kli_obveznik=true;",
           "update root.postavka set kli_sifra='***', kli_naziv='', obj_sifra='***', obj_naziv='', "
           "obj_maska='', kli_obveznik=false;");
  TPostavka& d = Aimed("1", "1", "0.000", "OEM");
  d.Sinhro();
  EXPECT_TRUE(answers.boxes.empty()) << Messages().front();
  EXPECT_EQ(Text("kli_sifra"), "900");
  EXPECT_EQ(Text("kli_naziv"), "Glavna firma");
  EXPECT_EQ(Text("obj_sifra"), "901");
  EXPECT_EQ(Text("obj_naziv"), "Glavni objekat");
  EXPECT_EQ(didizev::AllTrim(d.EdtObjNaziv->GetData()), "Glavni objekat");
}

// An outlet whose firm the master lacks: the firm's fields come empty, but
// the firm code stored here is kept, never emptied.
TEST_F(SinhroTest, OutletWithoutItsFirmKeepsTheFirmCode) {
  OnMaster("insert into magacini (klijent, sifra, naziv, pripada, status) values "
           "('739', '12', 'Kasa', '06', true), ('739', '06', 'Bez firme', '', true);",
           "delete from magacini where klijent='739';");
  TPostavka& d = Aimed("739", "12", "2.000");
  d.Sinhro();
  EXPECT_TRUE(answers.boxes.empty()) << Messages().front();
  EXPECT_EQ(Text("kli_sifra"), "001");
  EXPECT_EQ(Text("kli_naziv"), "");
  EXPECT_EQ(Text("obj_sifra"), "06");
  EXPECT_EQ(Text("obj_naziv"), "Bez firme");
  EXPECT_EQ(didizev::AllTrim(d.EdtFrmNaziv->GetData()), "");

  // A till row belonging to no warehouse: the outlet code stays too.
  ASSERT_TRUE(master->exec("update magacini set pripada='99' where klijent='739' and sifra='12';"));
  d.Sinhro();
  EXPECT_EQ(Text("obj_sifra"), "06");
  EXPECT_EQ(didizev::AllTrim(d.EdtObjId->GetData()), "06");
}

TEST_F(SinhroTest, FailuresChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(TPostavka&)> aim;
    std::string message;
  };
  const Case cases[] = {
      {"a blank input", [](TPostavka& d) { d.EdtMbPass->SetData("  "); }, "Nepotpuni podaci."},
      {"no server there", [](TPostavka& d) { d.MbPort = 1; }, "Glavni server nije u funkciji."},
      {"no such database", [](TPostavka& d) { d.EdtMbDb->SetData("nema_baze"); }, "Glavni server nije u funkciji."},
      {"a host name with a blank", [](TPostavka& d) { d.EdtMbHost->SetData("/tmp/nema takvog"); },
       "Glavni server nije u funkciji."},
      {"no outlet of these codes", [](TPostavka& d) { d.EdtPosId->SetData("99"); },
       "Uneto mesto prodaje nije aktivno."},
      {"version without a query", [](TPostavka& d) { d.LstMbVerzija->SetData(Value("1.000     ")); },
       "Uneto mesto prodaje nije aktivno."},
      {"no version chosen", [](TPostavka& d) { d.LstMbVerzija->SetData(Value("")); },
       "Uneto mesto prodaje nije aktivno."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers.boxes.clear();
    TPostavka& d = Aimed("738", "12", "2.000");
    c.aim(d);
    d.Sinhro();
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(answers.boxes.at(0).kind, gui::BoxKind::Error);
    EXPECT_EQ(Text("kli_naziv"), "Stara firma");
    EXPECT_EQ(Text("obj_naziv"), "Stari objekat");
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().first;  // nothing half-sent
  }
}

// The password reaches the server as a value of its own: blanks and quotes
// in it do not spoil the connection.
TEST_F(SinhroTest, PasswordWithBlanksAndQuotesIsOneValue) {
  FirmWithOutlet("740", "07");
  TPostavka& d = Aimed("740", "12", "2.000");
  d.EdtMbPass->SetData("a b' c=\\");
  d.Sinhro();
  EXPECT_TRUE(answers.boxes.empty()) << Messages().front();
  EXPECT_EQ(Text("obj_naziv"), "Objekat 740");
}

TEST_F(SinhroTest, FailedLocalUpdateSaysSoAndKeepsTheFields) {
  FirmWithOutlet("741", "08");
  ASSERT_TRUE(PGEXEC(pg, "alter table root.postavka add constraint probni_prenos check (kli_naziv <> 'Firma 741');"));
  TPostavka& d = Aimed("741", "12", "2.000");
  d.EdtFrmNaziv->SetData("Ostaje");
  d.Sinhro();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Neuspešan prenos podataka."});
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_NE(boxes.errors[0].first.find("probni_prenos"), std::string::npos);
  EXPECT_EQ(didizev::AllTrim(d.EdtFrmNaziv->GetData()), "Ostaje");
}

}  // namespace
}  // namespace brimvel

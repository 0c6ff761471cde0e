// The settings dialog run offscreen over the test cluster: loading the demo
// settings, the driver defaults, saving every field and reading it back, the
// completeness check, a failed save, the master switch, the captions and the
// two pictures.
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/settings/tests/settings_test_support.h"
#include "didizev/text.h"
#include "platform/gui/tests/finger.h"

#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace brimvel {
namespace {

using didizev::PadR;
using didizev::Value;
using sqlgate::PGEXEC;
using sqlgate::PGGET;

// Adds only the demo loader to the shared fixture. Tests prepare the settings row through `pg`, in
// the transaction the fixture has begun, and then call Open(). The order matters, because the
// dialog reads the row when it is created and does not see a later change until the next Open().
class PostavkaTest : public test::SettingsDialogTest {
 protected:
  // The demo restaurant's settings, as db/demo.sql stores them.
  void LoadDemoSettings() {
    // POS_SOURCE_DIR has to be set, as a std::string cannot be built from a null pointer. A file
    // that does not open leaves the text empty, and the search below then stops the helper.
    std::ifstream in(std::string(std::getenv("POS_SOURCE_DIR")) + "/db/demo.sql");
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    // Only the one update statement is cut out and run, so the rest of the demo data stays out of
    // the test.
    const auto from = text.find("update root.postavka set");
    ASSERT_NE(from, std::string::npos);
    // The statement ends at the first semicolon after its start, so no text value inside it may
    // contain one. With the start at 100 and the semicolon at 250, 151 characters are taken, the
    // semicolon included.
    const auto to = text.find(';', from);
    ASSERT_TRUE(PGEXEC(pg, text.substr(from, to - from + 1))) << pg->errorMessage();
  }
};

TEST_F(PostavkaTest, LoadsTheDemoSettings) {
  LoadDemoSettings();
  TPostavka& d = Open();
  EXPECT_EQ(d.Title, "Postavka");
  EXPECT_EQ(d.CurrentSize(), (gui::Size{800, 310}));
  EXPECT_EQ(d.EdtPosKli->GetData(), "001");
  EXPECT_EQ(d.EdtPosId->GetData(), "001");
  EXPECT_EQ(d.ChkPosMb->GetData(), 0);
  EXPECT_EQ(d.ChkPosTrazi->GetData(), 0);
  // The caption follows the switch already on loading, without a click: 0 shows "A%", 1 would show
  // "%A%".
  EXPECT_EQ(Caption(*d.ChkPosTrazi), "A%");
  EXPECT_EQ(d.LstPosCP->GetData(), Value("ANSI"));
  EXPECT_EQ(d.LstMbVerzija->GetData(), Value("2.000     "));
  EXPECT_EQ(d.EdtFrmNaziv->GetData(), PadR("Ugostiteljstvo Lipa d.o.o.", 40));
  EXPECT_EQ(d.EdtFrmAdresa->GetData(), PadR("Cara Dušana 12", 40));
  EXPECT_EQ(d.EdtFrmPib->GetData(), PadR("100000001", 20));
  EXPECT_EQ(d.ChkFrmPdv->GetData(), 1);
  EXPECT_EQ(Caption(*d.ChkFrmPdv), "Obveznik PDV-a");
  EXPECT_EQ(d.EdtObjNaziv->GetData(), PadR("Restoran Lipa", 40));
  EXPECT_EQ(d.EdtObjSifarnik->GetData(), "001XX ");
  EXPECT_EQ(d.EdtObjTekuci->GetData(), "160-0000000000001-00");
  EXPECT_EQ(d.LstFpDriver->GetData(), Value("FpTest"));
  EXPECT_EQ(d.LstFpType->GetData(), Value("FILE"));
  EXPECT_EQ(d.LstFpSpeed->Item, 0);  // speed 0 is no item of the list
  EXPECT_EQ(d.ChkFpCp->GetData(), 1);
  EXPECT_EQ(Caption(*d.ChkFpCp), "Latinica");
  EXPECT_EQ(d.LstNfDriver->GetData(), Value("NfNoPrinter"));
  EXPECT_EQ(d.LstNfType->GetData(), Value("LPT"));
  EXPECT_EQ(d.LstNfSpeed->GetData(), Value(9600));
  EXPECT_EQ(d.EdtNfPort->GetData(), 1);
  // The master's password is masked, never shown.
  EXPECT_EQ(qobject_cast<QLineEdit*>(d.EdtMbPass->Widget())->echoMode(), QLineEdit::Password);
  // Loading never sets Ok; it turns true only when closing saves a complete set of settings.
  EXPECT_FALSE(d.Ok);
  EXPECT_TRUE(boxes.errors.empty());
}

// Every driver of the list, and so every driver class the program knows,
// puts its own defaults into the communication controls, whatever they held.
TEST_F(PostavkaTest, EveryDriverChoiceFillsItsDefaults) {
  TPostavka& d = Open();
  ASSERT_FALSE(d.LstFpDriver->Data.empty());
  // First direction: each registered class must be reachable from the list. List keys go through
  // DriverClassName and Upper before comparing, since the registered names are in capitals and the
  // keys are not.
  for (const auto& [name, factory] : DriverClasses()) {
    bool listed = false;
    for (const auto& entry : d.LstFpDriver->Data) listed |= didizev::Upper(DriverClassName(entry.key)) == name;
    EXPECT_TRUE(listed) << name << " cannot be chosen";
  }
  // Second direction: each list entry is picked in turn. Pick counts from 1 while Data counts from
  // 0, hence n - 1 below.
  for (int n = 1; n <= static_cast<int>(d.LstFpDriver->Data.size()); ++n) {
    const std::string klasa = d.LstFpDriver->Data[n - 1].key.Text();
    SCOPED_TRACE(klasa);
    // The controls are given other values again in every round. Otherwise the defaults of the
    // driver picked before could pass for those of this one.
    d.LstFpType->SetData(Value("LPT"));
    d.LstFpSpeed->SetData(Value(115200));
    d.EdtFpPort->SetData(77);
    d.EdtFpIp->SetData("1.2.3.4");
    d.EdtFpFile->SetData("/tmp/drugo");
    // Pick also emits activated, which Qt sends for a user's choice but not for setCurrentIndex
    // alone.
    Pick(*d.LstFpDriver, n);
    EXPECT_EQ(d.LstFpDriver->GetData(), Value(klasa));
    // The shared tail of the queries below, so that each expected default comes from the same row
    // of moduli that describes the driver.
    const std::string where = " from moduli where tip='FP' and klasa='" + klasa + "'";
    EXPECT_EQ(d.LstFpType->GetData(), PGGET(pg, "select \"CommType\"" + where));
    const Value speed = PGGET(pg, "select \"CommSpeed\"" + where);
    // A default speed can be one that comm_speed does not have. The list then has to end with
    // nothing chosen, Item 0, rather than keep the 115200 set above.
    if (PGGET(pg, "select count(*) from comm_speed where brzina=(select \"CommSpeed\"" + where + ")").Number() > 0)
      EXPECT_EQ(d.LstFpSpeed->GetData(), speed);
    else
      EXPECT_EQ(d.LstFpSpeed->Item, 0) << "speed " << speed.Text();
    // The port control gives an integer, so the database number is converted before comparing.
    EXPECT_EQ(d.EdtFpPort->GetData(), PGGET(pg, "select \"CommPort\"" + where).Number().ToInt64());
    EXPECT_EQ(didizev::AllTrim(d.EdtFpIp->GetData()), PGGET(pg, "select \"CommIp\"" + where).Text());
    EXPECT_EQ(didizev::AllTrim(d.EdtFpFile->GetData()), PGGET(pg, "select \"CommFile\"" + where).Text());
  }
  EXPECT_TRUE(boxes.errors.empty());
  // A slip printer's choice changes nothing else.
  d.LstNfType->SetData(Value("COM"));
  // Type and port are set before the pick, so that any default written by the slip printer's
  // choice would replace COM and 3 and show up below.
  d.EdtNfPort->SetData(3);
  ASSERT_TRUE(PickKey(*d.LstNfDriver, Value("NFEPSON")));
  EXPECT_EQ(d.LstNfType->GetData(), Value("COM"));
  EXPECT_EQ(d.EdtNfPort->GetData(), 3);
}

// Every control is saved in its stored form, read back by the next opening,
// and the complete save replaces SysPos at once.
TEST_F(PostavkaTest, SavingRoundTripsEveryField) {
  // The values differ from each other wherever the type allows it, so a control saved into
  // another's column is noticed.
  TPostavka& d = Open();
  d.EdtPosKli->SetData("042");
  // One character typed: the code must come back as "7  ", filled to three.
  d.EdtPosId->SetData("7");
  d.ChkPosMb->SetData(0);
  // The two switches differ, so that one saved for the other shows.
  d.ChkPosTrazi->SetData(1);
  d.ChkPosPers->SetData(0);
  // PickKey also proves that the list offers the key; SetData, used for other lists here, bypasses
  // the user's action.
  ASSERT_TRUE(PickKey(*d.LstPosCP, Value("OEM")));
  d.EdtFrmPib->SetData("123456789");
  // The leading blanks must be gone from the stored name.
  d.EdtFrmNaziv->SetData("  Šljiva d.o.o.");
  d.EdtFrmAdresa->SetData("Kralja Petra 1");
  d.EdtFrmMesto->SetData("Niš");
  d.EdtFrmMb->SetData("1234");
  d.EdtFrmSd->SetData("5610");
  d.ChkFrmPdv->SetData(1);
  d.EdtObjId->SetData("005");
  d.EdtObjNaziv->SetData("Kafana");
  d.EdtObjAdresa->SetData("Trg 2");
  d.EdtObjMesto->SetData("Čačak");
  d.EdtObjSifarnik->SetData("00512");
  d.EdtObjTekuci->SetData("160-1");
  d.EdtMbHost->SetData("glavna.lokal");
  d.EdtMbDb->SetData("glavna");
  d.EdtMbUser->SetData("kasa");
  // The blanks and the quote test two rules at once: a password is not trimmed, and a quote in it
  // does not break the saving statement.
  d.EdtMbPass->SetData(" ta'jna ");
  ASSERT_TRUE(PickKey(*d.LstMbVerzija, Value("1.500     ")));
  // The driver has to be picked before the communication fields are set. Picking it fills in its
  // defaults, which would overwrite COM, 3535 and 19200 if they had been entered first.
  ASSERT_TRUE(PickKey(*d.LstFpDriver, Value("FpVorn")));
  d.LstFpType->SetData(Value("COM"));
  d.EdtFpFile->SetData("  C:\\kasa\\fp  ");
  d.EdtFpIp->SetData("10.0.0.5");
  d.EdtFpPort->SetData(3535);
  d.LstFpSpeed->SetData(Value(19200));
  d.ChkFpCp->SetData(0);
  ASSERT_TRUE(PickKey(*d.LstNfDriver, Value("NFEPSON")));
  d.LstNfType->SetData(Value("LPT"));
  d.EdtNfPort->SetData(2);
  d.LstNfSpeed->SetData(Value(4800));
  // Closing saves, but the fixture still owns the dialog object, so `d` can be read afterwards.
  CloseDialog();
  EXPECT_TRUE(d.Ok);
  EXPECT_TRUE(answers.boxes.empty()) << Messages().front();

  // Read over the fixture's own connection, which sees the save although the transaction is never
  // committed.
  const didizev::TType row = Row();
  // Some columns are named after another group than their control: the outlet's EdtObjTekuci goes
  // to kli_tekuci, ChkPosTrazi to master_search, ChkPosPers to master_persist, LstPosCP to
  // master_cp and ChkFpCp to pos_cp_latin.
  const std::vector<std::pair<const char*, Value>> stored = {
      // Texts as typed, trimmed; the codes in their three characters.
      {"kli_sifra", "042"},
      {"kli_naziv", "Šljiva d.o.o."},
      {"kli_adresa", "Kralja Petra 1"},
      {"kli_mesto", "Niš"},
      {"kli_pib", "123456789"},
      {"kli_mb", "1234"},
      {"kli_sd", "5610"},
      {"kli_obveznik", true},
      {"kli_tekuci", "160-1"},
      {"obj_sifra", "005"},
      {"obj_naziv", "Kafana"},
      {"obj_adresa", "Trg 2"},
      {"obj_mesto", "Čačak"},
      {"obj_maska", "00512"},
      {"pos_sifra", "7  "},
      {"pos_cp_latin", false},
      {"pos_driver", "FpVorn"},
      {"pos_type", "COM"},
      {"pos_file", "C:\\kasa\\fp"},
      {"pos_ip", "10.0.0.5"},
      {"pos_port", 3535},
      {"pos_speed", 19200},
      {"nfp_driver", "NFEPSON"},
      {"nfp_type", "LPT"},
      {"nfp_port", 2},
      {"nfp_speed", 4800},
      {"master_present", false},
      {"master_search", true},
      {"master_persist", false},
      {"master_host", "glavna.lokal"},
      {"master_db", "glavna"},
      {"master_user", "kasa"},
      {"master_pass", " ta'jna "},  // a password keeps its blanks
      {"master_verzija", "1.500     "},
      {"master_cp", "OEM"},
  };
  // One table of values checks both places: the row just stored and SysPos, which must match
  // without the dialog being opened again.
  for (const auto& [column, value] : stored) {
    EXPECT_EQ(row.Get(column), value) << column << ": " << row.Get(column).Text();
    EXPECT_EQ(SysPos().Get(column), value) << column;
  }

  // The next opening shows what was saved.
  TPostavka& again = Open();
  // Open() has destroyed the first dialog, so `d` must not be used from here on.
  EXPECT_EQ(again.EdtPosKli->GetData(), "042");
  EXPECT_EQ(again.EdtPosId->GetData(), "7  ");
  EXPECT_EQ(again.ChkPosTrazi->GetData(), 1);
  EXPECT_EQ(Caption(*again.ChkPosTrazi), "%A%");
  EXPECT_EQ(again.ChkPosPers->GetData(), 0);
  EXPECT_EQ(again.LstPosCP->GetData(), Value("OEM"));
  EXPECT_EQ(again.EdtFrmNaziv->GetData(), PadR("Šljiva d.o.o.", 40));
  EXPECT_EQ(again.EdtFrmMesto->GetData(), PadR("Niš", 40));
  EXPECT_EQ(again.ChkFrmPdv->GetData(), 1);
  EXPECT_EQ(again.EdtObjMesto->GetData(), PadR("Čačak", 40));
  // Typed() gives the password without field padding, so the blanks compared here are the user's
  // own.
  EXPECT_EQ(again.EdtMbPass->Typed(), " ta'jna ");
  // A field shows its text from the start, not padded.
  EXPECT_EQ(qobject_cast<QLineEdit*>(again.EdtFrmAdresa->Widget())->text().toStdString(), "Kralja Petra 1");
  EXPECT_EQ(again.LstMbVerzija->GetData(), Value("1.500     "));
  EXPECT_EQ(again.LstFpDriver->GetData(), Value("FpVorn"));
  EXPECT_EQ(again.LstFpType->GetData(), Value("COM"));  // stored, not the driver's default
  EXPECT_EQ(again.LstFpSpeed->GetData(), Value(19200));
  EXPECT_EQ(again.EdtFpPort->GetData(), 3535);
  EXPECT_EQ(didizev::AllTrim(again.EdtFpFile->GetData()), "C:\\kasa\\fp");
  EXPECT_EQ(again.ChkFpCp->GetData(), 0);
  EXPECT_EQ(Caption(*again.ChkFpCp), "Ćirilica");
  EXPECT_EQ(again.LstNfSpeed->GetData(), Value(4800));
  EXPECT_EQ(again.EdtNfPort->GetData(), 2);
}

// An incomplete save keeps what it stored but neither SysPos nor Ok changes.
TEST_F(PostavkaTest, IncompleteSettingsAreStoredButNotTaken) {
  // `edit` runs on the opened dialog before closing; `ok` is the expected result of the
  // completeness check.
  struct Case {
    const char* what;
    std::function<void(TPostavka&)> edit;
    bool ok;
  };
  const Case cases[] = {
      {"firm code still unset", [](TPostavka&) {}, false},
      {"outlet code blank", [](TPostavka& d) { d.EdtObjId->SetData(""); }, false},
      {"stored driver no longer offered",
       [this](TPostavka&) {
         // The row changes behind the open dialog, so a second Open() is needed to load the
         // unknown driver. It replaces the dialog passed in, which is why the parameter has no
         // name and the loop goes through `dlg`.
         PGEXEC(pg, "update postavka set pos_driver='Nestao';");
         Open();
       },
       false},
      {"complete", [](TPostavka&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Messages and SysPos outlive a round, so both are emptied before each case is judged.
    answers.boxes.clear();
    ResetSysRecords();
    const bool complete = c.ok;
    // The previous round saved into this same row, so it is written anew each time. After the
    // unknown driver, for instance, pos_driver is null and would make the complete case fail.
    ASSERT_TRUE(PGEXEC(pg, "update postavka set kli_sifra='" + std::string(complete ? "001" : "***") +
                               "', obj_sifra='002', pos_sifra='003', pos_driver='FpTest', pos_type='FILE';"));
    Open();
    c.edit(*dlg);
    dlg->EdtFrmNaziv->SetData("Probna");
    CloseDialog();
    EXPECT_EQ(dlg->Ok, c.ok);
    // Holds for all four cases: the name is stored whether or not the settings are complete.
    EXPECT_EQ(Row().Get("kli_naziv"), Value("Probna"));
    // A driver the list does not offer is stored as null.
    EXPECT_EQ(PGGET(pg, "select pos_driver is null from postavka;").Logical(),
              std::string(c.what) == "stored driver no longer offered");
    if (c.ok) {
      EXPECT_TRUE(answers.boxes.empty());
      EXPECT_EQ(SysPos().Get("Kli_Naziv"), Value("Probna"));
    } else {
      // ASSERT, not EXPECT: the next line indexes the list of boxes, which must not be empty.
      ASSERT_EQ(Messages(), std::vector<std::string>{"Konfiguracioni podaci nisu kompletni."});
      EXPECT_EQ(answers.boxes[0].kind, gui::BoxKind::Error);
      EXPECT_TRUE(SysPos().Get("Kli_Naziv").IsNil());
    }
  }
}

// A row an older save padded to the columns' widths opens with each text
// from its start and the password without the padding, and is saved back
// without the padding.
TEST_F(PostavkaTest, OlderPaddedRowsReadAndSaveRight) {
  // rpad counts characters: the address has 14 and gets 26 blanks, the password has 3 and gets 7.
  ASSERT_TRUE(PGEXEC(pg, "update postavka set kli_adresa = rpad('Cara Dušana 12', 40), kli_mesto = rpad('Novi Sad', "
                         "40), master_user = rpad('kasa', 10), master_pass = rpad('pad', 10);"));
  TPostavka& d = Open();
  // The widget's own text is read, because GetData() pads and would hide the difference.
  EXPECT_EQ(qobject_cast<QLineEdit*>(d.EdtFrmAdresa->Widget())->text().toStdString(), "Cara Dušana 12");
  EXPECT_EQ(d.EdtMbPass->Typed(), "pad");
  CloseDialog();
  // The four columns are joined with separators, so a blank left at the end of any of them makes
  // the one comparison fail.
  EXPECT_EQ(PGGET(pg, "select kli_adresa || ', ' || kli_mesto || '|' || master_user || '|' || master_pass "
                      "from postavka;"),
            Value("Cara Dušana 12, Novi Sad|kasa|pad"));
}

// The master's password is bound, never part of the saving statement: the
// server's statement log shows the statement without it.
TEST_F(PostavkaTest, SavingKeepsThePasswordOutOfTheStatement) {
  // The process number marks this run's host and password, so they can be told from those of
  // earlier runs in the same log. For process 4123456 the stamp is 123456.
  const std::string stamp = std::to_string(::getpid() % 1000000);
  const std::string password = "Pw-" + stamp + "-x", host = "log-" + stamp + ".lan";
  // The second setting turns off the logging of bound values. Without it the server would write
  // the value of $1 beside the statement, and the last check would find the password there.
  ASSERT_TRUE(PGEXEC(pg, "set log_statement = 'all'; set log_parameter_max_length = 0;"));
  TPostavka& d = Open();
  d.EdtMbHost->SetData(host);
  d.EdtMbPass->SetData(password);
  CloseDialog();
  ASSERT_TRUE(PGEXEC(pg, "reset log_statement; reset log_parameter_max_length;"));
  EXPECT_EQ(Row().Get("master_pass"), Value(password));

  std::ifstream in(test::Env("PGHOST") + "/server.log");  // where scripts/pg has the server log
  std::stringstream log;
  log << in.rdbuf();
  // The host is written into the statement as text, so it serves to find this save in the log.
  const auto saved = log.str().find("master_host='" + host + "'");
  ASSERT_NE(saved, std::string::npos) << "the save is not in the log";
  // From the host the search goes back to the start of its statement. The 1200 characters have to
  // reach as far as master_pass, and they limit what a failure prints.
  const std::string statement = log.str().substr(log.str().rfind("update postavka", saved), 1200);
  EXPECT_NE(statement.find("master_pass=$1"), std::string::npos) << statement;
  // The whole log is searched, not just the cut-out statement.
  EXPECT_EQ(log.str().find(password), std::string::npos) << "the password is in the statement";
}

// The codes are filled in, so that the constraint is what stops the save and not the completeness
// check. Its name is then looked for in the error. The rollback at the end removes it again, since
// PostgreSQL undoes table changes too.
TEST_F(PostavkaTest, FailedSaveSaysWhyAndTakesNothing) {
  ASSERT_TRUE(PGEXEC(pg, "update postavka set kli_sifra='001', obj_sifra='002', pos_sifra='003';"));
  ASSERT_TRUE(PGEXEC(pg, "alter table root.postavka add constraint probni_kraj check (kli_naziv not like 'NEUSPEH%');"));
  TPostavka& d = Open();
  d.EdtFrmNaziv->SetData("NEUSPEH");
  CloseDialog();
  EXPECT_FALSE(d.Ok);
  // The server's error and the message to the user are recorded separately: the first must name
  // the constraint, the second only says that saving failed.
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_NE(boxes.errors[0].first.find("probni_kraj"), std::string::npos) << boxes.errors[0].first;
  ASSERT_EQ(Messages(), std::vector<std::string>{"Postavka neuspešno upisana."});
  EXPECT_EQ(answers.boxes[0].kind, gui::BoxKind::Warning);
  EXPECT_TRUE(SysPos().Get("Kli_Sifra").IsNil());
}

// Only the row is checked, not Ok: closing stores the fields even when the settings are
// incomplete, so no codes need to be prepared.
TEST_F(PostavkaTest, ATouchOnTheCloseBoxInsideTheWindowSavesAsTheTitleBarsCloseDoes) {
  TPostavka& d = Open();
  d.EdtFrmNaziv->SetData("Na dodir");
  d.Show();
  ASSERT_NE(d.CloseBox(), nullptr);
  gui::test::Finger().Tap(d.CloseBox());
  gui::ProcessEvents();
  EXPECT_EQ(Row().Get("kli_naziv"), Value("Na dodir"));
}

TEST_F(PostavkaTest, MasterSwitchDecidesWhichFramesTakeInput) {
  ASSERT_TRUE(PGEXEC(pg, "update postavka set master_present=true;"));
  TPostavka& d = Open();
  // Three groups of controls: those usable only with the master switch on, those usable only with
  // it off, and those it must never disable. Usable() asks Qt's isEnabled, which is also false
  // when a parent frame is disabled.
  const auto expectMaster = [&d](bool master) {
    for (gui::Window* w : std::vector<gui::Window*>{d.EdtMbHost.get(), d.EdtMbPass.get(), d.LstMbVerzija.get(),
                                                    d.BtnMbSinhro.get(), d.ChkPosPers.get(), d.LstPosCP.get()})
      EXPECT_EQ(Usable(*w), master) << w->ClassName();
    for (gui::Window* w : std::vector<gui::Window*>{d.EdtFrmNaziv.get(), d.ChkFrmPdv.get(), d.EdtObjId.get(),
                                                    d.EdtObjSifarnik.get()})
      EXPECT_EQ(Usable(*w), !master) << w->ClassName();
    for (gui::Window* w : std::vector<gui::Window*>{d.EdtObjTekuci.get(), d.BtnObjLogo.get(), d.BtnObjPotpis.get(),
                                                    d.EdtPosKli.get(), d.ChkPosTrazi.get(), d.LstFpDriver.get(),
                                                    d.EdtNfPort.get()})
      EXPECT_TRUE(Usable(*w)) << w->ClassName();
    // Disabled frames stay in sight.
    EXPECT_TRUE(d.GrpFirma->Widget()->isVisibleTo(d.Widget()));
    // isVisibleTo is asked because the dialog is not shown in this test, and plain isVisible would
    // be false for everything in it.
    EXPECT_TRUE(d.GrpMb->Widget()->isVisibleTo(d.Widget()));
  };
  expectMaster(true);
  Click(*d.ChkPosMb);
  expectMaster(false);
  EXPECT_EQ(Row().Get("master_present"), Value(true));  // nothing stored before closing
  // Switching back must restore the first state, so neither direction may leave a frame disabled.
  Click(*d.ChkPosMb);
  expectMaster(true);
}

TEST_F(PostavkaTest, CheckBoxesNameTheirState) {
  TPostavka& d = Open();
  // For each box the caption when ticked comes first, the one when unticked second.
  const std::vector<std::pair<gui::CheckBox*, std::pair<const char*, const char*>>> boxesWithCaptions = {
      {d.ChkPosTrazi.get(), {"%A%", "A%"}},
      {d.ChkFrmPdv.get(), {"Obveznik PDV-a", "Van PDV-a"}},
      {d.ChkFpCp.get(), {"Latinica", "Ćirilica"}},
  };
  for (const auto& [box, captions] : boxesWithCaptions) {
    // Two clicks pass through both states whichever one was loaded, for example 1, then 0, then 1
    // again.
    for (int round = 0; round < 2; ++round) {
      Click(*box);
      EXPECT_EQ(Caption(*box), box->GetData() == 1 ? captions.first : captions.second);
    }
  }
}

// The pictures are stored at once, byte for byte, or cleared.
TEST_F(PostavkaTest, LogoAndStampStoredAndCleared) {
  // The length 7 is given because the zero byte would otherwise end the text after "BM". With
  // "slika" that makes 12 bytes, among them a quote, a backslash and a byte that is not valid
  // UTF-8.
  const std::string bytes = std::string("BM\0\x01'\\\xff", 7) + "slika";
  // The process number keeps parallel runs from sharing the file. The block around the stream
  // closes it, so all bytes are written before the dialog reads them.
  const std::string path = "/tmp/postavka_" + std::to_string(getpid()) + ".bmp";
  { std::ofstream(path, std::ios::binary) << bytes; }
  std::string hex;
  // Unsigned, so that a byte such as 0xff counts as 255 and not as a negative number. The 12 bytes
  // give 24 digits, beginning 424d0001.
  for (unsigned char c : bytes) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  struct Case {
    const char* what;
    bool logo;
    // The button chosen, from 1: 1 loads, 2 clears, 0 closes the question without a choice.
    int answer;
    // Without a value the file dialog is cancelled; it is handed over only when the answer is 1.
    std::optional<std::string> file;
    std::vector<std::string> messages;
    const char* logoHex;  // nullptr: null
    const char* pecatHex;
  };
  // The cases keep pointers into this string, so it must outlive them and stay unchanged.
  const std::string h = hex;
  // The order counts: the last two fields give the whole row after each case, including what
  // earlier cases left. Storing the stamp keeps the logo, clearing the logo keeps the stamp, and
  // clearing what is already empty still reports success.
  const Case cases[] = {
      {"logo stored", true, 1, path, {"Logo firme ...", "Logo uspešno upisan."}, h.c_str(), nullptr},
      {"stamp stored", false, 1, path, {"Pečat firme ...", "Pečat uspešno upisan."}, h.c_str(), h.c_str()},
      {"file dialog cancelled", true, 1, std::nullopt, {"Logo firme ..."}, h.c_str(), h.c_str()},
      {"file cannot be read", false, 1, "/nema/takvog.bmp", {"Pečat firme ...", "Greška pri upisu Pečat-a."},
       h.c_str(), h.c_str()},
      {"question closed", false, 0, std::nullopt, {"Pečat firme ..."}, h.c_str(), h.c_str()},
      {"logo cleared", true, 2, std::nullopt, {"Logo firme ...", "Logo uspešno uklonjen."}, nullptr, h.c_str()},
      {"stamp cleared", false, 2, std::nullopt, {"Pečat firme ...", "Pečat uspešno uklonjen."}, nullptr, nullptr},
      {"nothing to clear", false, 2, std::nullopt, {"Pečat firme ...", "Pečat uspešno uklonjen."}, nullptr, nullptr},
  };
  // An empty table makes the first case start with no picture and no row.
  ASSERT_TRUE(PGEXEC(pg, "delete from postavka_img;"));
  TPostavka& d = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers.boxes.clear();
    answers.fileRequests.clear();
    // One answer for the one question each operation asks.
    answers.answers = {c.answer};
    if (c.answer == 1) answers.files = {c.file};
    if (c.logo)
      d.LoadLogo();
    else
      d.LoadPecat();
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(answers.boxes.at(0).buttons, (std::vector<std::string>{"Učitaj", "Poništi"}));
    if (c.answer == 1) {
      // Exactly one file dialog, also when it is cancelled or the file cannot be read.
      ASSERT_EQ(answers.fileRequests.size(), 1u);
      EXPECT_EQ(answers.fileRequests[0].title,
                c.logo ? "Logo firme (130 X 35 mm 200 dpi)" : "Pecat firme 100 X 100 mm 200 dpi");
      EXPECT_EQ(answers.fileRequests[0].filters, (std::vector<std::pair<std::string, std::string>>{{"*.bmp", "*.bmp"}}));
    }
    // The first operation makes the row and the later ones must reuse it.
    EXPECT_EQ(PGGET(pg, "select count(*) from postavka_img;").Number(), 1);
    // Hex keeps the comparison free of character sets, and "null" cannot be mistaken for it, as it
    // is no hex text.
    const auto stored = [this](const char* column) {
      return PGGET(pg, std::string("select coalesce(encode(") + column + ",'hex'),'null') from postavka_img;").Text();
    };
    EXPECT_EQ(stored("logo"), c.logoHex ? c.logoHex : "null");
    EXPECT_EQ(stored("pecat"), c.pecatHex ? c.pecatHex : "null");
  }
  std::remove(path.c_str());
}

// The first picture operation on an empty table makes its row, even when the
// question is then closed.
TEST_F(PostavkaTest, FirstPictureOperationMakesTheRow) {
  ASSERT_TRUE(PGEXEC(pg, "delete from postavka_img;"));
  TPostavka& d = Open();
  // Answer 0 closes the question, so the row found below cannot come from storing or clearing a
  // picture.
  answers.answers = {0};
  d.LoadLogo();
  EXPECT_EQ(PGGET(pg, "select count(*) from postavka_img where logo is null and pecat is null;").Number(), 1);
}

}  // namespace
}  // namespace brimvel

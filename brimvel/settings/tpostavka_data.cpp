// The settings dialog's data: loading the row into the controls, the master
// switch, saving, the two pictures and the fetch from the master database.
#include "brimvel/settings/postavka_rules.h"
#include "brimvel/settings/tpostavka.h"
#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/schemaversion.h"
#include "didizev/gui_placement.h"
#include "didizev/files.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "platform/gui/app.h"
#include "platform/gui/filedialog.h"
#include "sqlgate/catalogue.h"
#include "sqlgate/literals.h"
#include "sqlgate/statements.h"
#include "vistel/dialogs/msgbox.h"

#include <array>
#include <fstream>

namespace brimvel {

namespace {

using didizev::TType;
using didizev::Value;
using sqlgate::PGCLOSE;
using sqlgate::PGEXEC;
using sqlgate::PGUSE;

// The settings row as typed values; empty when there is no row (or reading
// it failed: the database layer has shown why).
TType ReadRow(const sqlgate::ResultRef& rs) {
  TType row;
  if (rs && rs->rows() > 0) row.SetData(rs->GetData());
  return row;
}

// A list's key as loaded: a missing value selects no item (nil would select
// the first).
Value Key(const Value& v) { return v.IsNil() ? Value("") : v; }

long Whole(const Value& v) { return static_cast<long>(v.Number().ToInt64()); }

bool Checked(const gui::CheckBox& c) { return c.GetData() == 1; }

// A text as typed, without the blanks around it and without padding.
Value Trimmed(vistel::TEditString& e) { return Value(didizev::AllTrim(e.GetData())); }

// The whole file, byte for byte; nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path) {
  if (!std::ifstream(path, std::ios::binary)) return std::nullopt;
  return didizev::FILELOAD(path);
}

}  // namespace

void TPostavka::OnFormLoad() {
  const sqlgate::ResultRef rs = PGUSE(nullptr, "select * from postavka;");
  const TType row = ReadRow(rs);
  // Older rows hold their texts padded with blanks to the column's width;
  // a field shows its text from the start.
  const auto text = [&row](const char* name) { return didizev::RTrim(row.Get(name).Text()); };
  EdtPosKli->SetData(text("Kli_Sifra"));
  EdtPosId->SetData(text("Pos_Sifra"));
  ChkPosMb->SetData(row.Get("Master_Present").Logical());
  ChkPosTrazi->SetData(row.Get("Master_Search").Logical());
  LstPosCP->SetData(didizev::AllTrim(text("Master_Cp")));
  ChkPosTrazi->SetCaption(TraziCaption(row.Get("Master_Search").Logical()));
  ChkPosPers->SetData(row.Get("Master_Persist").Logical());
  // The driver before its communication values: setting a list runs no
  // choice handler, so the stored values stay, not the driver's defaults.
  LstFpDriver->SetData(Key(row.Get("Pos_Driver")));
  LstFpType->SetData(Key(row.Get("Pos_Type")));
  LstFpSpeed->SetData(Key(row.Get("Pos_Speed")));
  LstNfDriver->SetData(Key(row.Get("Nfp_Driver")));
  LstNfType->SetData(Key(row.Get("Nfp_Type")));
  LstNfSpeed->SetData(Key(row.Get("Nfp_Speed")));
  LstMbVerzija->SetData(Key(row.Get("Master_Verzija")));  // as stored, not trimmed
  ChkFpCp->SetData(row.Get("Pos_Cp_Latin").Logical());
  EdtFpFile->SetData(text("Pos_File"));
  EdtFpIp->SetData(text("Pos_Ip"));
  EdtFpPort->SetData(Whole(row.Get("Pos_Port")));
  EdtNfPort->SetData(Whole(row.Get("Nfp_Port")));
  EdtMbHost->SetData(text("Master_Host"));
  EdtMbDb->SetData(text("Master_Db"));
  EdtMbUser->SetData(text("Master_User"));
  EdtMbPass->SetData(MasterPassword(row.Get("Master_Pass").Text()));
  EdtFrmPib->SetData(text("Kli_Pib"));
  EdtFrmNaziv->SetData(text("Kli_Naziv"));
  EdtFrmAdresa->SetData(text("Kli_Adresa"));
  EdtFrmMesto->SetData(text("Kli_Mesto"));
  EdtFrmMb->SetData(text("Kli_Mb"));
  EdtFrmSd->SetData(text("Kli_Sd"));
  ChkFrmPdv->SetData(row.Get("Kli_Obveznik").Logical());
  EdtObjId->SetData(text("Obj_Sifra"));
  EdtObjNaziv->SetData(text("Obj_Naziv"));
  EdtObjAdresa->SetData(text("Obj_Adresa"));
  EdtObjMesto->SetData(text("Obj_Mesto"));
  EdtObjSifarnik->SetData(text("Obj_Maska"));
  EdtObjTekuci->SetData(text("Kli_Tekuci"));
  ChkFrmPdv->SetCaption(PdvCaption(row.Get("Kli_Obveznik").Logical()));
  ChkFpCp->SetCaption(PismoCaption(row.Get("Pos_Cp_Latin").Logical()));
  const long port = Whole(row.Get("Master_Port"));
  MbPort = port > 0 ? port : 5432;
  PGCLOSE(rs);
  SetPosMb();
}

void TPostavka::SetPosMb() {
  const bool master = Checked(*ChkPosMb);
  for (gui::Window* w : {static_cast<gui::Window*>(ChkPosPers.get()), static_cast<gui::Window*>(LstPosCP.get())}) {
    if (master)
      w->Enable();
    else
      w->Disable();
  }
  for (vistel::TBoxGroup* g : {GrpMb.get(), GrpFirma.get(), GrpObjekat.get()}) g->Hide();
  if (master) {
    GrpMb->Enable();
    GrpFirma->Disable();
    GrpObjekat->Disable();
  } else {
    GrpMb->Disable();
    GrpFirma->Enable();
    GrpObjekat->Enable();
  }
  for (vistel::TBoxGroup* g : {GrpMb.get(), GrpFirma.get(), GrpObjekat.get()}) g->Show();
}

void TPostavka::Kraj() {
  // Texts are stored as typed, trimmed; the codes keep their three
  // characters, the form the documents carry them in; the password keeps
  // its blanks.
  auto q = didizev::TQuery::New();
  q->Query = KrajQuery();
  q->Set("KliSifra", EdtPosKli->GetData());
  q->Set("KliNaziv", Trimmed(*EdtFrmNaziv));
  q->Set("KliAdresa", Trimmed(*EdtFrmAdresa));
  q->Set("KliMesto", Trimmed(*EdtFrmMesto));
  q->Set("KliPib", Trimmed(*EdtFrmPib));
  q->Set("KliMb", Trimmed(*EdtFrmMb));
  q->Set("KliSd", Trimmed(*EdtFrmSd));
  q->Set("KliPdv", Checked(*ChkFrmPdv));
  q->Set("KliTekuci", Trimmed(*EdtObjTekuci));
  q->Set("ObjSifra", EdtObjId->GetData());
  q->Set("ObjNaziv", Trimmed(*EdtObjNaziv));
  q->Set("ObjAdresa", Trimmed(*EdtObjAdresa));
  q->Set("ObjMesto", Trimmed(*EdtObjMesto));
  q->Set("ObjMaska", Trimmed(*EdtObjSifarnik));
  q->Set("PosSifra", EdtPosId->GetData());
  q->Set("PosCp", Checked(*ChkFpCp));
  q->Set("FpDriver", LstFpDriver->GetData());
  q->Set("FpType", LstFpType->GetData());
  q->Set("FpFile", Trimmed(*EdtFpFile));
  q->Set("FpIp", Trimmed(*EdtFpIp));
  q->Set("FpPort", EdtFpPort->GetData());
  q->Set("FpSpeed", LstFpSpeed->GetData());
  q->Set("NfDriver", LstNfDriver->GetData());
  q->Set("NfType", LstNfType->GetData());
  q->Set("NfPort", EdtNfPort->GetData());
  q->Set("NfSpeed", LstNfSpeed->GetData());
  q->Set("Present", Checked(*ChkPosMb));
  q->Set("Pretraga", Checked(*ChkPosTrazi));
  q->Set("Persist", Checked(*ChkPosPers));
  q->Set("Host", Trimmed(*EdtMbHost));
  q->Set("Db", Trimmed(*EdtMbDb));
  q->Set("User", Trimmed(*EdtMbUser));
  q->Set("Verzija", LstMbVerzija->GetData());
  q->Set("Cp", LstPosCP->GetData());
  if (!sqlgate::PGEXECBOUND(nullptr, q, {EdtMbPass->Typed()})) {
    vistel::MYMSGBOX(this, 151, "Postavka neuspešno upisana.");
    return;
  }
  const sqlgate::ResultRef rs = PGUSE(nullptr, "select * from postavka;");
  if (rs && rs->rows() > 0 && !FindSettingsGap(ReadRow(rs))) {
    SysPos().SetData(rs->GetData());
    Ok = true;
  } else {
    vistel::MYMSGBOX(this, 152, "Konfiguracioni podaci nisu kompletni.");
  }
  PGCLOSE(rs);
}

void TPostavka::LoadLogo() { LoadImage(LogoTexts()); }

void TPostavka::LoadPecat() { LoadImage(PecatTexts()); }

void TPostavka::LoadImage(const ImageTexts& texts) {
  const sqlgate::ResultRef rs = PGUSE(nullptr, "select true from postavka_img;");
  if (!rs || rs->rows() == 0) PGEXEC(nullptr, "insert into postavka_img (logo,pecat) values (null,null);");
  PGCLOSE(rs);
  const int answer = vistel::MYMSGALERT(this, texts.question, {"Učitaj", "Poništi"});
  if (answer == 1) {
    gui::FileDialog dialog;
    dialog.Title = texts.dialogTitle;
    dialog.FileFilters = {{"*.bmp", "*.bmp"}};
    const std::optional<std::string> file = dialog.Open(this);
    if (!file) return;
    // A file that cannot be read stores nothing: the stored picture stays.
    const std::optional<std::string> bytes = ReadFile(*file);
    auto q = didizev::TQuery::New();
    q->Query = texts.store;
    if (bytes) q->Set(texts.member, sqlgate::PGENCODE(nullptr, *bytes));
    const bool stored = bytes && PGEXEC(nullptr, q);
    vistel::MYMSGBOX(this, stored ? 150 : 151, stored ? texts.stored : texts.storeFailed);
  } else if (answer == 2) {
    const bool cleared = PGEXEC(nullptr, texts.clear);
    vistel::MYMSGBOX(this, cleared ? 150 : 151, cleared ? texts.cleared : texts.clearFailed);
  }
}

void TPostavka::Sinhro() {
  const std::array<std::string, 6> inputs = {EdtPosKli->GetData(), EdtPosId->GetData(), EdtMbHost->GetData(),
                                             EdtMbDb->GetData(),   EdtMbUser->GetData(), EdtMbPass->Typed()};
  if (!SinhroInputsComplete(inputs)) {
    vistel::MYMSGBOX(this, 152, "Nepotpuni podaci.");
    return;
  }
  const std::string version = didizev::AllTrim(LstMbVerzija->GetData().Text());
  const sqlgate::ConnRef master = sqlgate::TPostGre::New();
  if (!master->connect(MasterConnParams(inputs[2], MbPort, inputs[3], inputs[4], inputs[5]))) {
    vistel::MYMSGBOX(this, 152, "Glavni server nije u funkciji.");
    return;
  }
  if (RefusedOtherMaster(master, this)) {
    master->disconnect();
    return;
  }
  PGEXEC(master, "set search_path to public, root, funkcije;");
  PGEXEC(master, "set datestyle to sql, dmy;");
  sqlgate::PGTYPES(master);
  FetchIdentity(master, version);
  master->disconnect();
}

void TPostavka::FetchIdentity(const sqlgate::ConnRef& master, const std::string& version) {
  // A version without an identity query sends nothing: the outlet cannot be
  // found on such a master.
  const std::optional<std::string> text = SinhroQuery(version);
  sqlgate::ResultRef rs;
  if (text) {
    auto q = didizev::TQuery::New();
    q->Query = *text;
    q->Set("Klijent", didizev::AllTrim(EdtPosKli->GetData()));
    q->Set("Pos", didizev::AllTrim(EdtPosId->GetData()));
    q->Set("Konvert", KonvertFor(LstPosCP->GetData()));
    rs = PGUSE(master, q);
  }
  if (!rs || rs->rows() == 0) {
    vistel::MYMSGBOX(this, 152, "Uneto mesto prodaje nije aktivno.");
    PGCLOSE(rs);
    return;
  }
  auto update = didizev::TQuery::New();
  update->Query = SinhroUpdateQuery();
  update->SetData(rs->GetData());
  // A code the master leaves empty (an outlet without its firm) keeps the
  // code stored here.
  for (const char* code : {"KLI_SIFRA", "OBJ_SIFRA"}) {
    if (Blank(update->Get(code))) update->Set(code, Value());
  }
  TType row;
  row.SetData(rs->GetData());
  PGCLOSE(rs);
  if (!PGEXEC(nullptr, update)) {
    vistel::MYMSGBOX(this, 152, "Neuspešan prenos podataka.");
    return;
  }
  ShowFetched(row);
}

void TPostavka::ShowFetched(const TType& row) {
  const auto text = [&row](const char* name) { return row.Get(name).Text(); };
  EdtFrmPib->SetData(text("kli_pib"));
  EdtFrmNaziv->SetData(text("kli_naziv"));
  EdtFrmAdresa->SetData(text("kli_adresa"));
  EdtFrmMesto->SetData(text("kli_mesto"));
  EdtFrmMb->SetData(text("kli_mb"));
  EdtFrmSd->SetData(text("kli_sd"));
  const bool obveznik = row.Get("kli_obveznik").Logical();
  ChkFrmPdv->SetData(obveznik);
  ChkFrmPdv->SetCaption(PdvCaption(obveznik));
  if (!Blank(row.Get("obj_sifra"))) EdtObjId->SetData(text("obj_sifra"));
  EdtObjNaziv->SetData(text("obj_naziv"));
  EdtObjAdresa->SetData(text("obj_adresa"));
  EdtObjMesto->SetData(text("obj_mesto"));
  EdtObjSifarnik->SetData(text("obj_maska"));
}

bool RunPostavka(gui::Window* owner) {
  TPostavka dlg(gui::AppDesktop(), owner);
  dlg.Create();
  didizev::CENTERTOPARENT(dlg);
  dlg.ShowModal(dlg.EdtPosKli.get());
  const bool ok = dlg.Ok;
  dlg.Destroy();
  return ok;
}

}  // namespace brimvel

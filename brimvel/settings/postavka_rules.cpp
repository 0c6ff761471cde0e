/*
 * Supplies the settings dialog with constant tables, captions, yes-or-no checks and SQL texts; it
 * runs no statement itself. The $NAME placeholders and @KONVERT marks are left in the texts for
 * the caller to fill. A fetch from the master goes through four functions: SinhroInputsComplete
 * checks the inputs, SinhroQuery picks the select for the master's version, KonvertFor names the
 * conversion function, and SinhroUpdateQuery stores the row. The select's column aliases in upper
 * case are the update's placeholders (kli_pib, $KLI_PIB), so an alias must be changed in both.
 */
#include "brimvel/settings/postavka_rules.h"

#include "didizev/text.h"

#include <algorithm>

namespace brimvel {

using didizev::Value;

const std::vector<ChoiceItem>& CpChoices() {
  // KonvertFor compares with the value "OEM" exactly, so a change to it here must be made there
  // too.
  static const std::vector<ChoiceItem> items = {{"Oem", "OEM"}, {"Ansi", "ANSI"}};
  return items;
}

const std::vector<ChoiceItem>& VerzijaChoices() {
  static const std::vector<ChoiceItem> items = [] {
    std::vector<ChoiceItem> v = {{"0.000 Glavna kasa", "0.000"},
                                 {"1.000 2005,2006,2007,2008", "1.000"},
                                 {"1.500 2009,2010", "1.500"},
                                 {"2.000 2011", "2.000"}};
    // "0.000" is stored as "0.000" and five blanks. SinhroQuery compares the bare five characters,
    // so the padded value must be trimmed before it is passed there.
    for (auto& item : v) item.value = didizev::PadR(item.value, 10);
    return v;
  }();
  return items;
}

std::string KrajQuery() {
  // There is no where clause: the update writes every row of postavka. The placeholders here have
  // no underscore after the prefix ($KLISIFRA), unlike those of SinhroUpdateQuery ($KLI_SIFRA).
  return "update postavka\r\n"
         "set kli_sifra=$KLISIFRA, kli_naziv=$KLINAZIV, kli_adresa=$KLIADRESA, kli_mesto=$KLIMESTO, kli_pib=$KLIPIB, "
         "kli_mb=$KLIMB, kli_sd=$KLISD, kli_obveznik=$KLIPDV, kli_tekuci=$KLITEKUCI,\r\n"
         "obj_sifra=$OBJSIFRA, obj_naziv=$OBJNAZIV, obj_adresa=$OBJADRESA, obj_mesto=$OBJMESTO, obj_maska=$OBJMASKA,\r\n"
         "pos_sifra=$POSSIFRA, pos_cp_latin=$POSCP,\r\n"
         "pos_driver=$FPDRIVER, pos_type=$FPTYPE, pos_file=$FPFILE, pos_ip=$FPIP, pos_port=$FPPORT, pos_speed=$FPSPEED, "
         "\r\n"
         "nfp_driver=$NFDRIVER, nfp_type=$NFTYPE, nfp_port=$NFPORT, nfp_speed=$NFSPEED,\r\n"
         "master_present=$PRESENT, master_search=$PRETRAGA, master_persist=$PERSIST, master_host=$HOST, master_db=$DB, "
         "master_user=$USER, master_pass=$1, master_verzija=$VERZIJA, master_cp=$CP,\r\n"
         "stamp=now();\r\n";
}

std::string TraziCaption(bool anywhere) { return anywhere ? "%A%" : "A%"; }
std::string PdvCaption(bool obveznik) { return obveznik ? "Obveznik PDV-a" : "Van PDV-a"; }
std::string PismoCaption(bool latinica) { return latinica ? "Latinica" : "Ćirilica"; }

bool Blank(const Value& value) { return value.IsNil() || didizev::EmptyText(value.Text()); }

// Blank goes first so that Text() is not asked of a nil. "***7" counts as unset, " ***" with a
// leading blank as set.
bool CodeUnset(const Value& code) { return Blank(code) || didizev::Left(code.Text(), 3) == "***"; }

// Only the first gap is reported: a row lacking both obj_sifra and pos_type gives ObjSifra. The
// mark "***" counts as a gap in the three codes, but not in the driver or the type.
std::optional<SettingsGap> FindSettingsGap(const didizev::TType& row) {
  if (CodeUnset(row.Get("kli_sifra"))) return SettingsGap::KliSifra;
  if (CodeUnset(row.Get("obj_sifra"))) return SettingsGap::ObjSifra;
  if (CodeUnset(row.Get("pos_sifra"))) return SettingsGap::PosSifra;
  if (Blank(row.Get("pos_driver"))) return SettingsGap::PosDriver;
  if (Blank(row.Get("pos_type"))) return SettingsGap::PosType;
  return std::nullopt;
}

bool SinhroInputsComplete(const std::array<std::string, 6>& inputs) {
  return std::none_of(inputs.begin(), inputs.end(), [](const std::string& s) { return didizev::EmptyText(s); });
}

std::string KonvertFor(const Value& cp) { return cp.IsText() && cp.Text() == "OEM" ? "Oem2Ansi" : ""; }

std::optional<std::string> SinhroQuery(std::string_view version) {
  // This master has a postavka table with the same column names, so the select needs neither
  // placeholders nor @KONVERT.
  if (version == "0.000") {
    return "select kli_sifra, kli_pib, kli_naziv, kli_adresa, kli_mesto, kli_mb, kli_sd, kli_obveznik,\r\n"
           "obj_sifra, obj_naziv, obj_adresa, obj_mesto, obj_maska\r\n"
           "from postavka;\r\n";
  }
  // The firm's columns; the two warehouse versions read them alike.
  const std::string firm =
      "k.pib as kli_pib, @KONVERT(k.naziv) as kli_naziv, @KONVERT(k.adresa) as kli_adresa, "
      "@KONVERT(k.mesto) as kli_mesto, k.mb as kli_mb, k.sd as kli_sd, "
      "case when k.pdv_obv='D' then true else false end as kli_obveznik,\r\n";
  // The partner code is the firm's code behind "00": firm "123" is looked up as "00123", and
  // substr(...,3,3) gives "123" back. The outlet is the first two characters of $POS. For outlet
  // "07" the mask is "XXXXX" for type G, "123XX" for F and "12307" for L; another type gives null.
  if (version == "1.500") {
    return "select substr(k.sifra,3,3)::char(3) as kli_sifra, " + firm +
           "p.sifra as obj_sifra, @KONVERT(p.naziv) as obj_naziv, @KONVERT(p.adresa) as obj_adresa, "
           "@KONVERT(p.mesto) as obj_mesto, case p.tip_a when 'G' then 'XXXXX' when 'F' then "
           "substr(p.partner,3,3)||'XX' when 'L' then substr(p.partner,3,3)||p.sifra end::char(6) as obj_maska\r\n"
           "from (select * from magacini where partner='00'||$KLIJENT and sifra=substr($POS,1,2)) p\r\n"
           "left outer join partneri k on k.sifra=p.partner;\r\n";
  }
  // Here $POS names the till's own active row p, and its pripada leads to the outlet's row m. The
  // outer joins keep the till's row when the firm or outlet is not found, with null codes that
  // SinhroUpdateQuery then passes over.
  if (version == "2.000") {
    return "select k.sifra as kli_sifra, " + firm +
           "m.sifra as obj_sifra, @KONVERT(m.naziv) as obj_naziv, @KONVERT(m.adresa) as obj_adresa, "
           "@KONVERT(m.mesto) as obj_mesto, m.maska as obj_maska\r\n"
           "from (select * from magacini where klijent=$KLIJENT and sifra=$POS and status=true) p\r\n"
           "left outer join klijenti k on k.sifra=p.klijent\r\n"
           "left outer join magacini m on m.klijent=p.klijent and m.sifra=p.pripada;\r\n";
  }
  return std::nullopt;
}

// Only the two codes have coalesce: a null name, address or mask from the master replaces the
// local one. The till, device and master columns are left alone.
std::string SinhroUpdateQuery() {
  return "update postavka\r\n"
         "set kli_sifra=coalesce($KLI_SIFRA, kli_sifra), kli_pib=$KLI_PIB, kli_naziv=$KLI_NAZIV, "
         "kli_adresa=$KLI_ADRESA, kli_mesto=$KLI_MESTO, kli_mb=$KLI_MB, kli_sd=$KLI_SD, kli_obveznik=$KLI_OBVEZNIK,\r\n"
         "obj_sifra=coalesce($OBJ_SIFRA, obj_sifra), obj_naziv=$OBJ_NAZIV, obj_adresa=$OBJ_ADRESA, "
         "obj_mesto=$OBJ_MESTO, obj_maska=$OBJ_MASKA,\r\n"
         "stamp=now();\r\n";
}

// The texts are matched to the fields of ImageTexts by position, and as all are plain strings, two
// swapped entries would still compile.
const ImageTexts& LogoTexts() {
  static const ImageTexts texts = {"Logo firme ...",
                                   "Logo firme (130 X 35 mm 200 dpi)",
                                   "update postavka_img set logo=$LOGO;",
                                   "Logo",
                                   "Logo uspešno upisan.",
                                   "Greška pri upisu Logo-a.",
                                   "update postavka_img set logo=null;",
                                   "Logo uspešno uklonjen.",
                                   "Greška pri klanjanju Logo-a."};
  return texts;
}

// The member is "Pecat" without the diacritic, to agree with $PECAT in the statement; the messages
// to the user keep "Pečat".
const ImageTexts& PecatTexts() {
  static const ImageTexts texts = {"Pečat firme ...",
                                   "Pecat firme 100 X 100 mm 200 dpi",
                                   "update postavka_img set pecat=$PECAT;",
                                   "Pecat",
                                   "Pečat uspešno upisan.",
                                   "Greška pri upisu Pečat-a.",
                                   "update postavka_img set pecat=null;",
                                   "Pečat uspešno uklonjen.",
                                   "Greška pri uklanjanju Pečat-a."};
  return texts;
}

}  // namespace brimvel

// The settings dialog's pure rules: the statements it sends, the fixed lists,
// the captions and when saved settings count as complete.
#include "brimvel/settings/postavka_rules.h"
#include "didizev/tquery.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

using didizev::TType;
using didizev::Value;

// The template is compared as one whole string, so a moved column, a changed line break or the
// loss of the blank after $FPSPEED fails here. The $NAME marks are what TQuery fills from its
// members; $1 is the one mark left for a bound parameter.
TEST(PostavkaRules, SavingStatementByteForByte) {
  const std::string expected =
      "update postavka\r\n"
      "set kli_sifra=$KLISIFRA, kli_naziv=$KLINAZIV, kli_adresa=$KLIADRESA, kli_mesto=$KLIMESTO, kli_pib=$KLIPIB, "
      "kli_mb=$KLIMB, kli_sd=$KLISD, kli_obveznik=$KLIPDV, kli_tekuci=$KLITEKUCI,\r\n"
      "obj_sifra=$OBJSIFRA, obj_naziv=$OBJNAZIV, obj_adresa=$OBJADRESA, obj_mesto=$OBJMESTO, obj_maska=$OBJMASKA,\r\n"
      "pos_sifra=$POSSIFRA, pos_cp_latin=$POSCP,\r\n"
      "pos_driver=$FPDRIVER, pos_type=$FPTYPE, pos_file=$FPFILE, pos_ip=$FPIP, pos_port=$FPPORT, "
      "pos_speed=$FPSPEED, \r\n"
      "nfp_driver=$NFDRIVER, nfp_type=$NFTYPE, nfp_port=$NFPORT, nfp_speed=$NFSPEED,\r\n"
      "master_present=$PRESENT, master_search=$PRETRAGA, master_persist=$PERSIST, master_host=$HOST, "
      "master_db=$DB, master_user=$USER, master_pass=$1, master_verzija=$VERZIJA, master_cp=$CP,\r\n"
      "stamp=now();\r\n";
  EXPECT_EQ(KrajQuery(), expected);
}

// The value forms as the template writes them: a quote in a text doubled, a
// backslash kept, a list without a current item as null, logicals and numbers
// bare. Neighbouring names (POSSIFRA and POSCP) do not mix. The password is
// no member: it stays the bound $1.
TEST(PostavkaRules, SavingStatementValueForms) {
  // Only some of the marks get a member, so the checks below look for fragments instead of
  // comparing the full text. The members are set in mixed case while the template has capitals:
  // KliNaziv fills $KLINAZIV.
  didizev::TQuery q;
  q.Query = KrajQuery();
  q.Set("KliNaziv", "O'Brien d.o.o.");
  // Given as text, the code is written in quotes and keeps its leading zeros; as a number it would
  // be 7.
  q.Set("PosSifra", "007");
  q.Set("PosCp", false);
  q.Set("FpDriver", Value());
  q.Set("FpFile", "C:\\kasa\\fp");
  q.Set("FpPort", 3535);
  q.Set("Pass", "ta'jna");  // a member of that name changes nothing
  q.Set("Present", true);
  const std::string sql = q.Result();
  EXPECT_NE(sql.find("kli_naziv='O''Brien d.o.o.',"), std::string::npos) << sql;
  EXPECT_NE(sql.find("pos_sifra='007', pos_cp_latin=false,"), std::string::npos) << sql;
  EXPECT_NE(sql.find("pos_driver=null,"), std::string::npos) << sql;
  EXPECT_NE(sql.find("pos_file='C:\\kasa\\fp',"), std::string::npos) << sql;
  // The comma in the fragment marks where the value ends, so 35350 or a quoted '3535' would not
  // match.
  EXPECT_NE(sql.find("pos_port=3535,"), std::string::npos) << sql;
  EXPECT_NE(sql.find("master_present=true,"), std::string::npos) << sql;
  EXPECT_NE(sql.find("master_pass=$1,"), std::string::npos) << sql;
  // The search is for the part of the password after its quote, so a leak is found whether that
  // quote was doubled or not.
  EXPECT_EQ(sql.find("jna"), std::string::npos) << sql;
}

// The gaps are looked for in a fixed order: firm, outlet, till, driver, port kind. Only the first
// is reported, so a row with nothing set gives KliSifra. A code of "***" counts as unset just as a
// null, empty or blank one does, but the whole text has to match: "**1" passes as a real code.
TEST(PostavkaRules, CompletenessInTheOrderOfItsRules) {
  struct Case {
    const char* what;
    Value kli, obj, pos, driver, type;
    // No value means that the settings are complete.
    std::optional<SettingsGap> gap;
  };
  const Value none;
  const Case cases[] = {
      {"complete", "001", "002", "003", "FpTest", "FILE", std::nullopt},
      {"firm unset", "***", "002", "003", "FpTest", "FILE", SettingsGap::KliSifra},
      {"every code unset: the firm first", "***", "***", "***", none, none, SettingsGap::KliSifra},
      {"outlet unset", "001", "***", "003", "FpTest", "FILE", SettingsGap::ObjSifra},
      {"till unset", "001", "002", "***", "FpTest", "FILE", SettingsGap::PosSifra},
      {"unset mark at the start only", "**1", "002", "003", "FpTest", "FILE", std::nullopt},
      {"outlet blank", "001", "   ", "003", "FpTest", "FILE", SettingsGap::ObjSifra},
      {"firm empty", "001", "002", "", "FpTest", "FILE", SettingsGap::PosSifra},
      {"firm null", none, "002", "003", "FpTest", "FILE", SettingsGap::KliSifra},
      {"no driver", "001", "002", "003", none, "FILE", SettingsGap::PosDriver},
      {"driver blanks", "001", "002", "003", "    ", "FILE", SettingsGap::PosDriver},
      {"no port kind", "001", "002", "003", "FpTest", none, SettingsGap::PosType},
      {"port kind empty", "001", "002", "003", "FpTest", "", SettingsGap::PosType},
  };
  for (const Case& c : cases) {
    // A new row for each case keeps values of the previous one from carrying over.
    TType row;
    row.Set("kli_sifra", c.kli);
    row.Set("obj_sifra", c.obj);
    row.Set("pos_sifra", c.pos);
    row.Set("pos_driver", c.driver);
    row.Set("pos_type", c.type);
    EXPECT_EQ(FindSettingsGap(row), c.gap) << c.what;
  }
}

TEST(PostavkaRules, FixedListsAndCaptions) {
  // ASSERT ends the test on a wrong size, before the indexing below could read past the end of the
  // list.
  ASSERT_EQ(CpChoices().size(), 2u);
  EXPECT_EQ(CpChoices()[0].text, "Oem");
  EXPECT_EQ(CpChoices()[0].value, "OEM");
  EXPECT_EQ(CpChoices()[1].value, "ANSI");
  // The stored values are padded with blanks to ten characters, while SinhroQuery knows only the
  // bare five, such as "2.000". A value taken from this list has to be trimmed before it is passed
  // there.
  const std::vector<std::pair<std::string, std::string>> versions = {
      {"0.000 Glavna kasa", "0.000     "},
      {"1.000 2005,2006,2007,2008", "1.000     "},
      {"1.500 2009,2010", "1.500     "},
      {"2.000 2011", "2.000     "}};
  ASSERT_EQ(VerzijaChoices().size(), versions.size());
  for (std::size_t i = 0; i < versions.size(); ++i) {
    EXPECT_EQ(VerzijaChoices()[i].text, versions[i].first);
    EXPECT_EQ(VerzijaChoices()[i].value, versions[i].second);
  }
  // The captions are written as LIKE patterns: "%A%" finds the text anywhere, "A%" only at the
  // start.
  EXPECT_EQ(TraziCaption(true), "%A%");
  EXPECT_EQ(TraziCaption(false), "A%");
  EXPECT_EQ(PdvCaption(true), "Obveznik PDV-a");
  EXPECT_EQ(PdvCaption(false), "Van PDV-a");
  EXPECT_EQ(PismoCaption(true), "Latinica");
  EXPECT_EQ(PismoCaption(false), "Ćirilica");
}

// All six inputs must hold more than blanks; a trailing blank, as in "12 ", does no harm.
TEST(PostavkaRules, FetchInputsAndConversion) {
  EXPECT_TRUE(SinhroInputsComplete({"001", "12 ", "host", "db", "user", "p"}));
  for (int blank = 0; blank < 6; ++blank) {
    // The array is rebuilt on each pass, so exactly one input is blank at a time and the printed
    // index tells which one was let through.
    std::array<std::string, 6> in = {"001", "12", "host", "db", "user", "p"};
    in[blank] = "   ";
    EXPECT_FALSE(SinhroInputsComplete(in)) << blank;
  }
  // The result is the name of an SQL function to be put before a parenthesis, or empty when no
  // conversion is wanted.
  EXPECT_EQ(KonvertFor(Value("OEM")), "Oem2Ansi");
  EXPECT_EQ(KonvertFor(Value("ANSI")), "");
  EXPECT_EQ(KonvertFor(Value()), "");
}

// The firm's texts go through the conversion, its codes and numbers do not;
// the codes reach the statement as literals.
TEST(PostavkaRules, IdentityQueriesByVersion) {
  EXPECT_EQ(SinhroQuery("0.000"),
            "select kli_sifra, kli_pib, kli_naziv, kli_adresa, kli_mesto, kli_mb, kli_sd, kli_obveznik,\r\n"
            "obj_sifra, obj_naziv, obj_adresa, obj_mesto, obj_maska\r\n"
            "from postavka;\r\n");
  // This version can be chosen in the list but has no identity query, so a caller must test the
  // result before dereferencing it.
  EXPECT_FALSE(SinhroQuery("1.000"));
  EXPECT_FALSE(SinhroQuery(""));
  EXPECT_FALSE(SinhroQuery("2.000     "));  // the caller trims

  didizev::TQuery q;
  q.Query = *SinhroQuery("1.500");
  q.Set("Klijent", "7'3");
  q.Set("Pos", "12");
  // Konvert lands in the statement without quotes, unlike Klijent and Pos, because it has to read
  // as a function call: Oem2Ansi(k.naziv).
  q.Set("Konvert", "Oem2Ansi");
  // Here the firm's key is its code behind two zeros: 736 is looked up as '00736', and
  // substr(k.sifra,3,3) turns that back into '736'.
  EXPECT_EQ(q.Result(),
            "select substr(k.sifra,3,3)::char(3) as kli_sifra, k.pib as kli_pib, Oem2Ansi(k.naziv) as kli_naziv, "
            "Oem2Ansi(k.adresa) as kli_adresa, Oem2Ansi(k.mesto) as kli_mesto, k.mb as kli_mb, k.sd as kli_sd, "
            "case when k.pdv_obv='D' then true else false end as kli_obveznik,\r\n"
            "p.sifra as obj_sifra, Oem2Ansi(p.naziv) as obj_naziv, Oem2Ansi(p.adresa) as obj_adresa, "
            "Oem2Ansi(p.mesto) as obj_mesto, case p.tip_a when 'G' then 'XXXXX' when 'F' then "
            "substr(p.partner,3,3)||'XX' when 'L' then substr(p.partner,3,3)||p.sifra end::char(6) as obj_maska\r\n"
            "from (select * from magacini where partner='00'||'7''3' and sifra=substr('12',1,2)) p\r\n"
            "left outer join partneri k on k.sifra=p.partner;\r\n");

  // The same TQuery is used again, so Pos is still "12" from above; only Klijent and Konvert are
  // replaced.
  q.Query = *SinhroQuery("2.000");
  q.Set("Klijent", "736");
  // An empty name leaves plain parentheses, (k.naziv), which is still valid SQL and returns the
  // text unchanged.
  q.Set("Konvert", "");
  // Row p is the one found by the entered code, and m is the row its pripada points to. The obj_
  // columns come from m, so the outlet's code can differ from the '12' searched for.
  EXPECT_EQ(q.Result(),
            "select k.sifra as kli_sifra, k.pib as kli_pib, (k.naziv) as kli_naziv, (k.adresa) as kli_adresa, "
            "(k.mesto) as kli_mesto, k.mb as kli_mb, k.sd as kli_sd, "
            "case when k.pdv_obv='D' then true else false end as kli_obveznik,\r\n"
            "m.sifra as obj_sifra, (m.naziv) as obj_naziv, (m.adresa) as obj_adresa, (m.mesto) as obj_mesto, "
            "m.maska as obj_maska\r\n"
            "from (select * from magacini where klijent='736' and sifra='12' and status=true) p\r\n"
            "left outer join klijenti k on k.sifra=p.klijent\r\n"
            "left outer join magacini m on m.klijent=p.klijent and m.sifra=p.pripada;\r\n");
}

}  // namespace
}  // namespace brimvel

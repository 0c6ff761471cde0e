#include "brimvel/settings/obracun.h"

#include "brimvel/shell/connconfig.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/schemaversion.h"
#include "didizev/registry.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "platform/gui/app.h"
#include "sqlgate/catalogue.h"
#include "sqlgate/statements.h"
#include "sqlgate/tresult.h"
#include "vistel/dialogs/msgbox.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace brimvel {

namespace {

using didizev::Value;
using sqlgate::ConnRef;

const char* const kNoSend = "Neuspešno slanje dnevnih promena.\r\nProverite internet konekciju !";
const char* const kDone = "Obračun završen.";
const char* const kNotDone = "Obračun nije završen.";

// What a run left for the next: receipts of the firm that changed while it
// ran (sent with the next run), receipts the fiscal device has not yet
// confirmed (the master holds them as pending; they are sent again once
// settled), receipts of the firm the master took over and could post on no
// document (it knows not their outlet or warehouse) with the lines that name
// them, and the lines of receipts of the firm the master set aside. Nothing
// left: "".
std::string LeftText(long unsent, long pending, long unposted, const std::string& unknown, const std::string& aside) {
  if (unsent == 0 && pending == 0 && unposted == 0 && aside.empty()) return "";
  std::string text = "Dnevne promene su poslate, ali obračun nije potpun:";
  if (pending > 0)
    text += "\r\nRačuna na čekanju fiskalnog uređaja: " + std::to_string(pending) +
            " (šalju se ponovo kad ih uređaj potvrdi).";
  if (unsent > 0)
    text += "\r\nRačuna koji još nisu poslati: " + std::to_string(unsent) + " (šalju se sledećim obračunom).";
  if (unposted > 0)
    text += "\r\nRačuna koje matična baza nije proknjižila: " + std::to_string(unposted) +
            " (ne zna njihov objekat ili magacin)." + unknown;
  if (!aside.empty()) text += "\r\nRačuni koje matična baza nije mogla da preuzme (ostali računi su preuzeti):" + aside;
  return text;
}

// The end of a run whose receipts went to the master from the database
// server while the program could not reach it (`why`): what was sent since
// `since` (the server's time before the sending), and that the master's
// take-over and posting wait for the next run.
std::string UnreachedText(const ConnRef& local, const std::string& since, const std::string& why) {
  auto q = didizev::TQuery::New();
  q->Query = "select count(*) from replikacija where kid=$KLIJENT and repl_stt and repl_stamp>=$OD::timestamptz;";
  q->Set("Klijent", Value(didizev::AllTrim(SysPos().Get("Kli_Sifra").Text())));
  q->Set("Od", Value(since));
  const std::string sent = since.empty() ? "" : didizev::AllTrim(didizev::Var2Char(sqlgate::PGGET(local, q)));
  std::string text = sent.empty() ? "Dnevne promene su poslate."
                     : sent == "0" ? "Novih računa za slanje nije bilo."
                                   : "Dnevne promene su poslate: računa " + sent + ".";
  text += "\r\nServer nije dostupan: matična baza poslate račune nije preuzela ni proknjižila "
          "(uradiće to sledeći obračun).";
  const std::string reason = didizev::AllTrim(why);
  if (!reason.empty()) text += "\r\n" + reason;
  return text + "\r\nProverite internet konekciju !";
}

// The longest reason the set-aside list shows of a receipt, in characters.
constexpr std::size_t kReasonLength = 200;

// A reason cut to kReasonLength characters (UTF-8), "..." marking the cut.
std::string Bounded(const std::string& reason) {
  std::size_t chars = 0;
  for (std::size_t at = 0; at < reason.size(); ++at) {
    if ((static_cast<unsigned char>(reason[at]) & 0xC0) == 0x80) continue;
    if (++chars > kReasonLength) return reason.substr(0, at) + "...";
  }
  return reason;
}

// A code or id as the master holds it, shown on a line of its own: a
// control character shows as its escape (\r, \n, \t or \xHH), so a line
// break in it cannot start a line of the box (one that reads "Obračun
// završen.", say). The master's letters are no controls (WIN1250: none
// of them is a C1 control or a line separator).
std::string Shown(const std::string& code) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string shown;
  for (const char c : code) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      shown += c;
    } else if (c == '\r' || c == '\n' || c == '\t') {
      shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : "\\t";
    } else {
      shown += {'\\', 'x', kHex[u >> 4], kHex[u & 0xf]};
    }
  }
  return shown;
}

// One receipt's line of a list: its id, the till that sent it (its code:
// ids repeat across tills), the outlet (till codes repeat across outlets),
// the day, and what became of it. A copy the owner removes by hand starts
// with its row on the master (`red`, a number the master gave it): every
// other field holds what a till sent, so the removal takes that row alone.
std::string ReceiptLine(const sqlgate::ResultRef& rs, int row, const std::string& what, const std::string& red = "") {
  return "\r\n" + (red.empty() ? "" : "red " + Shown(red) + ": ") + Shown(rs->getValue(row, 0)) + " (kasa " +
         Shown(rs->getValue(row, 1)) + ", objekat " + Shown(rs->getValue(row, 2)) + ", " + rs->getValue(row, 3) +
         "): " + what;
}

std::string Setting(const char* name, const char* fallback) {
  const std::string v = didizev::REGREADENTRY(kObracunKey, name).Text();
  return v.empty() ? fallback : v;
}

std::shared_ptr<didizev::TQuery> Query(const std::string& text) {
  auto q = didizev::TQuery::New();
  q->Query = text;
  q->Set("Klijent", Value(didizev::AllTrim(SysPos().Get("Kli_Sifra").Text())));
  return q;
}

// The first column of every row, days as "yyyymmdd" (so that neither the
// server's nor the program's date format matters).
bool Dates(const ConnRef& conn, const std::shared_ptr<didizev::TQuery>& q, std::set<didizev::Date>& into) {
  const sqlgate::ResultRef rs = sqlgate::PGUSE(conn, q);
  const bool ok = rs && conn->LastError.status == "PGRES_TUPLES_OK";
  for (int row = 0; ok && row < rs->rows(); ++row) into.insert(didizev::SToD(rs->getValue(row, 0)));
  sqlgate::PGCLOSE(rs);
  return ok;
}

// The first column of the first row as text ("" when no row came); false
// when the statement failed.
bool Single(const ConnRef& conn, const sqlgate::Statement& sql, std::string& value) {
  const sqlgate::ResultRef rs = sqlgate::PGUSE(conn, sql);
  const bool ok = rs && conn->LastError.status == "PGRES_TUPLES_OK";
  value = ok && rs->rows() > 0 ? didizev::AllTrim(rs->getValue(0, 0)) : "";
  sqlgate::PGCLOSE(rs);
  return ok;
}

// What the run left, read on the till once the master committed.
std::string Left(const ConnRef& local, long unposted, const std::string& unknown, const std::string& aside) {
  const sqlgate::ResultRef rs = sqlgate::PGUSE(
      local, Query("select (select count(*) from replikacija where kid=$KLIJENT and not repl_stt) as neposlato,\r\n"
                   "(select count(*) from kasa_dok_godine where kid=$KLIJENT and vd='255' and fp_ceka>0) as ceka;\r\n"));
  const bool ok = rs && local->LastError.status == "PGRES_TUPLES_OK" && rs->rows() > 0;
  const long unsent = ok ? std::atol(rs->getValue(0, 0).c_str()) : 0;
  const long pending = ok ? std::atol(rs->getValue(0, 1).c_str()) : 0;
  sqlgate::PGCLOSE(rs);
  return LeftText(unsent, pending, unposted, unknown, aside);
}

class MasterRun {
 public:
  MasterRun(ConnRef master, std::set<didizev::Date> dates, std::string baza, std::string zone)
      : m_(std::move(master)), dates_(std::move(dates)), baza_(std::move(baza)), zone_(std::move(zone)),
        klijent_(didizev::AllTrim(SysPos().Get("Kli_Sifra").Text())),
        objekat_(didizev::AllTrim(SysPos().Get("Obj_Sifra").Text())) {}

  // Everything the master does, in the fixed order; false at the first
  // failing statement.
  bool Run() {
    if (!Exec(Value("set datestyle to sql, dmy;")) || !SetZone()) return false;
    auto wh = Query("select sifra from magacini where klijent=$KLIJENT and vrsta='1' and pripada=$OBJEKAT "
                    "order by sifra limit 1;");
    wh->Set("Objekat", Value(objekat_));
    std::string magacin;
    if (!Single(m_, wh, magacin)) return false;
    // This till's receipts that went to the master without being posted
    // (sent by the synchronisation, or by a run that failed on the master)
    // keep their days; another till's are posted on their own outlet's.
    auto own = Query("select distinct to_char(owner_stamp, 'YYYYMMDD') as datum from replikacija "
                     "where kid=$KLIJENT and baza::text=$BAZA and not proknjizeno;");
    own->Set("Baza", Value(baza_));
    if (!Dates(m_, own, dates_)) return false;
    if (!Exec(Value("select repl_recv('replikacija');")) || !ReadAside() || !Login() ||
        !Exec(Value("select kasa_knjizi('replikacija');")) || !Exec(Value("select logout();"))) {
      return false;
    }
    // The outlet's days, then its warehouse's and every other warehouse's or
    // outlet's day that holds receipts or lines taken over (by this run or
    // by an earlier one of any till) on no document yet: a warehouse that
    // gave out nothing that day gets no document.
    std::vector<std::pair<std::string, std::set<didizev::Date>>> places{{objekat_, dates_}};
    if (!magacin.empty()) places.emplace_back(magacin, std::set<didizev::Date>{});
    if (!Open(places)) return false;
    const bool none = std::all_of(places.begin(), places.end(), [](const auto& p) { return p.second.empty(); });
    if (!none && !PostAll(places)) return false;
    // A receipt no document took in (its place unknown here) is counted,
    // whatever this run posted.
    std::string unposted;
    if (!Single(m_, Query("select count(distinct (baza, sema, dokid, ident)) from rnalog_otvoreni($KLIJENT);"),
                unposted)) {
      return false;
    }
    unposted_ = std::atol(unposted.c_str());
    return ReadUnknown();
  }

  const std::string& Aside() const { return aside_; }
  long Unposted() const { return unposted_; }
  const std::string& Unknown() const { return unknown_; }

 private:
  bool Exec(const sqlgate::Statement& sql) { return sqlgate::PGEXEC(m_, sql); }

  // The firm's receipts the master set aside, one line each (ReceiptLine)
  // with the master's reason, on one line and cut short (a reason may hold
  // line breaks, and any length: only its start is read, more than the line
  // shows, since runs of blanks and line breaks shrink to one). The
  // controls are named by their codes: to the server's classes the master's
  // letters (š in WIN1250) are controls too. A copy set aside beside a later
  // one is the owner's to remove: its line names its row.
  bool ReadAside() {
    const sqlgate::ResultRef rs = sqlgate::PGUSE(
        m_, Query("select dokid, " + Sent("objekat") + " as kasa, " + Sent("magacin") +
                  " as objekat, to_char(owner_stamp, 'DD.MM.YYYY'),\r\n"
                  "btrim(regexp_replace(left(greska, " + std::to_string(4 * kReasonLength) +
                  "), '[\\x01-\\x1f\\x7f ]+', ' ', 'g')) as razlog, case when odbijena then oid::text end as red"
                  "\r\nfrom replikacija\r\n"
                  "where kid=$KLIJENT and not preuzeto and greska is not null "
                  "order by owner_stamp, dokid, kasa, objekat;\r\n"));
    const bool ok = rs && m_->LastError.status == "PGRES_TUPLES_OK";
    for (int row = 0; ok && row < rs->rows(); ++row)
      aside_ += ReceiptLine(rs, row, Bounded(rs->getValue(row, 4)), rs->getValue(row, 5));
    sqlgate::PGCLOSE(rs);
    return ok;
  }

  // A column of the header as the till sent it, "?" when it sent none (or
  // no header at all).
  static std::string Sent(const char* column) {
    return std::string("coalesce(nullif(case when jsonb_typeof(dokument) = 'object' then dokument->>'") + column +
           "' end, ''), '?')";
  }

  // The firm's receipts no document took in, one line each (ReceiptLine)
  // with the codes of the outlet or the warehouses the master does not know
  // (the outlet's first).
  bool ReadUnknown() {
    const sqlgate::ResultRef rs = sqlgate::PGUSE(
        m_, Query("select dokid, kasa, objekat, to_char(dan, 'DD.MM.YYYY'), "
                  "string_agg(mesto, ', ' order by magacin, mesto) from (\r\n"
                  "select distinct k.baza, k.sema, k.dokid, k.ident, coalesce(nullif(k.objekat, ''), '?') as kasa, "
                  "coalesce(nullif(k.magacin, ''), '?') as objekat, o.dan, "
                  "o.objekat is distinct from k.magacin as magacin,\r\n"
                  "case when o.objekat is distinct from k.magacin then 'nepoznat magacin ' else 'nepoznat objekat ' "
                  "end || coalesce(nullif(o.objekat, ''), '?') as mesto\r\n"
                  "from rnalog_otvoreni($KLIJENT) o join kasa_dok k on k.kid=$KLIJENT and k.baza=o.baza and "
                  "k.sema=o.sema and k.dokid=o.dokid and k.ident=o.ident) t\r\n"
                  "group by baza, sema, dokid, ident, kasa, objekat, dan order by dan, dokid, kasa, objekat;\r\n"));
    const bool ok = rs && m_->LastError.status == "PGRES_TUPLES_OK";
    for (int row = 0; ok && row < rs->rows(); ++row) unknown_ += ReceiptLine(rs, row, Shown(rs->getValue(row, 4)));
    sqlgate::PGCLOSE(rs);
    return ok;
  }

  // The master reads a receipt's day in the till's time zone, whatever its
  // own: a receipt is posted on the day it was made at the till, as the
  // till's days to post are.
  bool SetZone() {
    if (zone_.empty()) return true;
    auto q = didizev::TQuery::New();
    q->Query = "set timezone to $ZONA;";
    q->Set("Zona", Value(zone_));
    return Exec(q);
  }

  // The account is bound, never written into the statement: a login the
  // master refuses leaves no password in its log or in the error box.
  bool Login() {
    return sqlgate::PGEXECBOUND(m_, "select login($1, $2);",
                                {Setting("User", "Replicator"), Setting("Password", "Kvartol518")});
  }

  // The documents' part of the run: each place's days posted, under the
  // year's search path and a login of their own.
  bool PostAll(const std::vector<std::pair<std::string, std::set<didizev::Date>>>& places) {
    const std::string year = SysApp().Get("Godina").Text();
    if (!std::all_of(year.begin(), year.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    if (!Exec(Value("set search_path to public, root, funkcije, posl" + year + ";")) ||
        !Exec(Value("set datestyle to sql, dmy;")) || !Login()) {
      return false;
    }
    for (const auto& [objekat, days] : places)
      if (!Post(objekat, days)) return false;
    return Exec(Value("select logout();"));
  }

  // Adds to `places` each warehouse's or outlet's days with receipts (or
  // their lines) the master took over and no document took in.
  bool Open(std::vector<std::pair<std::string, std::set<didizev::Date>>>& places) {
    const sqlgate::ResultRef rs = sqlgate::PGUSE(
        m_, Query("select distinct objekat, to_char(dan, 'YYYYMMDD') from rnalog_otvoreni($KLIJENT) "
                  "where objekat is not null order by 1, 2;"));
    const bool ok = rs && m_->LastError.status == "PGRES_TUPLES_OK";
    for (int row = 0; ok && row < rs->rows(); ++row) {
      const std::string objekat = didizev::AllTrim(rs->getValue(row, 0));
      auto at = std::find_if(places.begin(), places.end(), [&](const auto& p) { return p.first == objekat; });
      if (at == places.end()) at = places.insert(places.end(), {objekat, {}});
      at->second.insert(didizev::SToD(rs->getValue(row, 1)));
    }
    sqlgate::PGCLOSE(rs);
    return ok;
  }

  // Every day's document of the warehouse or outlet, found or made, posted.
  // A place the master does not know has no document to post on: its
  // receipts wait, and the run counts them.
  bool Post(const std::string& objekat, const std::set<didizev::Date>& days) {
    auto doc = Query("select dokid\r\nfrom dokument\r\nwhere kid=$KLIJENT and objekat=$OBJEKAT and vd=$VD and "
                     "otp_datum=$DATUM;\r\n");
    doc->Set("Objekat", Value(objekat));
    doc->Set("Vd", Value("955"));
    for (const didizev::Date& day : days) {
      doc->Set("Datum", Value(day));
      std::string dokid;
      if (!Single(m_, doc, dokid)) return false;
      if (dokid.empty() && !Single(m_, Value(DokNovi(klijent_, objekat, day)), dokid)) return false;
      if (dokid.empty()) continue;
      auto post = Query("select rnalog_ugost($KLIJENT, $DOKID);");
      post->Set("Dokid", Value(dokid));
      if (!Exec(post)) return false;
    }
    return true;
  }

  ConnRef m_;
  std::set<didizev::Date> dates_;
  std::string baza_;
  std::string zone_;
  std::string aside_;
  std::string unknown_;
  long unposted_ = 0;
  std::string klijent_;
  std::string objekat_;
};

}  // namespace

std::string DokNovi(const std::string& klijent, const std::string& objekat, const didizev::Date& datum) {
  didizev::TQuery q;
  q.Query =
      "insert into dokument "
      "(kid,objekat,vd,datum,oj,vid,dok_tip,dok_vrsta,dok_osnov,dok_klasa,konto,entitet,sifra,rac_datum,rac_valuta,"
      "otp_datum,stt)\r\n"
      "select m.klijent as kid, m.sifra as objekat, v.sifra as vd, $DATUM as datum, m.oj, v.vid, v.tip, v.vrsta, "
      "v.osnov, v.klasa, m.konto, v.entitet, m.sifra, $DATUM as rac_datum, $DATUM as rac_valuta, $DATUM as "
      "otp_datum, 'N' as stt\r\n"
      "from (select * from magacini where klijent=$KLIJENT and sifra=$OBJEKAT) m\t\t\r\n"
      "left outer join vd_vid v on v.sifra='955' and v.vid=m.vrsta\r\n"
      "returning dokid;\r\n";
  q.Set("Klijent", Value(klijent));
  q.Set("Objekat", Value(objekat));
  q.Set("Datum", Value(datum));
  return q.Result();
}

ObracunEnd RunObracun(const ConnRef& local, const sqlgate::ConnParams& masterParams) {
  const std::string since =
      didizev::AllTrim(sqlgate::PGGET(local, "select to_char(now(), 'YYYY-MM-DD HH24:MI:SS.USOF');").Text());
  std::set<didizev::Date> dates;
  Dates(local,
        Query("select distinct to_char(owner_stamp, 'YYYYMMDD') as datum\r\nfrom replikacija\r\nwhere kid=$KLIJENT and "
              "repl_stt=false\r\norder by datum;\r\n"),
        dates);
  // The master is reached before anything is sent: one of another version
  // would take the receipts and then refuse to take them over.
  const ConnRef master = sqlgate::TPostGre::New();
  const bool reached = master->connect(masterParams);
  if (reached) {
    sqlgate::PGTYPES(master);
    if (!SchemaCurrent(master)) return {152, kMasterDbOtherVersion};
  }
  // The receipts go from the till database's server, to the master its
  // settings row names: that master is looked up from there as well.
  const std::string refusal = MasterRefusalOnServer(local);
  if (!refusal.empty()) return {152, refusal};
  if (!sqlgate::PGEXEC(local, "select repl_send_racuna('');")) return {152, kNoSend};
  if (!reached) return {152, UnreachedText(local, since, master->errorMessage())};
  // The till database's identity, which the master keeps with its receipts.
  const std::string baza = didizev::AllTrim(sqlgate::PGGET(local, "select id::text from baza;").Text());
  MasterRun run(master, std::move(dates), baza, TillTimeZone(local));
  bool ok = sqlgate::PGEXEC(master, "begin;");
  ok = ok && run.Run();
  ok = ok && sqlgate::PGEXEC(master, "commit;");
  if (!ok) sqlgate::PGEXEC(master, "rollback;", false);
  master->disconnect();
  if (!ok) return {152, kNotDone};
  const std::string left = Left(local, run.Unposted(), run.Unknown(), run.Aside());
  return left.empty() ? ObracunEnd{150, kDone} : ObracunEnd{151, left};
}

void Obracun(gui::Window* mainWindow) {
  if (vistel::MYMSGALERT(gui::AppDesktop(), "Izvršiti dnevni obračun ?", {"Da", "Ne"}) != 1) return;
  const ObracunEnd end = RunObracun(sqlgate::oPg, MasterSettingsParams(SysPos()));
  // The failed send is shown over the desktop, everything else over the
  // main window.
  vistel::MYMSGBOX(end.text == kNoSend ? gui::AppDesktop() : mainWindow, end.kind, end.text);
}

}  // namespace brimvel

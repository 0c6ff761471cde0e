#include "brimvel/fiscal/dbizvestaj.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/reportrequest.h"
#include "brimvel/shell/records.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "sqlgate/statements.h"

#include <algorithm>
#include <numeric>

namespace brimvel {

namespace {

using didizev::TQuery;

std::shared_ptr<TQuery> Lines(std::initializer_list<const char*> lines) {
  auto q = TQuery::New();
  for (const char* line : lines) q->Query += std::string(line) + "\r\n";
  return q;
}

// What the database refused of the record and its reason, for the user: the
// server's message without the database layer's status line.
std::string Refused(const std::string& what) {
  const sqlgate::ConnRef& conn = sqlgate::orDefault(nullptr);
  std::string reason = conn ? conn->LastError.message : std::string();
  if (reason.rfind("FATAL_ERROR\r\n", 0) == 0) reason.erase(0, std::string("FATAL_ERROR\r\n").size());
  reason = didizev::AllTrim(reason.substr(0, reason.find_first_of("\r\n")));
  return "Baza podataka nije primila " + what + (reason.empty() ? "." : ": " + reason);
}

// The statement run without the database layer's box: the record's failure
// is told once, in the program's words (DBIZVESTAJ).
bool Exec(const sqlgate::Statement& sql, const std::string& what, std::string& refused) {
  if (sqlgate::PGEXEC(nullptr, sql, false)) return true;
  refused = Refused(what);
  return false;
}

// The row and the header; what was refused, empty when both were stored.
std::string StoreReport(const didizev::Value& totals, const std::string& dokId) {
  auto report = Lines({"delete from kasa_report", "where kid=$KID and dokid=$DOKID;", "",
                       "insert into kasa_report "
                       "(kid,dokid,datum,vreme,broj,iznos,gotovina,cek,kartica,t0,t1,t2,t3,t4,t5,t6,t7,t8,t9,stamp)",
                       "values ($KID,$DOKID,$DATUM,$VREME,$BROJ,$IZNOS,$GOTOVINA,$CEK,$KARTICA,$T0,$T1,$T2,$T3,$T4,$T5,"
                       "$T6,$T7,$T8,$T9,now());"});
  report->SetData(totals);
  report->Set("Kid", SysPos().Get("Kli_Sifra"));
  report->Set("DokId", dokId);
  std::string refused;
  if (!Exec(report, "podatke izveštaja (kasa_report)", refused)) return refused;

  auto header = Lines({"insert into kasa_dok (kid,objekat,vd,broj,magacin,tip,kasir,stt_pers)",
                       "values ($KLIJENT,$OBJEKAT,$VD,$BROJ,$MAGACIN,$TIP,$KASIR,$PERS);"});
  header->Set("Klijent", SysPos().Get("Kli_Sifra"));
  header->Set("Objekat", SysPos().Get("Pos_Sifra"));
  header->Set("Vd", "250");
  header->Set("Broj", didizev::Right(dokId, 6));
  header->Set("Magacin", SysPos().Get("Obj_Sifra"));
  header->Set("Tip", "D");
  header->Set("Kasir", SysUsr().Get("Sifra"));
  header->Set("Pers", SysPos().Get("Master_Persist"));
  Exec(header, "zaglavlje izveštaja (kasa_dok)", refused);
  return refused;
}

// ---- each figure against its column ----

enum class ColumnKind { Date, Time, Count, Amount };

struct Column {
  std::string member;  // upper case, as the record's names are matched
  std::string told;    // the figure in the user's words
  ColumnKind kind;
};

const std::vector<Column>& Columns() {
  static const std::vector<Column> columns = [] {
    std::vector<Column> c = {{"DATUM", "datum", ColumnKind::Date},
                             {"VREME", "vreme", ColumnKind::Time},
                             {"BROJ", "broj izveštaja", ColumnKind::Count},
                             {"IZNOS", "ukupan iznos", ColumnKind::Amount},
                             {"GOTOVINA", "gotovina", ColumnKind::Amount},
                             {"CEK", "ček", ColumnKind::Amount},
                             {"KARTICA", "kartica", ColumnKind::Amount}};
    for (int k = 0; k <= 9; ++k)
      c.push_back({"T" + std::to_string(k), "iznos poreske grupe " + std::to_string(k), ColumnKind::Amount});
    return c;
  }();
  return columns;
}

// "HH:MM:SS" within a day.
bool IsTimeOfDay(const std::string& t) {
  constexpr std::string_view form = "99:99:99";
  if (t.size() != form.size()) return false;
  for (std::size_t i = 0; i < form.size(); ++i)
    if (form[i] == '9' ? (t[i] < '0' || t[i] > '9') : t[i] != form[i]) return false;
  const auto two = [&t](std::size_t i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
  return two(0) <= 23 && two(3) <= 59 && two(6) <= 59;
}

}  // namespace

bool AmountFits(const didizev::Decimal& amount) {
  const didizev::Decimal cents = amount.Round(2);
  const didizev::Decimal most = didizev::Decimal::FromUnits(99999999999999, 2);
  return cents <= most && cents >= -most;
}

namespace {

bool Fits(ColumnKind kind, const didizev::Value& v) {
  using didizev::Decimal;
  switch (kind) {
    case ColumnKind::Date: return v.IsDate() || v.IsNil();
    case ColumnKind::Time: return v.IsNil() || (v.IsText() && IsTimeOfDay(v.Text()));
    case ColumnKind::Count:  // integer
      return v.IsNumber() && v.Number() == v.Number().Int() && v.Number() >= Decimal(-2147483648LL) &&
             v.Number() <= Decimal(2147483647);
    case ColumnKind::Amount: return v.IsNumber() && AmountFits(v.Number());
  }
  return false;
}

didizev::Value NotGiven(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Date: return didizev::Date();
    case ColumnKind::Time: return didizev::Value();
    default: return didizev::Decimal();
  }
}

struct FittedRecord {
  didizev::Value pairs;
  std::vector<std::string> unfit;  // the figures put as not given
};

FittedRecord FitColumns(const didizev::Value& totals) {
  if (!totals.IsArray()) return {totals, {}};
  didizev::Array pairs;
  std::vector<std::string> unfit;
  for (const didizev::Value& pair : *totals.AsArray()) {
    const bool named = pair.IsArray() && pair.AsArray()->size() >= 2 && (*pair.AsArray())[0].IsText();
    const std::string member = named ? didizev::Upper((*pair.AsArray())[0].Text()) : std::string();
    const auto column = std::find_if(Columns().begin(), Columns().end(),
                                     [&member](const Column& c) { return c.member == member; });
    if (column == Columns().end() || Fits(column->kind, (*pair.AsArray())[1])) {
      pairs.push_back(pair);
      continue;
    }
    pairs.push_back(didizev::Value::MakeArray({(*pair.AsArray())[0], NotGiven(column->kind)}));
    unfit.push_back(column->told);
  }
  return {didizev::Value::MakeArray(std::move(pairs)), unfit};
}

std::string Listed(const std::vector<std::string>& figures) {
  std::string list;
  for (const std::string& f : figures) list += (list.empty() ? "" : ", ") + f;
  return list;
}

// One warning for the figures stored as not given.
void TellNotGiven(const std::vector<std::string>& unread, const std::vector<std::string>& unfit) {
  if (unread.empty() && unfit.empty()) return;
  std::string text;
  if (!unread.empty()) text += "Fiskalni uređaj nije dao ove podatke dnevnog izveštaja: " + Listed(unread) + ".\r\n";
  if (!unfit.empty()) text += "Ovi podaci dnevnog izveštaja ne mogu da se upišu u bazu: " + Listed(unfit) + ".\r\n";
  const auto clock = [](const std::vector<std::string>& figures) {
    return std::find(figures.begin(), figures.end(), "datum") != figures.end() ||
           std::find(figures.begin(), figures.end(), "vreme") != figures.end();
  };
  text += clock(unread) || clock(unfit) ? "U bazi su upisani kao 0 (datum i vreme prazni)" : "U bazi su upisani kao 0";
  MYMSGBOX(nullptr, kBoxWarning, text + ", proverite ih na izveštaju koji je uređaj odštampao.");
}

// The statements that open, keep and drop the record's own transaction. In a
// transaction the caller already holds, the record is a savepoint of it: the
// caller's work is never committed with it, nor rolled back by its failure.
struct Bracket {
  const char *open, *keep, *drop;
};

Bracket BracketFor(bool nested) {
  if (nested)
    return {"savepoint dnevni_izvestaj;", "release savepoint dnevni_izvestaj;",
            "rollback to savepoint dnevni_izvestaj;"};
  return {"begin;", "commit;", "rollback;"};
}

// What was refused, empty when the record (and its "FD" mark where `mark`
// says so) was stored whole. The report lock is taken before the table's,
// as every mark takes it first.
std::string StoreInTransaction(const didizev::Value& totals, const KeyedReportMark& mark) {
  const sqlgate::ConnRef& conn = sqlgate::orDefault(nullptr);
  const Bracket bracket = BracketFor(conn && conn->inTransaction());
  const std::string whole = "izveštaj", marked = "oznaku izveštaja (fp_report)";
  std::string refused;
  if (!Exec(bracket.open, whole, refused)) return refused;
  if (mark.stored && !TakeReportLock(false)) refused = Refused(marked);
  // Inside the transaction: two reports stored at once cannot take one number.
  if (refused.empty() && Exec("lock table kasa_dok in share row exclusive mode;", whole, refused))
    refused = StoreReport(totals, NextDailyReportId());
  if (refused.empty() && mark.stored && !StoreFiscalMark(kMarkFpDnevni, mark.without, false))
    refused = Refused(marked);
  // The till's report stored settles the request it left (reportrequest.h).
  if (refused.empty()) Exec(DropReportRequestStatement(), "zahtev izveštaja (fp_izvestaj_ceka)", refused);
  if (refused.empty() && Exec(bracket.keep, whole, refused)) return {};
  sqlgate::PGEXEC(nullptr, bracket.drop, false);
  return refused;
}

// The record, fitted to its columns, stored with its mark as `mark` says:
// true when stored; else the cashier is told in one box.
bool StoreRecord(const didizev::Value& totals, const std::vector<std::string>& unread,
                 const KeyedReportMark& mark) {
  const FittedRecord record = FitColumns(totals);
  const std::string refused = StoreInTransaction(record.pairs, mark);
  if (refused.empty()) {
    TellNotGiven(unread, record.unfit);
    return true;
  }
  // One box, in the program's words: the database layer's own is not shown.
  MYMSGBOX(nullptr, kBoxError,
           "Dnevni izveštaj nije upisan u bazu.\r\n" + refused +
               "\r\nUređaj ga je odštampao: njegovi podaci su na odštampanom izveštaju.");
  return false;
}

}  // namespace

std::string NextDailyReportId() {
  auto q = Lines({"select max(broj) from kasa_dok where kid=$KLIJENT and objekat=$OBJEKAT and vd='250';"});
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("Objekat", SysPos().Get("Pos_Sifra"));
  const didizev::Value last = sqlgate::PGGET(nullptr, q);
  const didizev::Decimal number = (last.IsNumber() ? last.Number() : didizev::Val(last.Text())).Int() + 1;
  return SysPos().Get("Pos_Sifra").Text() + "250" + didizev::PadL(number.ToString(), 6, '0');
}

namespace {

// The device's own tax groups: T0 to T8. No device has a T9; it stays 0 as
// in every report.
constexpr std::size_t kDeviceGroups = 9;

// The figure of column `member` that the day tells; nothing where it does
// not.
std::optional<didizev::Decimal> FigureOf(const std::string& member, const DeviceDay& day) {
  if (member == "IZNOS") return day.takings;
  if (day.kinds && member == "GOTOVINA") return day.kinds->cash;
  if (day.kinds && member == "KARTICA") return day.kinds->card;
  if (day.kinds && member == "CEK") return day.kinds->cheque;
  if (member.size() == 2 && member[0] == 'T') {
    const std::size_t group = static_cast<std::size_t>(member[1] - '0');
    if (group < day.groups.size()) return day.groups[group];
  }
  return std::nullopt;
}

// Whether this till has stored a report under the device's number `number`.
bool StoredUnder(std::int64_t number) {
  auto q = Lines({"select exists(select 1 from kasa_report where kid=$KLIJENT and broj=$BROJ and "
                  "left(dokid, length($PREFIKS))=$PREFIKS);"});
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("Broj", didizev::Decimal(number));
  q->Set("Prefiks", SysPos().Get("Pos_Sifra").Text() + "250");
  // Not known (the database's error shown): not stored, rather than twice.
  const didizev::Value stored = sqlgate::PGGET(nullptr, q);
  return stored.IsNil() || stored.Logical();
}

}  // namespace

bool StoreDeviceMadeReport(const std::optional<std::int64_t>& number, const std::optional<DeviceDay>& counted,
                           const KeyedReportMark& mark) {
  if (number && StoredUnder(*number)) {
    // The request that report left, if any, is settled by it.
    DropReportRequest();
    return false;
  }
  didizev::TType record;
  std::vector<std::string> unread;
  for (const Column& c : Columns()) {
    const std::optional<didizev::Decimal> figure =
        c.kind == ColumnKind::Count ? (number ? std::optional(didizev::Decimal(*number)) : std::nullopt)
        : c.kind == ColumnKind::Amount && counted ? FigureOf(c.member, *counted)
                                                 : std::nullopt;
    record.Set(c.member, figure ? didizev::Value(*figure) : NotGiven(c.kind));
    const bool deviceHasIt = c.member != "T" + std::to_string(kDeviceGroups);
    if (!figure && deviceHasIt) unread.push_back(c.told);
  }
  return StoreRecord(record.GetData(), unread, mark);
}

std::string ReportNotShownText(const std::string& evidence) {
  return "Dnevni izveštaj nije upisan u bazu: fiskalni uređaj ne pokazuje da ga je uradio.\r\n" + evidence +
         "\r\nProverite na uređaju da li je izveštaj odštampan. Ako nije, uradite ga ponovo.";
}

namespace {

constexpr const char* kLaterCheckText =
    "Ako ga je uradio, program će ga upisati pri sledećoj proveri uređaja, kada uređaj pokaže broj izveštaja.";

// The words for a daily report whose making the device does not show: the
// number of its last report before and after it (nothing: not read).
std::string NumberNotShownText(const std::optional<didizev::Decimal>& before,
                              const std::optional<didizev::Decimal>& after) {
  if (!before)
    return "Dnevni izveštaj nije urađen: fiskalni uređaj nije dao broj poslednjeg dnevnog izveštaja, pa se ne bi "
           "videlo da li je izveštaj urađen.\r\nFiskalni dan na uređaju nije zatvoren.";
  const std::string read = "Broj poslednjeg dnevnog izveštaja pre izveštaja: " + before->ToString() + ", posle: " +
                           (after ? after->ToString() : std::string("nije pročitan")) + ".";
  return ReportNotShownText(after ? read : read + "\r\n" + kLaterCheckText);
}

}  // namespace

std::optional<didizev::Decimal> ReportShownMade(const std::function<std::optional<didizev::Decimal>()>& number,
                                                const std::function<PartAnswer()>& make,
                                                const std::optional<DeviceDay>& counted) {
  return ReportShownMade(TwoReadingsAlike<didizev::Decimal>(number), number, make, counted);
}

std::optional<didizev::Decimal> ReportShownMade(const std::optional<didizev::Decimal>& before,
                                                const std::function<std::optional<didizev::Decimal>()>& number,
                                                const std::function<PartAnswer()>& make,
                                                const std::optional<DeviceDay>& counted) {
  if (!before) {
    MYMSGBOX(nullptr, kBoxError, NumberNotShownText(before, std::nullopt));
    return std::nullopt;
  }
  // Written before the report goes out: a kill while it waits leaves it to
  // the next check of the device.
  KeepReportRequest(before->ToInt64(), counted);
  // An answer that did not come, or came damaged, is no refusal: the number
  // tells whether the report was made, as after a clean answer.
  if (make() == PartAnswer::Refused) {
    DropReportRequest();
    return std::nullopt;
  }
  const std::optional<didizev::Decimal> after = TwoReadingsAlike<didizev::Decimal>(number);
  // The record stored drops the request; a number read shows all a later
  // reading could, and one not read is left to the next check.
  if (after && *after == *before + didizev::Decimal(1)) return after;
  if (after) DropReportRequest();
  MYMSGBOX(nullptr, kBoxError, NumberNotShownText(before, after));
  return std::nullopt;
}

KeptAnswer BorneOutByDay(const didizev::Decimal& total, const std::vector<didizev::Decimal>& groups,
                         const std::optional<didizev::Decimal>& paid) {
  using didizev::Decimal;
  const Decimal groupSum = std::accumulate(groups.begin(), groups.end(), Decimal());
  const std::optional<Decimal> witness = paid ? paid : groups.empty() ? std::nullopt : std::optional(groupSum);
  KeptAnswer kept;
  kept.total = witness && *witness == total ? std::optional(total) : paid;
  if (!groups.empty() && kept.total && groupSum == *kept.total) kept.groups = groups;
  if (kept.total == total && (kept.groups || groups.empty())) return kept;
  const auto money = [](const Decimal& d) { return d.Round(2).ToString(); };
  const std::string stored =
      !kept.total    ? "Ukupan iznos i iznosi poreskih grupa upisani su kao 0. Proverite ih"
      : !kept.groups ? "Kao ukupan iznos upisan je " + money(*kept.total) + ", a iznosi poreskih grupa kao 0. Proverite ih"
                     : "Kao ukupan iznos upisan je " + money(*kept.total) + ". Proverite ga";
  kept.told = "Iznosi u odgovoru fiskalnog uređaja na dnevni izveštaj se ne slažu: ukupan iznos " + money(total) +
              ", zbir poreskih grupa " + money(groupSum) + ", promet dana po načinima plaćanja " +
              (paid ? money(*paid) : std::string("nije pročitan")) + ".\r\n" + stored +
              " na izveštaju koji je uređaj odštampao.";
  return kept;
}

bool DBIZVESTAJ(const didizev::Value& totals, const std::vector<std::string>& unread) {
  // The caller stores the mark of a report made by the program.
  return StoreRecord(totals, unread, KeyedReportMark{false});
}

}  // namespace brimvel

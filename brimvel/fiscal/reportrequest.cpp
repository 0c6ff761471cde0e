/*
 * Carries a daily report's request over a cut-short run: one row per till keeps the device's last
 * report number and its day's figures as they stood before the report. SettleReportRequest loads
 * that row, has JudgeRequest compare it with what the device shows now, and then leaves the row,
 * drops it, or stores the report as made. The number and the day's figures are kept apart in the
 * row and joined into one DeviceDay only for the judging.
 */
#include "brimvel/fiscal/reportrequest.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/dbizvestaj.h"
#include "brimvel/fiscal/fiscalmark.h"
#include "brimvel/fiscal/fpdriver.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "sqlgate/statements.h"
#include "sqlgate/tresult.h"

#include <algorithm>

namespace brimvel {

namespace {

using didizev::Decimal;
using didizev::Value;

// Figures as an array literal for a numeric(14,2)[] column; null for none.
Value ArrayText(const std::vector<Decimal>& figures) {
  if (figures.empty()) return Value();
  std::string text;
  // The brace goes before the first figure and a comma before each later one: 12.55 and 3.25 give
  // {12.55,3.25}.
  for (const Decimal& f : figures) text += (text.empty() ? "{" : ",") + f.Round(2).ToString();
  return Value(text + "}");
}

// Keeps a missing figure apart from a zero: blank text gives nothing, and only other text is
// parsed.
std::optional<Decimal> Figure(const Value& cell) {
  const std::string text = didizev::AllTrim(didizev::Var2Char(cell));
  return text.empty() ? std::nullopt : Decimal::Parse(text);
}

// The two are optional separately, because a device may give its report number while its day was
// not read, or the other way round.
struct Request {
  std::optional<std::int64_t> number;
  std::optional<DeviceDay> counted;
};

// The request's tax groups in their order; none where it keeps none.
std::vector<Decimal> RequestGroups() {
  std::vector<Decimal> groups;
  // The ordinality numbers the array's elements, so the groups come back in the order they were
  // stored. A null array unnests to no rows and gives an empty list.
  const sqlgate::ResultRef rows = sqlgate::PGUSE(
      nullptr, TillStatement("select g::text as g from fp_izvestaj_ceka, unnest(grupe) with ordinality as u(g, n) "
                           "where kid=$KLIJENT and objekat=$OBJEKAT order by n;"));
  for (int n = 1; rows && n <= rows->rows(); ++n)
    if (const auto g = Figure(rows->Get("g", n))) groups.push_back(*g);
  sqlgate::PGCLOSE(rows);
  return groups;
}

// The till's request left by an earlier run; nothing where none is left.
std::optional<Request> LeftRequest() {
  // PostgreSQL arrays count from 1, and the places must match the order KeepReportRequest writes:
  // cash, card, cheque.
  const sqlgate::ResultRef rows = sqlgate::PGUSE(
      nullptr, TillStatement("select izvestaj::text as izvestaj, promet::text as promet, placanja[1]::text as got, "
                           "placanja[2]::text as kar, placanja[3]::text as cek from fp_izvestaj_ceka "
                           "where kid=$KLIJENT and objekat=$OBJEKAT;"));
  if (!rows || rows->rows() < 1) {
    sqlgate::PGCLOSE(rows);
    return std::nullopt;
  }
  Request r;
  if (const auto number = Figure(rows->Get("izvestaj", 1))) r.number = number->ToInt64();
  const auto takings = Figure(rows->Get("promet", 1));
  const auto cash = Figure(rows->Get("got", 1)), card = Figure(rows->Get("kar", 1)), cheque = Figure(rows->Get("cek", 1));
  sqlgate::PGCLOSE(rows);
  if (!takings) return r;
  r.counted = DeviceDay{*takings, std::nullopt};
  // The kinds are taken only when all three are there, so a partial payment is never compared as a
  // whole one.
  if (cash && card && cheque) r.counted->kinds = DayKinds{*cash, *card, *cheque};
  r.counted->groups = RequestGroups();
  return r;
}

bool NonePaid(const DayKinds& k) { return k.cash.IsZero() && k.card.IsZero() && k.cheque.IsZero(); }

std::string Number(const std::optional<std::int64_t>& n) { return n ? std::to_string(*n) : "nije pročitan"; }

std::string Paid(const std::optional<DeviceDay>& day) {
  return day && day->kinds ? (day->kinds->cash + day->kinds->card + day->kinds->cheque).Round(2).ToString()
                           : std::string("nije pročitan");
}

}  // namespace

void KeepReportRequest(const std::optional<std::int64_t>& number, const std::optional<DeviceDay>& counted) {
  auto q = TillStatement(
      "insert into fp_izvestaj_ceka (kid,objekat,izvestaj,promet,placanja,grupe)\r\n"
      "values ($KLIJENT,$OBJEKAT,$IZVESTAJ,$PROMET,$PLACANJA::numeric(14,2)[],$GRUPE::numeric(14,2)[])\r\n"
      "on conflict (kid,objekat) do update set izvestaj=excluded.izvestaj, promet=excluded.promet, "
      "placanja=excluded.placanja, grupe=excluded.grupe, stamp=now();\r\n");
  // A number that was not read is stored as null, not 0, so that JudgeRequest later sees it as
  // unknown.
  q->Set("Izvestaj", number ? Value(Decimal(*number)) : Value());
  // A sum past its column is not kept: the kinds or the groups still are.
  q->Set("Promet", counted && AmountFits(counted->takings) ? Value(counted->takings) : Value());
  q->Set("Placanja", counted && counted->kinds
                         ? ArrayText({counted->kinds->cash, counted->kinds->card, counted->kinds->cheque})
                         : Value());
  q->Set("Grupe", counted ? ArrayText(counted->groups) : Value());
  sqlgate::PGEXEC(nullptr, q, false);
}

std::string DropReportRequestStatement() {
  return TillStatement("delete from fp_izvestaj_ceka where kid=$KLIJENT and objekat=$OBJEKAT;")->Result();
}

void DropReportRequest() { sqlgate::PGEXEC(nullptr, DropReportRequestStatement(), false); }

// A figure missing from `before` is tested first, since no later reading can supply it, while one
// missing from `now` may still come at the next check.
RequestFate JudgeRequest(const std::optional<DeviceDay>& before, const std::optional<DeviceDay>& now, bool numbered) {
  if (numbered) {
    if (!before || !before->report) return RequestFate::NotShown;
    if (!now || !now->report) return RequestFate::Unread;
    // With 41 before, 42 now is Made and 41 is NotMade; 40 or 43 is NotShown, as one report does
    // not account for it.
    if (*now->report == *before->report + 1) return RequestFate::Made;
    return *now->report == *before->report ? RequestFate::NotMade : RequestFate::NotShown;
  }
  // A day with nothing paid looks the same before a report and after it.
  if (!before || !before->kinds || NonePaid(*before->kinds)) return RequestFate::NotShown;
  if (!now || !now->kinds) return RequestFate::Unread;
  // With 100 in cash and 50 by card before, all zeros now is Made and the same figures are
  // NotMade. Cash of 120 now is NotShown: the day moved, which tells nothing of the report.
  if (NonePaid(*now->kinds)) return RequestFate::Made;
  return *now->kinds == *before->kinds ? RequestFate::NotMade : RequestFate::NotShown;
}

std::string RequestNotShownText(const std::string& evidence) {
  return "Program je prekinut dok je čekao odgovor fiskalnog uređaja na dnevni izveštaj, a uređaj ne pokazuje da "
         "ga je uradio.\r\n" +
         evidence + "\r\nIzveštaj nije upisan u bazu. Proverite na uređaju da li je odštampan.";
}

void SettleReportRequest(TFpDriver& fp, gui::Window* parent) {
  const std::optional<Request> left = LeftRequest();
  if (!left) return;
  std::optional<DeviceDay> before = left->counted;
  // A number kept without takings still needs a DeviceDay to carry it. The zero takings serve only
  // the judging: the record below is built from left->counted, not from this copy.
  if (!before && left->number) before = DeviceDay{Decimal(), std::nullopt};
  if (before) before->report = left->number;
  const bool numbered = fp.ReadsReportNumber();
  const std::optional<DeviceDay> now = fp.AgreedTakings();
  switch (JudgeRequest(before, now, numbered)) {
    // The row stays, so the next check judges the same request again.
    case RequestFate::Unread: return;
    case RequestFate::NotMade: DropReportRequest(); return;
    case RequestFate::NotShown:
      // Dropped before the box opens, so a program ended while the box waits does not tell the
      // same request again.
      DropReportRequest();
      MYMSGBOX(parent, kBoxError,
               RequestNotShownText(numbered ? "Broj poslednjeg dnevnog izveštaja pre izveštaja: " +
                                                  Number(left->number) + ", sada: " +
                                                  Number(now ? now->report : std::nullopt) + "."
                                            : "Promet dana pre izveštaja: " + Paid(before) + ", sada: " + Paid(now) +
                                                  "."));
      return;
    case RequestFate::Made: break;
  }
  // The record's transaction drops the request with it; the report counted
  // what the day held before it.
  std::optional<DeviceDay> counted = left->counted;
  if (counted) counted->report.reset();
  // Made is returned only after `now` was found to hold the number or the kinds it was judged by,
  // so `now` can be dereferenced here. On a numbered device its number is that of the report just
  // made.
  StoreDeviceMadeReport(numbered ? now->report : std::nullopt, counted, KeyedReportMark{});
}

}  // namespace brimvel

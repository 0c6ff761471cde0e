/*
 * Brings the article mirror (fp_artikli) into line with one document, reads the document's lines
 * joined to it, and hands them to the driver's device step behind a progress window. RunReceipt
 * drives it: SyncMirror numbers and prices the mirror rows first, and only then does
 * ReadReceiptLines fetch the lines, so that they carry the PLUs and prices just written. What
 * differs between drivers comes in through ReceiptHooks. The phases share no state in memory: each
 * reads the tables the one before it has updated.
 */
#include "brimvel/fiscal/receiptflow.h"

#include "brimvel/fiscal/fpprodaja.h"
#include "brimvel/shell/records.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "platform/gui/app.h"
#include "sqlgate/statements.h"
#include "sqlgate/tresult.h"
#include "vistel/dialogs/progbar.h"

#include <initializer_list>
#include <memory>
#include <set>

namespace brimvel {
namespace {

using didizev::TQuery;
using didizev::Value;

constexpr const char* kCrLf = "\r\n";

// Each fragment ends in a line break, which also keeps the last word of one from running into the
// first of the next. Both parameters are set here, so any statement built this way can use
// $KLIJENT and $DOKID.
std::shared_ptr<TQuery> DocumentQuery(const std::string& dokId, std::initializer_list<std::string> lines) {
  auto q = TQuery::New();
  for (const std::string& line : lines) q->Query += line + kCrLf;
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("DokId", dokId);
  return q;
}

// The document's articles as the mirror holds them, with the line's price
// (ncena); `first` and `last` are the lines that differ between uses.
std::shared_ptr<TQuery> MirrorQuery(const std::string& dokId, const std::string& first, const std::string& last) {
  return DocumentQuery(dokId, {first,
                               "from (select naziv",
                               "from artikli",
                               "where sifra in (select distinct sifra from kasa_stav where kid=$KLIJENT and "
                               "dokid=$DOKID) ) a",
                               "left outer join (select * from fp_artikli) f on f.naziv=a.naziv",
                               "left outer join (select sifra, cena",
                               "from kasa_stav",
                               "where kid=$KLIJENT and dokid=$DOKID) s on s.sifra=f.sifra",
                               last});
}

// The rows' id column is oid (already in f.*).
const char* kAllColumns = "select f.*, s.cena as ncena";
// An article sold on several lines at one price gives one row here, where kAllColumns gives one
// for each line. Lines at different prices still give separate rows, since ncena is among the
// columns.
const char* kDistinctColumns =
    "select distinct f.naziv, f.sifra, f.plu, f.tarifa, f.jm, f.cena, s.cena as ncena, f.stt, f.oid";

// Walks the rows of one phase: the bar's range when there are rows, the bar at
// each row, then the row's own work.
void WalkRows(const sqlgate::ResultRef& rows, vistel::TProgBar* bar, const std::function<void(int row)>& work) {
  // A null result leaves the bar alone and has nothing to close. An empty one skips the range and
  // the loop but is still closed below.
  if (!rows) return;
  if (bar != nullptr && rows->exist()) {
    bar->SetMin(0);
    bar->SetMax(rows->rows());
  }
  for (int n = 1; n <= rows->rows(); ++n) {  // rows count from 1
    if (bar != nullptr) bar->SetData(n);
    work(n);
  }
  sqlgate::PGCLOSE(rows);
}

// The PLU is passed in because a row being numbered has none of its own yet. The price is the
// line's (ncena), not the one the mirror holds.
MirrorRow RowAt(const sqlgate::ResultRef& rows, int n, const Value& plu) {
  return {plu, rows->Get("naziv", n), rows->Get("tarifa", n), rows->Get("jm", n), rows->Get("ncena", n)};
}

// Whether the device (when it keeps articles) takes the row; each row at
// most once per receipt.
bool DeviceTakes(const std::function<bool(const MirrorRow&)>& program, std::set<std::string>& taken,
                 const sqlgate::ResultRef& rows, int n, const Value& plu) {
  // Without a hook the row counts as taken and is not remembered. With one, only a row the device
  // accepted enters `taken`, so a refused article is tried again if it comes up on a later row.
  if (!program) return true;
  const std::string oid = didizev::Var2Char(rows->Get("oid", n));
  if (taken.count(oid) != 0 || !program(RowAt(rows, n, plu))) return false;
  taken.insert(oid);
  return true;
}

// A statement may use only some of these parameters: the price update has no $PLU, and its caller
// passes an empty Value for it.
void UpdateRow(const std::string& sql, const Value& plu, const Value& cena, const Value& oid) {
  auto q = TQuery::New();
  q->Query = sql;
  q->Set("Plu", plu);
  q->Set("Cena", cena);
  q->Set("Row", oid);
  sqlgate::PGEXEC(nullptr, q);
}

}  // namespace

// The separator follows every setting, empty ones too, so each keeps its place: "A", "1" and two
// empty settings give "A|1|||".
std::string MirrorDevice() {
  std::string id;
  for (const char* name : {"Pos_Driver", "Pos_Port", "Pos_Ip", "Pos_File"})
    id += didizev::AllTrim(didizev::Var2Char(SysPos().Get(name))) + "|";
  return id;
}

void SyncMirror(const std::string& dokId, const ReceiptHooks& hooks, vistel::TProgBar* pluBar, vistel::TProgBar* priceBar) {
  // PLUs programmed into another device mean nothing on this one.
  auto owner = TQuery::New();
  owner->Query = "select fp_ogledalo($UREDJAJ);";
  owner->Set("Uredjaj", MirrorDevice());
  sqlgate::PGGET(nullptr, owner);

  // Articles of the document whose name the mirror does not hold yet.
  sqlgate::PGEXEC(nullptr, DocumentQuery(dokId, {"insert into fp_artikli (naziv,sifra,jm,tarifa)",
                                                 "select a.naziv, a.sifra, a.jm, t.fp_tarifa",
                                                 "from (select *",
                                                 "from artikli",
                                                 "where sifra in (select sifra from kasa_stav where "
                                                 "kid=$KLIJENT and dokid=$DOKID)",
                                                 "and naziv not in (select naziv from fp_artikli) ) a",
                                                 "left outer join tarife t on t.sifra=a.tarifa;"}));

  // Rows without PLU: the next number (read afresh for every row) and the price.
  const std::string numbered = hooks.distinctNumbering || hooks.marksNumbered
                                   ? "update fp_artikli set plu=$PLU, cena=$CENA, stt=true where oid=$ROW;"
                                   : "update fp_artikli set plu=$PLU, cena=$CENA where oid=$ROW;";
  std::set<std::string> numberedRows, pricedRows;
  auto rows = sqlgate::PGUSE(
      nullptr, MirrorQuery(dokId, hooks.distinctNumbering ? kDistinctColumns : kAllColumns, "where f.plu is null;"));
  WalkRows(rows, pluBar, [&](int n) {
    // No PLU yet reads as 0.
    const didizev::Decimal next =
        sqlgate::PGGET(nullptr, "select max(plu) from fp_artikli where plu is not null;").Number() + 1;
    // The device is asked before the table is written. A refused row keeps its null PLU, so a
    // later sync finds it again, and its number stays free: with 41 the highest, a refused 42 is
    // offered to the next row as 42.
    if (!DeviceTakes(hooks.programArticle, numberedRows, rows, n, next)) return;
    UpdateRow(numbered, next, rows->Get("ncena", n), rows->Get("oid", n));
    if (hooks.afterMirrorRow) hooks.afterMirrorRow();
  });

  // Rows whose price differs from the line's take the line's price.
  rows = sqlgate::PGUSE(nullptr, MirrorQuery(dokId, kAllColumns, "where f.plu is not null and f.cena<>s.cena;"));
  // This query ran after the numbering, which stores the price with the PLU. A row numbered just
  // now therefore comes up here only if another line of the document has a different price.
  WalkRows(rows, priceBar, [&](int n) {
    if (!DeviceTakes(hooks.programPrice, pricedRows, rows, n, rows->Get("plu", n))) return;
    UpdateRow("update fp_artikli set cena=$CENA where oid=$ROW;", Value(), rows->Get("ncena", n),
              rows->Get("oid", n));
    if (hooks.afterMirrorRow) hooks.afterMirrorRow();
  });
}

// One amount for each line, in the order of the lines, rounded line by line: 1.25 at 19.99 is
// 24.9875 and gives 24.99. A sum of these can differ from a total rounded once at the end.
std::vector<didizev::Decimal> LineAmounts(const std::vector<ReceiptLine>& lines, bool mirror) {
  std::vector<didizev::Decimal> amounts;
  for (const ReceiptLine& l : lines)
    amounts.push_back((l.kol.Number() * (mirror ? l.mirrorCena : l.cena).Number()).Round(2));
  return amounts;
}

// The left joins keep a document line even where no article or mirror row matches it; its mirror
// columns are then null. Lines come in dokstav order.
std::vector<ReceiptLine> ReadReceiptLines(const std::string& dokId, bool withOrgSifra) {
  std::string first = "select f.plu, f.naziv, f.tarifa, f.jm, s.kol, s.cena, f.cena as fcena";
  if (withOrgSifra) first += ", a.orgsifra";
  auto rows = sqlgate::PGUSE(nullptr, DocumentQuery(dokId, {first,
                                                            "from (select * from kasa_stav where kid=$KLIJENT and "
                                                            "dokid=$DOKID) s",
                                                            "left outer join artikli a    on a.sifra=s.sifra",
                                                            "left outer join fp_artikli f on f.naziv=a.naziv",
                                                            "order by s.dokstav;"}));
  std::vector<ReceiptLine> lines;
  // A failed query gives the same empty list as a document without lines.
  if (!rows) return lines;
  for (int n = 1; n <= rows->rows(); ++n) {
    ReceiptLine l{rows->Get("plu", n),  rows->Get("naziv", n), rows->Get("tarifa", n), rows->Get("jm", n),
                  rows->Get("kol", n),  rows->Get("cena", n),  rows->Get("fcena", n),  Value()};
    // The column is selected only on request, so it may be read only then; otherwise the field
    // stays an empty Value.
    if (withOrgSifra) l.orgsifra = rows->Get("orgsifra", n);
    lines.push_back(std::move(l));
  }
  sqlgate::PGCLOSE(rows);
  return lines;
}

std::string ReceiptCashier() {
  return didizev::AllTrim(SysUsr().Get("Ime").Text()) + " " + didizev::AllTrim(SysUsr().Get("Prezime").Text());
}

// Returns the payment's data only if the device step left `issued` set, else an empty Value.
// Without a device step the mirror is still synchronised.
Value RunReceipt(gui::Window* oParent, const std::string& dokId, didizev::TType& oPay, const ReceiptHooks& hooks) {
  gui::Window* focused = hooks.keepsFocus ? gui::SetAppFocus() : nullptr;
  auto prodaja = std::make_unique<TFpProdaja>(nullptr, oParent);
  prodaja->Create();
  CenterOnScreen(*prodaja);
  prodaja->Show();
  if (hooks.keepsFocus) gui::SetAppFocus(prodaja.get());

  SyncMirror(dokId, hooks, prodaja->PBarArt.get(), prodaja->PBarCene.get());

  std::vector<ReceiptLine> lines = ReadReceiptLines(dokId, hooks.withOrgSifra);
  vistel::TProgBar& bar = *prodaja->PBarProd;
  if (!lines.empty()) {
    bar.SetMin(0);
    bar.SetMax(static_cast<long>(lines.size()));
  }
  bool closed = false;
  // The callback hides the window once, however often the step calls it. It refers to locals of
  // this function, so a hook must not keep it beyond its own call.
  ReceiptStep step{bar, [&] {
                     if (!closed) prodaja->Hide();
                     closed = true;
                   }};
  if (hooks.deviceStep) hooks.deviceStep(lines, step);

  // The window is destroyed whether or not the step hid it, and only then does the focus go back
  // to where it was.
  prodaja->Destroy();
  if (hooks.keepsFocus && focused != nullptr) gui::SetAppFocus(focused);
  return step.issued ? oPay.GetData() : Value();
}

}  // namespace brimvel

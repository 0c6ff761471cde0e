#include "brimvel/fiscal/fptest.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/fpprodaja.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/shell/records.h"
#include "didizev/date.h"
#include "didizev/texthelpers.h"
#include "didizev/tquery.h"
#include "sqlgate/statements.h"

namespace brimvel {

namespace {

using didizev::TQuery;

constexpr const char* kCrLf = "\r\n";

std::shared_ptr<TQuery> ReceiptQuery(const std::string& dokId, std::initializer_list<const char*> lines) {
  auto q = TQuery::New();
  for (const char* line : lines) q->Query += std::string(line) + kCrLf;
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("DokId", dokId);
  return q;
}

// The document's articles as the mirror sees them; `last` picks the rows.
std::shared_ptr<TQuery> MirrorQuery(const std::string& dokId, const char* last) {
  return ReceiptQuery(dokId, {"select f.*, s.cena as ncena",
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

// Walks a phase's rows: the bar's range, the bar at each row, then the row's work.
template <class Row>
void WalkPhase(const sqlgate::ResultRef& rows, vistel::TProgBar& bar, Row&& row) {
  if (!rows) return;
  if (rows->exist()) {
    bar.SetMin(0);
    bar.SetMax(rows->rows());
  }
  for (int n = 0; n < rows->rows(); ++n) {
    rows->GoTo(n);
    bar.SetData(n + 1);
    row(*rows);
  }
  sqlgate::PGCLOSE(rows);
}

}  // namespace

std::optional<RunError> TFpTest::Init(const didizev::Value&, const didizev::Value&, const didizev::Value&,
                                      const didizev::Value&, const didizev::Value&) {
  return std::nullopt;
}

std::optional<RunError> TFpTest::Create() {
  SetRx = [](bool) {};
  SetTx = [](bool) {};
  return std::nullopt;
}

void TFpTest::Destroy() {
  SetRx = nullptr;
  SetTx = nullptr;
}

bool TFpTest::Open() { return lConnected = true; }

bool TFpTest::Close() {
  lConnected = false;
  return true;
}

void TFpTest::LedSend(bool on) {
  if (SetTx) SetTx(on);
}

void TFpTest::LedReceive(bool on) {
  if (SetRx) SetRx(on);
}

void TFpTest::Send() {
  LedSend(true);
  clock_.SleepFor(kPause);
  LedSend(false);
}

void TFpTest::Receive() {
  LedReceive(true);
  clock_.SleepFor(kPause);
  LedReceive(false);
}

void TFpTest::Message() {
  Send();
  Receive();
}

bool TFpTest::Done(const std::string& text) {
  Message();
  PlainBox(text);
  return true;
}

FpClock TFpTest::Vreme(const didizev::Date& date, const std::string& time) {
  FpClock clock{date, time};
  if (clock.date.IsEmpty() || clock.time.empty()) {
    const PcNow now = PcClockNow();
    if (clock.date.IsEmpty()) clock.date = now.date;
    if (clock.time.empty()) clock.time = now.time;
  }
  Message();
  return clock;
}

bool TFpTest::Papir(int) {
  Message();
  return true;
}

bool TFpTest::Poruka(const std::optional<std::string>&, const std::optional<std::string>&) {
  Message();
  return true;
}

bool TFpTest::Depozit(const didizev::Decimal& amount) {
  Message();
  const char* what = amount > didizev::Decimal() ? "Sluzbena uplata od " : "Sluzbena isplata od ";
  PlainBox(what + didizev::NTRIM(amount) + " dinara.", "Info");
  return true;
}

bool TFpTest::Izvestaj(gui::Window* oParent, const std::string& kind, const didizev::Date& dFrom,
                       const didizev::Date& dTo) {
  Message();
  if (kind == "D") {
    PlainBox("Dnevni izvestaj.");
    // The simulated device holds no articles: the answer changes nothing.
    ALERTBOX(oParent, "Paznja", "Obrisati artikle iz FP-a ?", {"Ne", "Da"}, 12);
  } else if (kind == "P") {
    PlainBox("Presek stanja.");
  } else if (kind == "R") {
    PlainBox("Periodicni izvestaj od " + didizev::DToC(dFrom) + " do " + didizev::DToC(dTo));
  } else if (kind == "A") {
    PlainBox("Izvestaj artikala.");
  }
  return true;
}

bool TFpTest::Letnje() { return Done("Setovano letnje vreme."); }

bool TFpTest::Zimsko() { return Done("Setovano zimsko vreme."); }

bool TFpTest::Fioka() { return Done("Fioka otvorena."); }

bool TFpTest::Status() { return Done("Prikaz statusnih registara."); }

bool TFpTest::ArtikalTest() {
  Message();
  return true;
}

void TFpTest::ArtikleCitaj(TFpArtikli*) {}

bool TFpTest::ArtikleBrisi() {
  Message();
  sqlgate::PGEXEC(nullptr, "delete from fp_artikli;");
  return true;
}

didizev::Value TFpTest::Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) {
  TFpProdaja prodaja(nullptr, oParent);
  prodaja.Create();
  CenterOnScreen(prodaja);
  prodaja.Show();

  // Articles of the document not yet in the mirror get a row without PLU.
  sqlgate::PGEXEC(nullptr, ReceiptQuery(cDokId, {"insert into fp_artikli (naziv,sifra,jm,tarifa)",
                                                 "select a.naziv, a.sifra, a.jm, t.fp_tarifa",
                                                 "from (select *",
                                                 "from artikli",
                                                 "where sifra in (select sifra from kasa_stav where "
                                                 "kid=$KLIJENT and dokid=$DOKID)",
                                                 "and naziv not in (select naziv from fp_artikli) ) a",
                                                 "left outer join tarife t on t.sifra=a.tarifa;"}));
  // Number the articles without PLU, then carry changed prices.
  WalkPhase(sqlgate::PGUSE(nullptr, MirrorQuery(cDokId, "where f.plu is null;")), *prodaja.PBarArt,
            [this](sqlgate::TResult& row) {
              const didizev::Decimal plu =
                  sqlgate::PGGET(nullptr, "select max(plu) from fp_artikli where plu is not null;").Number() + 1;
              auto q = TQuery::New();
              q->Query = "update fp_artikli set plu=$PLU, cena=$CENA where oid=$ROW;";
              q->Set("Plu", plu);
              q->Set("Cena", row.Get("ncena"));
              q->Set("Row", row.Get("oid"));
              sqlgate::PGEXEC(nullptr, q);
              Message();
            });
  WalkPhase(sqlgate::PGUSE(nullptr, MirrorQuery(cDokId, "where f.plu is not null and f.cena<>s.cena;")),
            *prodaja.PBarCene, [this](sqlgate::TResult& row) {
              auto q = TQuery::New();
              q->Query = "update fp_artikli set cena=$CENA where oid=$ROW;";
              q->Set("Cena", row.Get("ncena"));
              q->Set("Row", row.Get("oid"));
              sqlgate::PGEXEC(nullptr, q);
              Message();
            });
  // The receipt lines: the simulated device only takes its time per line.
  WalkPhase(sqlgate::PGUSE(nullptr, ReceiptQuery(cDokId, {"select f.plu, f.naziv, f.tarifa, f.jm, s.kol, f.cena",
                                                          "from (select * from kasa_stav where kid=$KLIJENT and "
                                                          "dokid=$DOKID) s",
                                                          "left outer join artikli a    on a.sifra=s.sifra",
                                                          "left outer join fp_artikli f on f.naziv=a.naziv",
                                                          "order by s.dokstav;"})),
            *prodaja.PBarProd, [this](sqlgate::TResult&) { Message(); });
  prodaja.Destroy();
  return oPay.GetData();
}

FpOpenReceipt TFpTest::RacunInfo() {
  Message();
  return {false, didizev::Decimal()};
}

bool TFpTest::RacunPlati(const didizev::Decimal&) {
  Message();
  return true;
}

bool TFpTest::Tekst(const std::vector<std::string>& aLines) {
  if (aLines.empty()) return true;
  std::string text;
  for (const auto& line : aLines) text += line + kCrLf;
  PlainBox(text);
  return true;
}

}  // namespace brimvel

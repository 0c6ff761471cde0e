/*
 * Turns sales documents, article lists and report requests into text files that another program on
 * the same machine picks up, and reads that program's answers back. The free functions build or
 * parse text without touching files; the driver methods put that text into the exchange folder and
 * wait for the reply. Control runs through Request, which hands over a command and waits for its
 * answer; XML data goes ahead through ReqSend, so the command that uses it must follow. Init must
 * set the folder and port, and Create the name length, before a receipt is sent. The exchange
 * folder, the lamp hooks and lConnected are the state the methods share.
 */
#include "brimvel/fiscal/fpcomtrade.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/exchange.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/fpprodaja.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/shell/records.h"
#include "didizev/codepage.h"
#include "didizev/date.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "didizev/thash.h"
#include "sqlgate/statements.h"

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <system_error>

namespace brimvel {

namespace {

namespace fs = std::filesystem;
using didizev::Decimal;

constexpr const char* kCrLf = "\r\n";
constexpr const char* kDeclaration = "<?xml version=\"1.0\" standalone=\"no\"?>";
// ReqSend writes here when its caller names the file "CMD"; the XML files keep the names they are
// given.
constexpr const char* kCommandFile = "MainIn.Dat";
// ReqSend deletes this file and ReqAnswer waits for it, so both must use the same name.
constexpr const char* kAnswerFile = "MainOut.Dat";

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty: it would match at every position and the loop
// would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Strips blanks only; tabs and line ends stay. Text made of blanks alone returns early, because
// the positions used below would otherwise be npos.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The frame every request file shares: declaration, document type, the
// element lines between the opening and the closing tag.
std::string XmlFrame(const std::string& root, const std::string& elements) {
  return std::string(kDeclaration) + kCrLf + "<!DOCTYPE " + root + " SYSTEM \"" + root + ".dtd\">" + kCrLf + "<" +
         root + ">" + kCrLf + elements + kCrLf + "</" + root + ">" + kCrLf;
}

// All five parameters are strings, so a swapped pair still compiles: keep the order name, price,
// VAT, unit, PLU. The first four are quoted and escaped, while the PLU goes between the tags as it
// is and must therefore be plain digits. Dep is fixed at "0".
std::string PluLine(const std::string& naziv, const std::string& price, const std::string& vat,
                    const std::string& mes, const std::string& plu) {
  return "<Plu Des=" + ComTradeQuoted(naziv) + " Price=" + ComTradeQuoted(price) + " Vat=" + ComTradeQuoted(vat) +
         " Dep=" + ComTradeQuoted("0") + " Mes=" + ComTradeQuoted(mes) + ">" + plu + "</Plu>";
}

// The code page of the encoding an XML declaration names (any letter case):
// 65001 without a declaration or an encoding (XML's default, UTF-8), nothing
// for an encoding the program does not read.
std::optional<int> DeclaredCodePage(const std::string& text) {
  static const std::regex declaration(R"(^\s*<\?xml[^?>]*?\sencoding\s*=\s*["']([^"']*)["'])");
  const std::size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a byte-order mark
  const std::size_t end = text.find("?>", start);
  // Only the text before the first "?>" is searched, so an "encoding=" further down in the list
  // cannot match. Without a "?>" the head is empty and the text counts as UTF-8.
  const std::string head = end == std::string::npos ? std::string() : text.substr(start, end - start);
  std::smatch m;
  if (!std::regex_search(head, m, declaration)) return didizev::kCodePageUtf8;
  const std::string name = didizev::Lower(m[1].str());
  static const std::map<std::string, int> pages = {
      {"utf-8", didizev::kCodePageUtf8}, {"utf8", didizev::kCodePageUtf8}, {"windows-1250", 1250},
      {"cp1250", 1250},   {"x-cp1250", 1250},   {"windows-1251", 1251},  {"cp1251", 1251},
      {"ibm852", 852},    {"cp852", 852},
  };
  const auto it = pages.find(name);
  // An encoding that is named but not listed gives nothing instead of UTF-8, so that
  // ComTradeReadArticles gives up on the list and does not decode its names by the wrong page.
  if (it == pages.end()) return std::nullopt;
  return it->second;
}

// 5 March 2024 comes from DToS as "20240305" and leaves as "050324". A string of any other length
// than eight gives "000000", which keeps substr within its range.
std::string DdMmYy(const didizev::Date& d) {
  const std::string s = didizev::DToS(d);  // YYYYMMDD
  return s.size() == 8 ? s.substr(6, 2) + s.substr(4, 2) + s.substr(2, 2) : std::string("000000");
}

}  // namespace

// Port 2 at 57600 gives "0_2_4". An unlisted speed is not refused but sent with the code of 9600.
std::string ComTradeOpenCommand(long port, long baud) {
  const char* code = baud == 19200 ? "2" : baud == 38400 ? "3" : baud == 57600 ? "4" : "1";
  return "0_" + std::to_string(port) + "_" + code;
}

// 1 to 31 March 2024 gives "d_010324_310324". The order of the two dates is not looked at here;
// the error table has code -42 for a start after the end.
std::string ComTradePeriodCommand(const didizev::Date& from, const didizev::Date& to) {
  return "d_" + DdMmYy(from) + "_" + DdMmYy(to);
}

// The first character is tested without trimming, so "0" and "0 " both succeed while an empty
// answer fails. No other code listed in ComTradeErrorText begins with 0, so none of those errors
// can pass as success.
bool ComTradeAnswerOk(std::string_view answer) { return !answer.empty() && answer.front() == '0'; }

// Codes are compared whole, so "1" is not mistaken for "112" and the order of the table does not
// matter. A code that is not listed is shown in brackets after a general text, so the cashier can
// still report it.
std::string ComTradeErrorText(std::string_view answer) {
  static const std::vector<std::pair<std::string, std::string>> kTexts = {
      {"112", "Greska na stampacu ( podignuta glava stampaca, nedostaje papir itd )"},
      {"110", "Za izvrsenje operacije mora se uraditi dnevni izvestaj"},
      {"109", "Greska pri brisanju"},
      {"108", "Dostignut maks broj programiranih artikala"},
      {"106", "Nepravilan format kolicine"},
      {"105", "Nepravilno formirana jedinica mere"},
      {"104", "Nepravilno formirano odeljenje"},
      {"103", "Nepravilno formirana poreska stopa"},
      {"102", "Nepravilno formirana cena"},
      {"101", "Nepravilno formiran naziv artikla"},
      {"100", "Nepravilan BarCode"},
      {"47", "Nedefinisana poreska stopa"},
      {"8",
       "Nepravilno uneta vrednost ( nepravline vrednosti kolicine, cene, datuma ) Ova greska se nece desiti ako se "
       "radi samo sa programom jer on kontrolise ove vrednosti. Ali ako manualno definisete cenu npr na nula u kasi "
       ", a ne izvrsite naredbu 1 pre 2 tada se ova greska desava. Ova greska se javalja i ako je vrednost "
       "cena*kolicina veoma mala npr. 0.001*0.001 tako da uredjaj pri zaokruzivanju smatra ovo nula vrednoscu. Kod "
       "setovanja datuma ako postavite 31.02.2004 javalja se ova greska"},
      {"3", "Vrednost kolicina * cena je prevelika za racun"},
      {"2",
       "Nije definisan artikal ( za ovu gresku ne postoji zvucna signalizacija vec samo izvrsavanje stampanja "
       "racuna stane do trenutka tog artikla tako da je na vama da procitate ovu gresku i obavestite korisnika o "
       "njoj. Ako se radi pravilno ova greska je ne moguca."},
      {"1", "Nemogucnost izvrsenja operacije"},
      {"0", "OK"},
      {"-1", "Nema konekcije"},
      {"-2", "Ne inicijalizovan port"},
      {"-3", "Nepostoji port"},
      {"-4", "Zauzet port"},
      {"-5", "Nemogucnost komunikacije sa portom"},
      {"-6", "Nepodrzavanje rada javax.comm paketa"},
      {"-21", "Greska u uredjaju"},
      {"-22", "Postoji zapocet racun operacija odbijena"},
      {"-23", "Nemoze se stornirati racun mora se ponistiti"},
      {"-25", "Nepravilno formirani podaci"},
      {"-26", "Nepostoji file ( izbrisan ) ostecen"},
      {"-27", "Nepravilan format xml file"},
      {"-28", "Nepostoji definicija artikla"},
      {"-29", "Nepravilno formiran racun"},
      {"-30", "Prevelik broj artikala za jedan racun"},
      {"-31", "Prevelik broj stavki placanja za jedan racun"},
      {"-33", "Nepravilan format vrste placanja"},
      {"-34", "Nepravilan format vrednosti placanja"},
      {"-35", "Nevalidna vrednost com porta"},
      {"-37", "U kasi nema racuna"},
      {"-38", "Nepravilno setovana brzina prenosa"},
      {"-41", "Nepravilno unet datum za komandu 'd' npr. 12ee04"},
      {"-42", "Pocetni datum je veci od krajnjeg"},
  };
  const std::string code = Trimmed(answer);
  for (const auto& [key, text] : kTexts)
    if (key == code) return text;
  return "Nepoznata greska (" + code + ")";
}

// The letters are matched as whole UTF-8 sequences, so the text must come in as UTF-8. "Đ" turns
// into two letters, so a name can grow here; any cut to a fixed length has to come afterwards.
std::string ComTradeFormatTxt(std::string_view text) {
  static const std::vector<std::pair<std::string, std::string>> kMap = {
      {"\"", " "}, {"&", " "},  {"'", " "},  {"<", " "},  {">", " "},  {"Č", "C"},  {"č", "c"}, {"Ć", "C"},
      {"ć", "c"},  {"Š", "S"},  {"š", "s"},  {"Đ", "DJ"}, {"đ", "dj"}, {"Ž", "Z"},  {"ž", "z"},
  };
  std::string result(text);
  for (const auto& [from, to] : kMap) ReplaceAll(result, from, to);
  return result;
}

// One CR LF goes per closing tag. An article file ends in "</Plu>", two CR LF and "</Artikli>",
// since both the last line and the frame add one; after this call one of them is left.
std::string ComTradeJoinClosingTags(std::string_view text) {
  std::string result(text);
  ReplaceAll(result, "\r\n</", "</");
  return result;
}

std::string ComTradeQuoted(std::string_view value) { return "\"" + XmlEscaped(value) + "\""; }

// Splits a quantity so that each text fits five characters. Str gives ten characters with three
// decimals: 12.345 becomes "    12.345", its last five are "2.345", and the missing 10 goes out
// first, giving {"10", "2.345"}. A quantity that fits gives a single text.
std::vector<std::string> ComTradeQuantities(const Decimal& kol) {
  std::string text = didizev::Str(kol, 10, 3);
  const auto endsWith = [&text](std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  // Trailing zeros go first, to leave room for whole digits: "     5.000" is cut to "     5" and "
  // 1.500" to "     1.5". The tests must run from the longest tail to the shortest, because ".000"
  // also ends in "00" and "0".
  if (endsWith(".000")) text = text.substr(0, 6);
  else if (endsWith("00")) text = text.substr(0, 8);
  else if (endsWith("0")) text = text.substr(0, 9);
  text = Trimmed(text.size() > 5 ? text.substr(text.size() - 5) : text);
  std::vector<std::string> kols;
  const Decimal fitted = didizev::Val(text);
  // What the last five characters lost is the difference to the full quantity: for 123.25 they
  // read 23.25, so 100 is pushed before it. The texts must add up to the quantity sold.
  if (fitted < kol) kols.push_back(Trimmed(didizev::Str(kol - fitted, 5)));
  kols.push_back(text);
  return kols;
}

// Describes one article, PLU 999999 at price 0.00, with VAT code "3" for a VAT payer and "0"
// otherwise. ArtikalTest sends it with the same commands that a receipt uses for its articles.
std::string ComTradeTestArticleFile(bool vatPayer) {
  const std::string naziv = didizev::SPACEREMOVE("**** TEST ARTIKAL ****", 28);
  return XmlFrame("Artikli", PluLine(naziv, "0.00", vatPayer ? "3" : "0", "0", "999999"));
}

std::string ComTradeArticleFile(const std::vector<ReceiptLine>& lines, int maxLength) {
  std::string elements;
  for (const auto& line : lines) {
    // A mirrorCena that is set takes precedence over cena; a nil one means the line's own price
    // counts.
    const didizev::Value& price = line.mirrorCena.IsNil() ? line.cena : line.mirrorCena;
    // The unit goes out as a flag: "0" for KOM in any letter case, "1" for every other unit.
    const std::string mes = didizev::Upper(line.jm.Text()) == "KOM" ? "0" : "1";
    // Padded or cut, blanks inside kept.
    std::string naziv = ComTradeFormatTxt(line.naziv.Text());
    // Fitted after the letters are converted, as "Đ" has become "DJ" by then. The markup
    // characters are already blanks, so escaping in PluLine does not lengthen the name again.
    naziv = didizev::PadR(naziv, maxLength);
    elements += "\t" + PluLine(naziv, didizev::NTRIM(price.Number().Round(2)), FieldText(line.tarifa),
                               mes, didizev::NTRIM(line.plu.Number())) + kCrLf;
  }
  return XmlFrame("Artikli", elements);
}

// A line names its article by PLU and carries no price, so the article file must have been
// processed first. A quantity of 12.345 writes two elements with the same PLU, "10" and "2.345".
std::string ComTradeReceiptLineFile(const std::vector<ReceiptLine>& lines) {
  std::string elements;
  for (const auto& line : lines)
    for (const auto& kol : ComTradeQuantities(line.kol.Number()))
      elements += "\t<Plu kol=" + ComTradeQuoted(kol) + ">" + didizev::NTRIM(line.plu.Number()) + "</Plu>" + kCrLf;
  return XmlFrame("ArtRacun", elements);
}

// Amounts of zero or less write no element. Cek and Rac share kind "2" but stay separate: 500 in
// got, 200 in cek and 50 in rac give one element of kind 1 and two of kind 2.
std::string ComTradePaymentFile(const Decimal& got, const Decimal& cek, const Decimal& rac, const Decimal& kre) {
  std::string elements;
  const std::pair<const Decimal*, const char*> kinds[] = {{&got, "1"}, {&cek, "2"}, {&rac, "2"}, {&kre, "3"}};
  for (const auto& [amount, kind] : kinds)
    if (*amount > Decimal())
      elements += "\t<Vrsta kol=" + ComTradeQuoted(didizev::NTRIM(*amount)) + ">" + kind + "</Vrsta>" + kCrLf;
  return XmlFrame("Placanja", elements);
}

std::vector<DeviceArticle> ComTradeReadArticles(std::string text) {
  // Applies to each single-quoted 'no' in the text, a standalone='no' in the declaration included.
  ReplaceAll(text, "'no'", "'yes'");
  // Zero bytes become blanks, because the XML parser takes a zero byte for the end of the text.
  for (char& c : text)
    if (c == '\0') c = ' ';
  // The names leave the list as UTF-8, whatever page the program wrote it in.
  const std::optional<int> page = DeclaredCodePage(text);
  if (!page) return {};
  text = *page == didizev::kCodePageUtf8 ? didizev::Utf8Clean(text)
                                         : didizev::WIDETOUTF8(didizev::ToWide(text, *page));
  pugi::xml_document doc;
  // The text is UTF-8 by now although its declaration may still name another page, so the parser
  // is told the encoding outright.
  if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return {};
  pugi::xml_node list;
  // Of several ArtikliRead elements the last one with an element child wins; empty ones are passed
  // over. If none qualifies, list stays a null node, whose children are an empty range, and the
  // result is empty.
  for (const auto& hit : doc.select_nodes("//ArtikliRead"))
    if (hit.node().first_child().type() != pugi::node_null && hit.node().find_child([](pugi::xml_node n) {
          return n.type() == pugi::node_element;
        }))
      list = hit.node();
  std::vector<DeviceArticle> articles;
  for (const auto& child : list.children()) {
    // Text and comments between the articles are nodes too and are skipped. In an article the PLU
    // is the element's text, and the rest comes from its attributes.
    if (child.type() != pugi::node_element) continue;
    articles.push_back({didizev::Val(child.child_value()), child.attribute("Des").value(),
                        didizev::Val(child.attribute("Vat").value()), didizev::Val(child.attribute("Price").value())});
  }
  return articles;
}

// ---- the driver ----

std::optional<RunError> TFpComTrade::Init(const didizev::Value& cFile, const didizev::Value&,
                                          const didizev::Value& nPort, const didizev::Value& nSpeed,
                                          const didizev::Value&) {
  // Nil settings fall back to port 1 and 9600 baud, and a nil or blank folder to "/FisCtt". The
  // host and Cyrillic values are not used by this driver. The lamp hooks are reset to empty
  // actions, so a caller must set its own after Init.
  nCom_ = nPort.IsNil() ? 1 : nPort.Number().ToInt64();
  nBaud_ = nSpeed.IsNil() ? 9600 : nSpeed.Number().ToInt64();
  const std::string folder = cFile.IsNil() ? std::string() : didizev::AllTrim(cFile.Text());
  cPath_ = folder.empty() ? "/FisCtt" : folder;
  nWait_ = std::chrono::milliseconds(500);
  SetRx = [](bool) {};
  SetTx = [](bool) {};
  lConnected = false;
  return std::nullopt;
}

// SendReceipt reads MaxLength back from SysApp to fit the article names, so Create must run before
// the first receipt. Both values are shared with the rest of the program and outlive this object.
std::optional<RunError> TFpComTrade::Create() {
  SysApp().Set("MaxKusurCek", 0);
  SysApp().Set("MaxLength", 28);
  return MakeWorkFolder("TFpComTrade");
}

// Init must run again before the object is reused: with cPath_ empty, the exchange file names
// would be relative to the current directory.
void TFpComTrade::Destroy() {
  SetRx = nullptr;
  SetTx = nullptr;
  lConnected = false;
  cPath_.clear();
}

// The hook is tested because Destroy leaves it empty, and calling an empty std::function throws.
void TFpComTrade::LedSend(bool on) {
  if (SetTx) SetTx(on);
}

void TFpComTrade::LedReceive(bool on) {
  if (SetRx) SetRx(on);
}

// Returns whether the file was handed over and does not wait for a reply; ReqAnswer does that.
bool TFpComTrade::ReqSend(const std::string& cName, const std::string& cData) {
  LedSend(true);
  const std::string name = didizev::Upper(cName) == "CMD" ? kCommandFile : cName;
  std::error_code ec;
  // The old answer must go before the hand-over: deleting it afterwards could remove the reply to
  // this very request. A missing file is no error, and ec keeps other trouble from throwing.
  fs::remove(fs::path(cPath_) / kAnswerFile, ec);
  const bool done = HandOver(name, ComTradeJoinClosingTags(cData), cPath_);
  LedSend(false);
  return done;
}

// Tells two failures apart: no answer within 120 looks half a second apart, 60 seconds in all, and
// an answer that carries an error code. Each shows its own box, after the lamp is off.
bool TFpComTrade::ReqAnswer() {
  LedReceive(true);
  const std::optional<std::string> answer =
      AwaitFile(clock_, (fs::path(cPath_) / kAnswerFile).string(), kAnswerLooks, nWait_, EmptyAnswer::Settled);
  const bool ok = answer && ComTradeAnswerOk(*answer);
  LedReceive(false);
  if (!answer) PlainBox(kNoAnswerText, "Greska");
  else if (!ok) ErrDisplay(*answer);
  return ok;
}

// Shows the reason for a failure itself, so a caller adds a box only to say which larger step
// failed. It handles one command at a time, as all commands share one command file and one answer
// file.
bool TFpComTrade::Request(const std::string& command) {
  if (!ReqSend("CMD", command)) {
    PlainBox(kNotHandedText, "Greska");
    return false;
  }
  return ReqAnswer();
}

void TFpComTrade::ErrDisplay(const std::string& answer) { PlainBox(ComTradeErrorText(answer), "Greska"); }

// The port command goes out once; later calls return at once while lConnected is true. After a
// failure the flag stays false, so the next call tries again.
bool TFpComTrade::Open() {
  if (!lConnected) lConnected = Request(ComTradeOpenCommand(nCom_, nBaud_));
  return lConnected;
}

// Nothing is sent. Clearing the flag makes the next Open send the port command again.
bool TFpComTrade::Close() {
  lConnected = false;
  return true;
}

FpClock TFpComTrade::Vreme(const didizev::Date& date, const std::string& time) { return PcVreme(date, time); }

// This and the three short operations down to Status send nothing and report success, so a true
// result does not show that the device was reached.
bool TFpComTrade::Papir(int) { return true; }
bool TFpComTrade::Poruka(const std::optional<std::string>&, const std::optional<std::string>&) { return true; }
bool TFpComTrade::Fioka() { return true; }
bool TFpComTrade::Status() { return true; }

bool TFpComTrade::Depozit(const Decimal&) {
  PlainBox("Nije podrzano od strane Fp-a.", "Paznja");
  return true;
}

bool TFpComTrade::Izvestaj(gui::Window*, const std::string& kind, const didizev::Date& dFrom,
                           const didizev::Date& dTo) {
  // "p" goes out only after "3" was answered with success. The dates matter for kind "R" alone,
  // and kind "A" or an unknown kind returns false without a request.
  if (kind == "D") return Request("3") && Request("p");
  if (kind == "P") return Request("4");
  if (kind == "R") return Request(ComTradePeriodCommand(dFrom, dTo));
  if (kind == "A") PlainBox("Izvodjenje 'Izvestaja pordatih artikala' nije podrzano.", "Paznja");
  return false;
}

// Sends nothing, and neither does Zimsko; both inform the cashier and return true so that the
// caller goes on.
bool TFpComTrade::Letnje() {
  PlainBox("Postavka 'Letnje vreme +1h' se vrsi automatski.", "Paznja");
  return true;
}

bool TFpComTrade::Zimsko() {
  PlainBox("Postavka 'Zimsko vreme -1h' se vrsi automatski.", "Paznja");
  return true;
}

// The file must be in the folder before "1" is sent, and "8" follows only if "1" succeeded, as in
// SendReceipt. Request shows its own boxes, but a failed ReqSend shows none, hence the box here.
bool TFpComTrade::ArtikalTest() {
  if (!ReqSend("Artikli.Xml", ComTradeTestArticleFile(SysPos().Get("Kli_Obveznik").Logical()))) {
    PlainBox(kNotHandedText, "Greska");
    return false;
  }
  return Request("1") && Request("8");
}

void TFpComTrade::ArtikleCitaj(TFpArtikli* oForm) {
  // The table is emptied before the request, so a failed read leaves an empty list and not the
  // rows of an earlier one.
  if (oForm && oForm->Hs) oForm->Hs->Zap();
  if (!Request("r")) return;
  const auto text = ReadExchangeFile((fs::path(cPath_) / "ArtikliRead.Xml").string());
  if (!text || !oForm || !oForm->Hs) return;
  auto articles = ComTradeReadArticles(*text);
  // The list gives the device's VAT code; the dialog shows the tax group.
  const bool vatPayer = SysPos().Get("Kli_Obveznik").Logical();
  // For a VAT payer the group is the device's code less 2, so code 3 shows as group 1; otherwise
  // each article gets group 4, whatever the list says.
  for (auto& a : articles) a.tarifa = vatPayer ? a.tarifa - 2 : Decimal(4);
  // The bar shows while the device's list is walked, when it holds any.
  FillArticleList(oForm, articles, !articles.empty());
}

// The device comes first: if it does not confirm "7", the rows of fp_artikli stay, so the table is
// not emptied while the device keeps its articles.
bool TFpComTrade::ArtikleBrisi() {
  if (!Request("7")) return false;
  sqlgate::PGEXEC(nullptr, "delete from fp_artikli;");
  return true;
}

// Each step depends on the one before it: articles are sent, "1" and "8" are answered, then lines
// and payments are laid down and "2" is sent. A failure stops the chain at that point.
bool TFpComTrade::SendReceipt(const std::vector<ReceiptLine>& lines, const didizev::TType& oPay, vistel::TProgBar* bar) {
  for (std::size_t n = 1; bar && n <= lines.size(); ++n) bar->SetData(static_cast<long>(n));
  const int maxLength = static_cast<int>(SysApp().Get("MaxLength").Number().ToInt64());
  if (!ReqSend("Artikli.Xml", ComTradeArticleFile(lines, maxLength)) || !Request("1")) {
    // This box names the step that failed; if "1" itself failed, Request has already shown the
    // cause.
    PlainBox("Neuspelo slanje artikala.", "Paznja");
    return false;
  }
  if (!Request("8")) {
    PlainBox("Neuspeli upis artikala.", "Paznja");
    return false;
  }
  if (bar && !lines.empty()) {
    // The second pass sets its own range from 0 to the number of lines; the pass at the top runs
    // in the range the caller gave the bar.
    bar->SetMin(0);
    bar->SetMax(static_cast<long>(lines.size()));
  }
  for (std::size_t n = 1; bar && n <= lines.size(); ++n) bar->SetData(static_cast<long>(n));
  const auto amount = [&oPay](const char* name) { return oPay.Get(name).Number(); };
  // Both files must be in the folder before "2", so the command is not sent if either hand-over
  // fails. False after "2" also covers a wait that ran out, not just a refusal.
  const bool handed = ReqSend("ArtRacun.Xml", ComTradeReceiptLineFile(lines)) &&
                      ReqSend("Placanja.Xml", ComTradePaymentFile(amount("Got"), amount("Cek"), amount("Rac"),
                                                                  amount("Kre")));
  if (!handed || !Request("2")) {
    PlainBox("Neuspelo izdavanje racuna.", "Paznja");
    return false;
  }
  return true;
}

didizev::Value TFpComTrade::Racun(gui::Window* oParent, const std::string& cDokId, didizev::TType& oPay) {
  ReceiptHooks hooks;
  hooks.keepsFocus = true;
  hooks.distinctNumbering = true;
  // RunReceipt prepares the lines and calls back here for the device's part; step.issued tells it
  // the outcome. The payment is held by reference, so SendReceipt reads the amounts as they stand
  // when the step runs, and the hook must not outlive this call.
  hooks.deviceStep = [this, &oPay](const std::vector<ReceiptLine>& lines, ReceiptStep& step) {
    step.issued = SendReceipt(lines, oPay, &step.bar);
  };
  return RunReceipt(oParent, cDokId, oPay, hooks);
}

// Answers without asking the device: no receipt is open and nothing is due.
FpOpenReceipt TFpComTrade::RacunInfo() { return {false, Decimal()}; }

// The payments travel in Placanja.Xml before "2", so there is nothing left to pay separately.
bool TFpComTrade::RacunPlati(const Decimal&) { return true; }

}  // namespace brimvel

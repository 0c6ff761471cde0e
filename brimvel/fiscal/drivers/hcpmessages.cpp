#include "brimvel/fiscal/drivers/hcpmessages.h"

#include "brimvel/fiscal/devicetext.h"
#include "brimvel/fiscal/exchange.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "platform/net/tcp.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <pugixml.hpp>

#include <cerrno>
#include <map>

#include <netdb.h>

namespace brimvel::hcp {
namespace {

constexpr const char* kCrLf = "\r\n";

bool XmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The reply inside an element of ours, the XML declaration (and a
// byte-order mark) still in front of it: the service sends several top-level
// elements, which no XML document holds.
QByteArray Wrapped(std::string_view reply) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  std::size_t head = reply.starts_with(kBom) ? kBom.size() : 0;
  const std::string_view rest = reply.substr(head);
  if (rest.size() > 5 && rest.starts_with("<?xml") && XmlSpace(rest[5]))
    if (const std::size_t end = rest.find("?>"); end != std::string_view::npos) head += end + 2;
  QByteArray wrapped(reply.data(), static_cast<qsizetype>(head));
  wrapped += "<reply>";
  wrapped.append(reply.data() + head, static_cast<qsizetype>(reply.size() - head));
  return wrapped + "</reply>";
}

// Whether a conforming XML reader takes the reply whole: the XML declaration
// at most, then elements with nothing but white space, comments and
// processing instructions around them. A document type is refused: what it
// declares (entities, default values) the reader below would not apply.
bool WellFormed(std::string_view reply) {
  QXmlStreamReader xml(Wrapped(reply));
  xml.setNamespaceProcessing(false);  // XML 1.0 itself; the reader below knows no namespaces
  int depth = 0;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement: ++depth; break;
      case QXmlStreamReader::EndElement: --depth; break;
      case QXmlStreamReader::Characters:
        // Between the reply's elements: white space as it stands, never
        // text, a reference or a CDATA section.
        if (depth == 1 && (!xml.isWhitespace() || xml.isCDATA())) return false;
        break;
      case QXmlStreamReader::DTD: return false;
      default: break;
    }
  }
  return !xml.hasError();
}

// The reply parsed as a fragment: the document's children are the reply's
// top-level elements. A reply that is not well-formed gives no elements.
pugi::xml_document Parse(std::string_view reply) {
  pugi::xml_document doc;
  if (!WellFormed(reply) || !doc.load_buffer(reply.data(), reply.size(), pugi::parse_default | pugi::parse_fragment))
    doc.reset();
  return doc;
}

// Whether a value or a text of any element holds `word` (comments and
// processing instructions are no part of the reply's data).
bool ElementsHold(pugi::xml_node root, std::string_view word) {
  struct Finder : pugi::xml_tree_walker {
    std::string_view word;
    bool found = false;
    bool for_each(pugi::xml_node& node) override {
      const auto holds = [&](const char* text) { return std::string_view(text).find(word) != std::string_view::npos; };
      if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) found = holds(node.value());
      for (pugi::xml_attribute a = node.first_attribute(); a && !found; a = a.next_attribute())
        found = holds(a.value());
      return !found;
    }
  } finder;
  finder.word = word;
  root.traverse(finder);
  return finder.found;
}

Row RowOf(const pugi::xml_node& node, const std::vector<std::string>& attributes) {
  Row row;
  for (const auto& name : attributes) row.push_back(node.attribute(name.c_str()).value());
  return row;
}

template <typename PerElement>
void ForEachTag(std::string_view reply, std::string_view tag, PerElement&& each) {
  const pugi::xml_document doc = Parse(reply);
  for (const pugi::xml_node& node : doc.children()) {
    if (node.type() == pugi::node_element && tag == node.name()) each(node);
  }
}

}  // namespace

std::string DataElement(const Attributes& attributes) {
  std::string line = "<DATA";
  for (const auto& [name, value] : attributes)
    line += " " + name + "='" + XmlEscaped(didizev::AllTrim(OneLineText(value))) + "'";
  return line + "/>";
}

std::string Request(const std::string& root, const std::vector<std::string>& dataLines, bool receiptForm) {
  std::string text = std::string(kDeclaration) + kCrLf + "<" + root + ">" + kCrLf;
  for (const auto& line : dataLines) text += (receiptForm ? "\t" : "") + line + kCrLf;
  return text + "</" + root + ">" + (receiptForm ? "" : kCrLf);
}

std::string Command(const Attributes& attributes) { return Request("KOMANDE", {DataElement(attributes)}); }

std::string Hundredths(const didizev::Decimal& amount) {
  return (amount * didizev::Decimal(100)).Int().WithDecimals(0).ToString();
}

std::string Fixed(const didizev::Decimal& n, int decimals) { return n.Round(decimals).ToString(); }

std::string FixedField(const didizev::Value& v, int decimals) {
  if (v.IsNumber()) return Fixed(v.Number(), decimals);
  if (v.IsText() && !didizev::EmptyText(v.Text())) return Fixed(didizev::Val(v.Text()), decimals);
  return {};
}

std::string DdMmYy(const didizev::Date& d) {
  if (d.IsEmpty()) return {};
  const auto two = [](int n) { return didizev::PadL(std::to_string(n % 100), 2, U'0'); };
  return two(d.Day()) + two(d.Month()) + two(d.Year());
}

std::vector<Row> TagRows(std::string_view reply, std::string_view tag, const std::vector<std::string>& attributes) {
  std::vector<Row> rows;
  ForEachTag(reply, tag, [&](const pugi::xml_node& node) { rows.push_back(RowOf(node, attributes)); });
  return rows;
}

std::vector<Row> ChildRows(std::string_view reply, std::string_view tag, const std::vector<std::string>& attributes) {
  std::vector<Row> rows;
  ForEachTag(reply, tag, [&](const pugi::xml_node& node) {
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() == pugi::node_element) rows.push_back(RowOf(child, attributes));
    }
  });
  return rows;
}

std::optional<didizev::Decimal> RunningTotal(std::string_view reply) {
  constexpr std::size_t kMaxDigits = 15;  // far beyond any receipt, well inside the decimal's range
  const std::vector<Row> rows = TagRows(reply, "STANJE_RACUNA", {"MEDJUZBIR"});
  if (rows.size() != 1) return std::nullopt;
  const std::string& digits = rows.front().front();
  if (digits.empty() || digits.size() > kMaxDigits ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return *didizev::Decimal::Parse(digits) / didizev::Decimal(100);
}

bool NoReceiptStarted(std::string_view reply) {
  return ElementsHold(Parse(reply), "ERROR_FISCAL_BILL_NOT_STARTED");
}

ReplyStatus JudgeReply(std::string_view reply) {
  const std::vector<Row> status = ChildRows(reply, "ROOT", {"NUMBER"});
  if (status.empty()) return {false, 0};
  const std::string& number = status.front().front();
  if (number == "0" || number == "38") return {true, 0};
  return {false, static_cast<long>(didizev::Val(number).ToInt64())};
}

const std::vector<ErrorRow>& DriverErrors() {
  static const std::vector<ErrorRow> rows = {
      {11, "Port već otvoren"},        {12, "Port se ne može kreirati"}, {13, "Port se ne može konfigurisati"},
      {14, "Port se ne može otvoriti"}, {21, "Port nije otvoren"},        {22, "Port se ne može zatvoriti"},
      {30, "Socket greška"},            {40, "FP greška"},
  };
  return rows;
}

const std::vector<ErrorRow>& ServiceErrors() {
  static const std::vector<ErrorRow> rows = {
      {1, "Nepoznata greška"},
      {10, "Artikal sa zadatim kodom i barkodom već postoji."},
      {11, "Zadati kod artikla nije validan."},
      {12, "Zadata cena artikla nije validna."},
      {13, "Zadato odeljenje nije validno."},
      {14, "Zadata poreska stopa nije validna."},
      {15, "Zadata jedinica mere nije validna."},
      {16, "Kod ili barkod artikla nije validan."},
      {17, "Barkod artikla nije validan."},
      {18, "Nepostojeći artikal."},
      {19, "Baza artikala je puna."},
      {21, "Neadekvatna vrednost."},
      {22, "Nedefinisana vrednost."},
      {23, "Vrednost je ista."},
      {24, "Vrednost je obrisana."},
      {25, "Test je uspešan."},
      {26, "Vrednost je predhodno već definisana."},
      {27, "Šifra postoji."},
      {28, "Vrednost se ne može promeniti."},
      {31, "Započet fiskalni račun."},
      {32, "Započet fiskalni dan."},
      {33, "Neadekvatna količina."},
      {34, "Mora se zatvoriti fiskalni račun."},
      {35, "Poreska stopa nije definisana."},
      {36, "Cena je premala."},
      {37, "Cena je prevelika."},
      {38, "Nije započet račun."},
      {39, "Mora se uraditi dnevni izveštaj."},
      {42, "Slika je već definisana."},
      {43, "Baza je prazna."},
      {66, "Mali broj preostalih reseta."},
      {67, "Mali broj preostalih promena poreskih stopa."},
      {68, "Mali broj preostalih dnevnih izvestaja."},
      {75, "Jumper nije prisutan."},
      {76, "Vreme se ne može podesiti."},
      {77, "Pogrešno vreme."},
      {78, "Jumper je prisutan."},
      {79, "Šifra već postoji."},
      {80, "Morate se ulogovati."},
      {81, "Nemate obobrenje."},
      {82, "Ne postoji podkomanda."},
      {99, "Storniranje nije završeno."},
      {100, "Kasa je zauzeta."},
      {101, "Dužina komande nije adekvatna."},
      {102, "Nepostojeća komanda."},
      {103, "Komanda se ne može izvršiti."},
      {104, "Poslednji artikal u bazi."},
      {217, "Glava štampača je pregrejana."},
      {218, "Štampač nema više papira."},
      {219, "Podignuta glava štampača."},
      {220, "Greška u memoriji."},
      {221, "Fiskalna memorija je puna."},
      {222, "Greška u fiskalnoj memoriji."},
      {223, "Fiskalna memorija je fiskalizovana."},
      {224, "PIB fiskalne memorije nije validan."},
      {225, "Greška u displeju."},
      {226, "Greška u tastaturi."},
      {227, "Greška u modemu."},
      {228, "Modem nije prisutan."},
      {235, "Mora se izvršiti reset."},
  };
  return rows;
}

const std::vector<ErrorRow>& SocketErrors() {
  static const std::vector<ErrorRow> rows = {
      {10004, "Prekinuta funkcija poziva"},
      {10009, ""},
      {10013, "Zabrana pristupa"},
      {10014, "Loša adresa"},
      {10022, "Pogrešan argument"},
      {10024, "Previše otvorenih fajlova"},
      {10035, "Izvor trenutno van funkcije"},
      {10036, "Operacija se trunutno izvršava"},
      {10037, "Operacija još uvek u izvršavanju"},
      {10038, "Socket operacija na NonSocket-u"},
      {10039, "Potrebna je odredišna adresa"},
      {10040, "Poruka predugačka"},
      {10041, "Pogrešan tip protokola za Socket"},
      {10042, "Loša opcija protokola"},
      {10043, "Protokol nije podržan"},
      {10044, "Socket tip nije podržan"},
      {10045, "Operacija nije podržana"},
      {10046, "Familija protokola nije podržana"},
      {10047, "Adresa familije nije podržana od familije protokola"},
      {10048, "Adresa već u upotrebi"},
      {10049, "Nemogućnost dodele tražene adrese"},
      {10050, "Mreža ugašena"},
      {10051, "Mreža nedostupna"},
      {10052, "Mrežna konekcija prekonuta pri resetu"},
      {10053, "Softver je izazvao prekid veze"},
      {10054, "Konekcija resetovana od noda"},
      {10055, "Nema dovoljno prostora"},
      {10056, "Socket je već konektovan"},
      {10057, "Socket nije konektovan"},
      {10058, "Slanje neuspešno posle gašenja Socket-a"},
      {10059, ""},
      {10060, "Istek vremena konekcije"},
      {10061, "Konekcija odbijena"},
      {10062, ""},
      {10063, "Ime pedugačko"},
      {10064, "Server ugašen"},
      {10065, "Nema rute ka Host-u"},
      {10066, "Nije prazan"},
      {10067, "Previše procesa"},
      {10068, ""},
      {10069, ""},
      {10070, ""},
      {10071, ""},
      {10101, "Proces gašenja u toku"},
      {10091, ""},
      {10092, ""},
      {10093, ""},
      {11001, ""},
      {11002, ""},
      {11003, ""},
      {11004, ""},
  };
  return rows;
}

std::string ErrorText(const std::vector<ErrorRow>& table, long number) {
  for (const ErrorRow& row : table) {
    if (row.number == number) return didizev::AllTrim(row.text);
  }
  return {};
}

std::string ErrorMessage(long driverError, long socketError, long serviceError) {
  const auto line = [](const char* label, long number, const std::vector<ErrorRow>& table) {
    return std::string(label) + ":[" + std::to_string(number) + "] " + ErrorText(table, number);
  };
  return line("Kod", driverError, DriverErrors()) + kCrLf + line("Net", socketError, SocketErrors()) + kCrLf +
         line("Fpp", serviceError, ServiceErrors());
}

long SocketErrorNumber(const net::NetError& error) {
  if (error.code == 0) return 0;
  if (error.resolver) {
    switch (error.code) {
      case EAI_NONAME: return 11001;  // host not found
      case EAI_AGAIN: return 11002;   // try again
#ifdef EAI_NODATA
      case EAI_NODATA: return 11004;  // no address of the family
#endif
      default: return 11003;  // the resolver cannot help
    }
  }
  // The errno values in the socket numbering of the texts.
  static const std::map<int, long> numbers = {
      {EINTR, 10004},           {EBADF, 10009},           {EACCES, 10013},          {EFAULT, 10014},
      {EINVAL, 10022},          {EMFILE, 10024},          {EAGAIN, 10035},          {EINPROGRESS, 10036},
      {EALREADY, 10037},        {ENOTSOCK, 10038},        {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},
      {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},     {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044},
      {EOPNOTSUPP, 10045},      {EPFNOSUPPORT, 10046},    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},
      {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},        {ENETUNREACH, 10051},     {ENETRESET, 10052},
      {ECONNABORTED, 10053},    {ECONNRESET, 10054},      {ENOBUFS, 10055},         {ENOMEM, 10055},
      {EISCONN, 10056},         {ENOTCONN, 10057},        {ESHUTDOWN, 10058},       {EPIPE, 10058},
      {ETOOMANYREFS, 10059},    {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},    {ELOOP, 10062},
      {ENAMETOOLONG, 10063},    {EHOSTDOWN, 10064},       {EHOSTUNREACH, 10065},    {ENOTEMPTY, 10066},
      {EUSERS, 10068},          {EDQUOT, 10069},          {ESTALE, 10070},          {EREMOTE, 10071},
  };
  const auto found = numbers.find(error.code);
  return found != numbers.end() ? found->second : error.code;
}

}  // namespace brimvel::hcp

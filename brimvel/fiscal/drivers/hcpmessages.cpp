#include "brimvel/fiscal/drivers/hcpmessages.h"

#include "brimvel/fiscal/devicetext.h"
#include "brimvel/fiscal/exchange.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "platform/net/tcp.h"

#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <map>

#include <netdb.h>

namespace brimvel::hcp {
namespace {

constexpr const char* kCrLf = "\r\n";

// ---- the reply as read ----
using Element = Reply::Element;

// Just past the first `end` from `from` on; the reply's end when there is none.
std::size_t Past(std::string_view reply, std::size_t from, std::string_view end) {
  const std::size_t found = reply.find(end, from);
  return found == std::string_view::npos ? reply.size() : found + end.size();
}

// Whether the tag from `at` on has no more than kMaxReplyAttributes
// attributes; `at` is left at its end. Each attribute has one equals sign
// outside the quotes of its value, and a tag ends at the first ">" outside
// them. A tag that is not well-formed may count wrong, but the reader
// refuses it before it checks any attribute.
bool FewAttributes(std::string_view reply, std::size_t& at) {
  int attributes = 0;
  char quote = 0;
  for (; at < reply.size(); ++at) {
    const char c = reply[at];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '>') {
      break;
    } else if (c == '=' && ++attributes > kMaxReplyAttributes) {
      return false;
    }
  }
  return true;
}

// Whether the reply's bytes may go to the XML reader: no tag with more than
// kMaxReplyAttributes attributes, and no document type. One pass, which tells
// the markup apart as the reader does: comments, processing instructions
// and CDATA sections are passed over whole, so that nothing in them counts.
// The marks are ASCII bytes, which are the same in UTF-8 and in the ISO-8859
// pages, the only encodings read.
bool MayGoToReader(std::string_view reply) {
  std::size_t at = 0;
  while ((at = reply.find('<', at)) != std::string_view::npos) {
    const std::string_view markup = reply.substr(at);
    if (markup.starts_with("<!--"))
      at = Past(reply, at + 4, "-->");
    else if (markup.starts_with("<![CDATA["))
      at = Past(reply, at + 9, "]]>");
    else if (markup.starts_with("<?"))
      at = Past(reply, at + 2, "?>");
    else if (markup.starts_with("<!"))
      return false;  // a document type
    else if (!FewAttributes(reply, ++at))
      return false;
  }
  return true;
}

bool XmlSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool XmlSpaceByte(char c) { return XmlSpace(QChar(c)); }

// The first byte from `at` on that is no XML white space.
std::size_t PastSpace(std::string_view text, std::size_t at) {
  while (at < text.size() && XmlSpaceByte(text[at])) ++at;
  return at;
}

// Whether the text is written in `letters` alone, and has at least one.
bool Only(std::string_view text, std::string_view letters) {
  return !text.empty() && text.find_first_not_of(letters) == std::string_view::npos;
}

// The value of the declaration's pseudo-attribute `name` when it stands at
// `at` (white space, the name, "=" with white space around it at most, the
// value between quotes of one kind); `at` is then left past it.
std::optional<std::string_view> PseudoAttribute(std::string_view head, std::size_t& at, std::string_view name) {
  const std::size_t from = PastSpace(head, at);
  if (from == at || head.substr(from, name.size()) != name) return std::nullopt;
  std::size_t p = PastSpace(head, from + name.size());
  if (p == head.size() || head[p] != '=') return std::nullopt;
  p = PastSpace(head, p + 1);
  if (p == head.size() || (head[p] != '\'' && head[p] != '"')) return std::nullopt;
  const std::size_t close = head.find(head[p], p + 1);
  if (close == std::string_view::npos) return std::nullopt;
  at = close + 1;
  return head.substr(p + 1, close - p - 1);
}

// The encoding the reply's XML declaration names, in lower case; "" when it
// names none or the reply has no declaration. Nothing for a declaration a
// conforming reader refuses, which Qt's reader takes: XML 1.0 allows the
// version, then the encoding and then the standalone flag, each once, in
// that order, and nothing else (one named twice, out of order or unknown is
// refused). The marks are ASCII, the same bytes in every encoding read.
std::optional<std::string> DeclaredEncoding(std::string_view reply) {
  constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (reply.size() < 6 || !reply.starts_with("<?xml") || !XmlSpaceByte(reply[5])) return std::string();
  const std::size_t end = reply.find("?>");
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view head = reply.substr(5, end - 5);
  std::size_t at = 0;
  const auto version = PseudoAttribute(head, at, "version");
  if (!version || !version->starts_with("1.") || !Only(version->substr(2), "0123456789")) return std::nullopt;
  std::string encoding;
  if (const auto name = PseudoAttribute(head, at, "encoding")) {
    if (name->empty() || kLetters.find(name->front()) == std::string_view::npos ||
        !Only(*name, std::string(kLetters) + "0123456789._-"))
      return std::nullopt;
    encoding = didizev::Lower(*name);
  }
  if (const auto standalone = PseudoAttribute(head, at, "standalone"); standalone && *standalone != "yes" &&
                                                                        *standalone != "no")
    return std::nullopt;
  if (PastSpace(head, at) != head.size()) return std::nullopt;
  return encoding;
}

// Whether the name is that of an ISO-8859 page ("iso-8859-2").
bool Iso8859(std::string_view name) {
  constexpr std::string_view kPrefix = "iso-8859-";
  return name.size() > kPrefix.size() && name.starts_with(kPrefix) &&
         name.find_first_not_of("0123456789", kPrefix.size()) == std::string_view::npos;
}

// The reply's characters as its declaration says they are written: UTF-8
// (also after one byte-order mark) or one of the ISO-8859 pages. Nothing for
// any other encoding (in UTF-7 or UTF-16 the same bytes say something else
// than they seem to), for a declaration a conforming reader refuses, for
// bytes that are not in the encoding, and for a character XML forbids in a
// document (a control byte, U+FFFE, U+FFFF). The decoder keeps no state
// between calls, so a letter cut short at the end is an error
// rather than bytes kept for a next call that never comes, and it skips no
// byte-order mark of its own: a second one stays a character, which no
// reply may start with.
std::optional<QString> Decoded(std::string_view reply, std::string& declared) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  const bool bom = reply.starts_with(kBom);
  if (bom) reply.remove_prefix(kBom.size());
  const std::optional<std::string> name = DeclaredEncoding(reply);
  if (!name) return std::nullopt;
  declared = *name;
  const bool utf8 = declared.empty() || declared == "utf-8";
  if (!utf8 && (bom || !Iso8859(declared))) return std::nullopt;
  constexpr auto kWhole = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
  QStringDecoder decoder =
      utf8 ? QStringDecoder(QStringDecoder::Utf8, kWhole) : QStringDecoder(declared.c_str(), kWhole);
  if (!decoder.isValid()) return std::nullopt;
  QString text = decoder(QByteArrayView(reply.data(), static_cast<qsizetype>(reply.size())));
  if (decoder.hasError()) return std::nullopt;
  for (const QChar c : text)
    if ((c.unicode() < 0x20 && !XmlSpace(c)) || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) return std::nullopt;
  return text;
}

// Whether the text is an XML name (XML 1.0, fifth edition).
bool XmlName(QStringView name) {
  const auto start = [](char32_t c) {
    return c == U':' || c == U'_' || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
  };
  const auto other = [](char32_t c) {
    return c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
           c == 0x203F || c == 0x2040;
  };
  const QList<uint> codes = name.toUcs4();
  if (codes.isEmpty() || !start(codes.front())) return false;
  return std::all_of(codes.begin() + 1, codes.end(), [&](char32_t c) { return start(c) || other(c); });
}

// The reply inside an element of ours, the XML declaration still in front of
// it: the service sends several top-level elements, which no XML document
// holds.
QString Wrapped(const QString& reply) {
  qsizetype head = 0;
  if (reply.size() > 5 && reply.startsWith(u"<?xml") && XmlSpace(reply[5]))
    if (const qsizetype end = reply.indexOf(u"?>"); end >= 0) head = end + 2;
  return reply.first(head) + QStringLiteral("<reply>") + reply.sliced(head) + QStringLiteral("</reply>");
}

std::string Std(QStringView text) { return text.toString().toStdString(); }

// One element's start read into the tree: false when a name is no XML name.
bool Opened(const QXmlStreamReader& xml, std::vector<Element*>& open) {
  Element& element = open.back()->children.emplace_back();
  element.name = Std(xml.qualifiedName());
  if (!XmlName(xml.qualifiedName())) return false;
  for (const QXmlStreamAttribute& a : xml.attributes()) {
    if (!XmlName(a.qualifiedName())) return false;
    element.attributes.emplace_back(Std(a.qualifiedName()), Std(a.value()));
  }
  open.push_back(&element);
  return true;
}

// Character data read into the tree: false when it stands between the
// reply's elements and is more than white space as it stands (text, a
// reference, a CDATA section). `continues` joins it to the run before.
bool Characters(const QXmlStreamReader& xml, std::vector<Element*>& open, bool continues) {
  if (open.size() == 2) return xml.isWhitespace() && !xml.isCDATA();
  std::vector<std::string>& texts = open.back()->texts;
  if (!continues) texts.emplace_back();
  texts.back() += Std(xml.text());
  return true;
}

// The reply's top-level elements, read in one pass by a conforming XML
// reader from the characters Decoded gave; none unless it takes the reply
// whole: the XML declaration at most, then elements with nothing but white
// space, comments and processing instructions around them, every name an XML
// name, none nested deeper than kMaxReplyDepth (the reading stops at the
// first that is, before it is built). A document type is refused: what it
// declares (entities, default values) would go unread. The reader sees
// nothing MayGoToReader refuses.
std::vector<Element> Parse(std::string_view reply) {
  if (!MayGoToReader(reply)) return {};
  std::string declared;
  const std::optional<QString> decoded = Decoded(reply, declared);
  if (!decoded) return {};
  QXmlStreamReader xml(Wrapped(*decoded));
  xml.setNamespaceProcessing(false);  // XML 1.0 itself
  Element holder;                          // holds our wrapper
  std::vector<Element*> open = {&holder};  // the elements open, innermost last
  bool read = true;
  QXmlStreamReader::TokenType last = QXmlStreamReader::NoToken;
  while (read && !xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    switch (token) {
      // The declaration as the reader took it names what was decoded.
      case QXmlStreamReader::StartDocument: read = didizev::Lower(Std(xml.documentEncoding())) == declared; break;
      // `open` holds our holder and wrapper besides the reply's elements.
      case QXmlStreamReader::StartElement:
        read = open.size() < static_cast<std::size_t>(kMaxReplyDepth) + 2 && Opened(xml, open);
        break;
      case QXmlStreamReader::EndElement: open.pop_back(); break;
      case QXmlStreamReader::Characters: read = Characters(xml, open, last == token); break;
      case QXmlStreamReader::ProcessingInstruction: read = XmlName(xml.processingInstructionTarget()); break;
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::EntityReference: read = false; break;
      default: break;
    }
    last = token;
  }
  if (!read || xml.hasError() || holder.children.size() != 1) return {};
  return std::move(holder.children.front().children);
}

// Whether a value or a text of any element holds `word` (comments and
// processing instructions are no part of the reply's data). The elements
// are walked from a list of those still to see, not by recursion.
bool ElementsHold(const std::vector<Element>& elements, std::string_view word) {
  const auto holds = [&](const std::string& text) { return text.find(word) != std::string::npos; };
  std::vector<const Element*> left;
  for (const Element& e : elements) left.push_back(&e);
  while (!left.empty()) {
    const Element& e = *left.back();
    left.pop_back();
    if (std::any_of(e.texts.begin(), e.texts.end(), holds) ||
        std::any_of(e.attributes.begin(), e.attributes.end(), [&](const auto& a) { return holds(a.second); }))
      return true;
    for (const Element& child : e.children) left.push_back(&child);
  }
  return false;
}

// The value of the element's attribute `name`, none when it has no such
// attribute (the first of a name counts; a well-formed reply names none
// twice).
const std::string* AttributeOf(const Element& element, std::string_view name) {
  const auto found = std::find_if(element.attributes.begin(), element.attributes.end(),
                                  [&](const auto& a) { return a.first == name; });
  return found != element.attributes.end() ? &found->second : nullptr;
}

// The values of the named attributes of an element, "" for a missing one.
Row RowOf(const Element& element, const std::vector<std::string>& attributes) {
  Row row;
  for (const auto& name : attributes) {
    const std::string* value = AttributeOf(element, name);
    row.push_back(value != nullptr ? *value : std::string());
  }
  return row;
}

template <typename PerElement>
void ForEachTag(const Reply& reply, std::string_view tag, PerElement&& each) {
  for (const Element& element : reply.Elements())
    if (element.name == tag) each(element);
}

// The element's attribute values in the order of its row's fields; nothing
// when it has an attribute more or one of them is missing.
std::optional<std::vector<std::string>> FieldTexts(const Element& element, const ReplySchema& schema) {
  if (element.attributes.size() != schema.fields.size()) return std::nullopt;
  std::vector<std::string> texts;
  for (const FieldRule& field : schema.fields) {
    const std::string* value = AttributeOf(element, field.name);
    if (value == nullptr) return std::nullopt;
    texts.push_back(*value);
  }
  return texts;
}

// The fields' positions in their rows (ReplySchemas).
constexpr std::size_t kNumber = 0, kTotal = 0, kPlu = 0, kDesc = 1, kVat = 2, kPrice = 3;

}  // namespace

Reply::Reply(std::string_view text) : elements_(Parse(text)) {}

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

std::vector<Row> TagRows(const Reply& reply, std::string_view tag, const std::vector<std::string>& attributes) {
  std::vector<Row> rows;
  ForEachTag(reply, tag, [&](const Element& element) { rows.push_back(RowOf(element, attributes)); });
  return rows;
}

std::vector<Row> ChildRows(const Reply& reply, std::string_view tag, const std::vector<std::string>& attributes) {
  std::vector<Row> rows;
  ForEachTag(reply, tag, [&](const Element& element) {
    for (const Element& child : element.children) rows.push_back(RowOf(child, attributes));
  });
  return rows;
}

const std::vector<ReplySchema>& NetworkReplySchemas() {
  static const std::vector<ReplySchema> table = {
      {"ROOT", {CountField("NUMBER"), TextField("DESCRIPTION")}},
      {"STANJE_RACUNA", {HundredthsField("MEDJUZBIR")}},
      {"ARTICAL", {CountField("PLU"), TextField("DESC"), CountField("VAT", didizev::Decimal(99)),
                   HundredthsField("PRC")}},
      {"STANJE_KASE", {TextField("VREME")}},
  };
  return table;
}

std::optional<std::vector<CheckedReply>> CheckedElements(const Reply& reply, std::string_view element) {
  const ReplySchema& schema = SchemaOf(NetworkReplySchemas(), element);
  std::vector<CheckedReply> checked;
  bool whole = true;
  const auto check = [&](const Element& e) {
    if (!whole) return;
    auto fields = FieldTexts(e, schema);
    std::optional<CheckedReply> one = fields ? CheckReply(schema, std::move(*fields)) : std::nullopt;
    if (one)
      checked.push_back(std::move(*one));
    else
      whole = false;
  };
  // The status and the article list hold their records as children.
  const bool list = element == "ROOT" || element == "ARTICAL";
  ForEachTag(reply, element, [&](const Element& e) {
    if (!list) return check(e);
    for (const Element& child : e.children) check(child);
  });
  if (!whole) return std::nullopt;
  return checked;
}

std::optional<didizev::Decimal> RunningTotal(const Reply& reply) {
  const auto state = CheckedElements(reply, "STANJE_RACUNA");
  if (!state || state->size() != 1) return std::nullopt;
  return state->front().Amount(kTotal);
}

std::optional<std::vector<HeldArticle>> HeldArticles(const Reply& reply) {
  const auto rows = CheckedElements(reply, "ARTICAL");
  if (!rows) return std::nullopt;
  std::vector<HeldArticle> articles;
  for (const CheckedReply& r : *rows)
    articles.push_back({static_cast<long>(r.Number(kPlu).ToInt64()), r.Text(kDesc),
                        static_cast<long>(r.Number(kVat).ToInt64()), r.Number(kPrice)});
  return articles;
}

std::string ClockText(const Reply& reply) {
  const auto clock = CheckedElements(reply, "STANJE_KASE");
  return clock && clock->size() == 1 ? clock->front().Text(0) : std::string();
}

bool NoReceiptStarted(const Reply& reply) {
  return ElementsHold(reply.Elements(), "ERROR_FISCAL_BILL_NOT_STARTED");
}

ReplyStatus JudgeReply(const Reply& reply, Asked asked) {
  constexpr long kNoReceiptStarted = 38;
  const auto status = CheckedElements(reply, "ROOT");
  if (!status || status->empty()) return {false, 0};
  const long number = static_cast<long>(status->front().Number(kNumber).ToInt64());
  if (number == 0 || (number == kNoReceiptStarted && asked == Asked::ReceiptState)) return {true, 0};
  return {false, number};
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

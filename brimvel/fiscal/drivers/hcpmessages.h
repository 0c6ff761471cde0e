// The texts of the HCP fiscal service: the XML requests the network driver
// sends, the parts of the replies it reads, and the three tables of error
// numbers and texts its error box shows. Pure text work, no socket.
//
// A request is the XML declaration, the opening root element, one empty DATA
// element per line and the closing root element, every line ended by CR LF:
//
//   <?xml version='1.0' encoding='UTF-8' standalone='yes'?>
//   <KOMANDE>
//   <DATA CMD='STANJE_KASE'/>
//   </KOMANDE>
//
// The receipt's lines and payments go in the receipt form: a TAB before each
// DATA line and no line end after the closing element. Attribute values are
// trimmed, put between single quotes and escaped, so a name holding a quote
// or "<" stays a name. Control characters go as blanks: most (a GS from a
// barcode scanner) have no place in an XML document, and a reader takes an
// attribute's TAB or line end for a blank anyway. So do the other characters
// no XML document may hold (U+FFFE, U+FFFF, bytes that are no UTF-8): the
// service refuses a request with one whole.
//
// A reply may hold several top-level elements; its status is the NUMBER of
// the first child of ROOT: 0 is success, and 38 (no receipt started) is
// success only to the receipt-state query.
#pragma once

#include "brimvel/fiscal/drivers/replyschema.h"
#include "didizev/date.h"
#include "didizev/decimal.h"
#include "didizev/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {
struct NetError;
}

namespace brimvel::hcp {

inline constexpr const char* kDeclaration = "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>";

// ---- requests ----
using Attributes = std::vector<std::pair<std::string, std::string>>;

// "<DATA NAME='value' .../>", the attributes in the order given.
std::string DataElement(const Attributes& attributes);
// The request with root element `root` around the DATA lines.
std::string Request(const std::string& root, const std::vector<std::string>& dataLines, bool receiptForm = false);
// A command without data of its own: <KOMANDE> with one DATA line.
std::string Command(const Attributes& attributes);
inline std::string Command(const std::string& cmd) { return Command({{"CMD", cmd}}); }

// ---- numbers as the service takes them ----
// Whole hundredths, a fraction of a hundredth dropped: 12.5 -> "1250", 1.15 -> "115".
std::string Hundredths(const didizev::Decimal& amount);
// Rounded to `decimals` places and written with all of them: 12.5 -> "12.50".
std::string Fixed(const didizev::Decimal& n, int decimals);
// A mirror value (number, text or NULL) with `decimals` places; NULL is "".
std::string FixedField(const didizev::Value& v, int decimals);
// A date as ddmmyy; the empty date as "".
std::string DdMmYy(const didizev::Date& d);

// ---- replies ----
// Every reader below reads only a reply that a conforming XML reader takes
// whole: an XML declaration at most, then the top-level elements with
// nothing but white space, comments and processing instructions around them,
// in UTF-8 (after one byte-order mark at most) or an ISO-8859 page the
// declaration names. Any other reply (an element cut short, an attribute
// named twice, a control byte, a byte that is no UTF-8, a letter cut short
// at the reply's end, a second byte-order mark, a stray "&", "<" in a value,
// text beside the elements, a name that is no XML name, another declared
// encoding, a declaration naming a pseudo-attribute twice, out of order or
// one XML does not know) is one without elements;
// so is one with a document type, one whose elements nest deeper than
// kMaxReplyDepth, and one with an element of more than kMaxReplyAttributes
// attributes. What is read is what was judged: the elements come out of
// that one reading of the decoded reply.
//
// The deepest reply the service sends nests two levels (ROOT or ARTICAL and
// their rows). Sixteen times that leaves room for whatever else the service
// adds, and a reply nested deeper is refused as soon as the reading meets
// the first element past it: the elements read stay this shallow, so nothing
// that walks or frees them goes deeper than the limit.
inline constexpr int kMaxReplyDepth = 32;

// The widest element of the service's messages is an article record with its
// nine fields (PLU, DESC, VAT, BCR, PRC, DEP, MES, AMN, CMD); the replies the
// driver reads carry at most four attributes it asks for on one element.
// 256 leaves the service room for many times that of its own. A reply with a
// wider element is refused from its bytes, in one pass, before the XML reader
// sees it: the reader checks each attribute's name against every one before
// it on the same element, so its time grows with the square of one element's
// attributes (400,000 of them, 4 MB, took minutes), and under this bound it
// stays within a small multiple of the reply's size. A document type is
// refused there too: the reader checks its attribute declarations the same
// way before any element is read.
inline constexpr int kMaxReplyAttributes = 256;

// A reply read once: its top-level elements as the reading that judged it
// saw them, none when it was refused. Reading is what judging a reply costs;
// a caller that asks one reply several things reads it once and asks the
// reading. An element frees its children by recursion, never deeper than
// kMaxReplyDepth.
class Reply {
 public:
  struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::string> texts;  // its runs of character data
    std::vector<Element> children;
  };
  Reply() = default;
  explicit Reply(std::string_view text);
  const std::vector<Element>& Elements() const { return elements_; }

 private:
  std::vector<Element> elements_;
};

// Each reader below takes a reading or a reply's text, which it reads first.
using Row = std::vector<std::string>;  // attribute values; a missing one is ""
// One row per top-level element named `tag` (names compared exactly).
std::vector<Row> TagRows(const Reply& reply, std::string_view tag, const std::vector<std::string>& attributes);
// One row per child element of each top-level element named `tag`.
std::vector<Row> ChildRows(const Reply& reply, std::string_view tag, const std::vector<std::string>& attributes);

// ---- the reply schemas ----
// The elements of the service's replies that a verdict rests on, each a row
// of the family's table by the element's name, its fields the element's
// attributes, all of them:
//   "ROOT"          each child of ROOT, the reply's status: NUMBER (the
//                   service's number, a count) and DESCRIPTION (its text)
//   "STANJE_RACUNA" the open receipt: MEDJUZBIR, its running total in
//                   hundredths, never below 0
//   "ARTICAL"       each child of ARTICAL, an article the service holds: PLU
//                   (a count the mirror's integer column holds), DESC, VAT
//                   (the tax group, as the mirror's two characters hold it)
//                   and PRC (the price in hundredths, never below 0)
//   "STANJE_KASE"   the device's clock: VREME, which its reader takes as a
//                   date and a time or as no clock at all
// An element is read whole: exactly the attributes of its row, none missing
// and none more, each in its form and range. Other elements are the
// service's own and read by nothing here.
const std::vector<ReplySchema>& NetworkReplySchemas();

// The elements of the reply in the row `element` (the children of every
// ROOT or ARTICAL element, the STANJE_RACUNA or STANJE_KASE elements
// themselves), each checked whole; nothing when any of them fails: one
// damaged element leaves the reply no reading of that row at all.
std::optional<std::vector<CheckedReply>> CheckedElements(const Reply& reply, std::string_view element);

// The running total of the open receipt: MEDJUZBIR of the one STANJE_RACUNA
// element. Nothing when there is no such element, more than one, or one that
// fails its row.
std::optional<didizev::Decimal> RunningTotal(const Reply& reply);

// An article the service lists (its ARTICAL rows).
struct HeldArticle {
  long plu = 0;
  std::string name;
  long vat = 0;
  didizev::Decimal price;  // in hundredths, as the service writes it
};
// The articles the reply lists; nothing when one of them fails its row.
std::optional<std::vector<HeldArticle>> HeldArticles(const Reply& reply);

// The VREME of the one STANJE_KASE element; "" when there is none, more than
// one, or one that fails its row.
std::string ClockText(const Reply& reply);

// Whether the service said that no receipt is open: some element's value or
// text holds "ERROR_FISCAL_BILL_NOT_STARTED" (a comment saying so is not the
// service's word).
bool NoReceiptStarted(const Reply& reply);

struct ReplyStatus {
  bool ok = false;
  long serviceError = 0;  // the service's number when not ok; 0 for a reply without status
};
// What the request asked: 38 ("Nije započet račun.") answers the
// receipt-state query that no receipt is open, but tells a sale line, a
// payment or a close that the receipt it belongs to is not on the device.
enum class Asked { Step, ReceiptState };
// The status is the first ROOT child's NUMBER, judged as the number its row
// read ("00" and "+0" are 0): 0 is success, so is 38 to the receipt-state
// query; any other number is the service's refusal. A reply without a
// status (no ROOT child, not XML at all, a ROOT child failing its row) is no
// success, and names no refusal: the request may have been carried out.
ReplyStatus JudgeReply(const Reply& reply, Asked asked = Asked::Step);

// The same from a reply's text.
inline std::vector<Row> TagRows(std::string_view reply, std::string_view tag,
                                const std::vector<std::string>& attributes) {
  return TagRows(Reply(reply), tag, attributes);
}
inline std::vector<Row> ChildRows(std::string_view reply, std::string_view tag,
                                  const std::vector<std::string>& attributes) {
  return ChildRows(Reply(reply), tag, attributes);
}
inline std::optional<didizev::Decimal> RunningTotal(std::string_view reply) { return RunningTotal(Reply(reply)); }
inline bool NoReceiptStarted(std::string_view reply) { return NoReceiptStarted(Reply(reply)); }
inline ReplyStatus JudgeReply(std::string_view reply, Asked asked = Asked::Step) {
  return JudgeReply(Reply(reply), asked);
}

// ---- errors ----
struct ErrorRow {
  long number;
  const char* text;
};
const std::vector<ErrorRow>& DriverErrors();   // the driver's own steps, 11 to 40
const std::vector<ErrorRow>& ServiceErrors();  // the service's numbers
const std::vector<ErrorRow>& SocketErrors();   // the socket numbers, 10004 to 11004
// The text of the first row with the number, "" when there is none.
std::string ErrorText(const std::vector<ErrorRow>& table, long number);
// The three lines of the error box (no line end after the last).
std::string ErrorMessage(long driverError, long socketError, long serviceError);
// The socket number the texts use for a socket-layer error.
long SocketErrorNumber(const net::NetError& error);

}  // namespace brimvel::hcp

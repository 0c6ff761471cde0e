#include "brimvel/settings/hba_rules.h"

#include "didizev/text.h"
#include "didizev/texthelpers.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace brimvel {

namespace {

constexpr std::string_view kIpv4Comment = "# IPv4 local connections:";
constexpr std::string_view kIpv6Comment = "# IPv6 local connections:";

// ---- The server's reading of the file.

// One line as the server takes it: the bytes it spans in the file (line
// ends and joined lines included), the text it tokenises and the number the
// server gives it.
struct Line {
  std::size_t begin = 0, end = 0;
  std::string content;
  int number = 0;
  // The text ends inside the line: what is written after it would run on in
  // it.
  bool open = false;
};

// Reads one line as the server's line reader does, adding it to `content`:
// the bytes up to and with LF, but a NUL ends what is kept of a line and
// the reading goes on into the next one (the reader takes C strings).
// False when nothing was added; `eof` tells the text ran out first.
bool ReadLine(std::string_view text, std::size_t& pos, std::string& content, bool& eof) {
  const std::size_t from = content.size();
  eof = false;
  while (pos < text.size()) {
    const std::size_t lf = text.find('\n', pos);
    const std::size_t stop = lf == std::string_view::npos ? text.size() : lf + 1;
    const std::string_view chunk = text.substr(pos, stop - pos);
    pos = stop;
    content += chunk.substr(0, chunk.find('\0'));
    if (content.size() > from && content.back() == '\n') return true;
  }
  eof = true;
  return content.size() > from;
}

// The server's lines: each line read has its trailing CRs and LFs stripped,
// and a backslash at its end joins the next one, unless it is the one a
// previous join left there. The server counts the lines a backslash joins,
// not those a NUL runs on into.
std::vector<Line> Lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  int number = 1;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    line.number = number++;
    std::string& c = line.content;
    std::size_t lastJoin = 0;
    while (ReadLine(text, pos, c, line.open)) {
      while (!c.empty() && (c.back() == '\n' || c.back() == '\r')) c.pop_back();
      if (c.size() <= lastJoin || c.back() != '\\') break;
      c.pop_back();
      lastJoin = c.size();
      ++number;
    }
    line.end = pos;
    lines.push_back(std::move(line));
  }
  return lines;
}

struct Token {
  std::string text;
  bool quoted = false;  // began with a double quote: never a keyword
};
using Field = std::vector<Token>;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next token from `i`: blanks and commas before it are passed over; it
// ends at an unquoted blank or comma (`comma` then tells the field goes on);
// an unquoted "#" ends the line. False when no token is left.
bool NextToken(const std::string& s, std::size_t& i, Token& token, bool& comma) {
  token = {};
  comma = false;
  while (i < s.size() && (Blank(s[i]) || s[i] == ',')) ++i;
  bool inQuote = false, wasQuote = false, sawQuote = false;
  while (i < s.size() && (!Blank(s[i]) || inQuote)) {
    const char c = s[i];
    if (c == '#' && !inQuote) {
      i = s.size();
      break;
    }
    if (c == ',' && !inQuote) {
      comma = true;
      break;
    }
    if (c != '"' || wasQuote) token.text += c;
    wasQuote = inQuote && c == '"' ? !wasQuote : false;
    if (c == '"') {
      inQuote = !inQuote;
      sawQuote = true;
      if (token.text.empty()) token.quoted = true;
    }
    ++i;
  }
  return sawQuote || !token.text.empty();
}

std::vector<Field> Fields(const std::string& content) {
  std::vector<Field> fields;
  std::size_t i = 0;
  while (i < content.size()) {
    Field field;
    Token token;
    bool comma = true;
    while (comma && NextToken(content, i, token, comma)) field.push_back(token);
    if (!field.empty()) fields.push_back(std::move(field));
  }
  return fields;
}

// ---- Addresses, as the server takes them from the C library.

struct Ip {
  int family = AF_UNSPEC;
  std::array<unsigned char, 16> bytes{};
};

enum class Parsed { Ok, HostName, Bad };

Parsed NumericAddress(const std::string& text, Ip& ip) {
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_family = AF_UNSPEC;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(text.c_str(), nullptr, &hints, &found);
  if (rc == EAI_NONAME) return Parsed::HostName;
  if (rc != 0 || found == nullptr) return Parsed::Bad;
  ip.family = found->ai_family;
  if (ip.family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    std::memcpy(ip.bytes.data(), &a->sin_addr, 4);
  } else if (ip.family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(found->ai_addr);
    std::memcpy(ip.bytes.data(), &a->sin6_addr, 16);
  }
  freeaddrinfo(found);
  return ip.family == AF_INET || ip.family == AF_INET6 ? Parsed::Ok : Parsed::Bad;
}

// A CIDR length as the server reads it (strtol, whole text).
bool CidrMask(const std::string& bits, int family, Ip& mask) {
  if (bits.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(bits.c_str(), &end, 10);
  const long most = family == AF_INET ? 32 : 128;
  if (*end != '\0' || errno != 0 || n < 0 || n > most) return false;
  mask.family = family;
  for (long b = 0; b < n; ++b) mask.bytes[b / 8] |= static_cast<unsigned char>(0x80 >> (b % 8));
  return true;
}

// The addresses a host line reaches: those that agree with `addr` wherever
// `mask` has a bit. The family stays AF_UNSPEC for a keyword or a host name,
// which may stand for any address.
struct Reach {
  Ip addr, mask;
};

// Only this machine's loopback addresses match: within 127.0.0.0/8, or ::1.
bool LoopbackOnly(const Reach& r) {
  if (r.addr.family == AF_INET) return r.mask.bytes[0] == 0xFF && r.addr.bytes[0] == 127;
  if (r.addr.family != AF_INET6) return false;
  const std::array<unsigned char, 16> one = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return std::all_of(r.mask.bytes.begin(), r.mask.bytes.end(), [](unsigned char b) { return b == 0xFF; }) &&
         r.addr.bytes == one;
}

// Some address is reached by both: they agree wherever both masks have a
// bit. A client comes with an address of one family.
bool Meet(const Reach& a, const Reach& b) {
  if (a.addr.family == AF_UNSPEC || b.addr.family == AF_UNSPEC) return true;
  if (a.addr.family != b.addr.family) return false;
  for (std::size_t i = 0; i < a.addr.bytes.size(); ++i) {
    if ((a.addr.bytes[i] ^ b.addr.bytes[i]) & a.mask.bytes[i] & b.mask.bytes[i]) return false;
  }
  return true;
}

// ---- The dialog's row lines.

bool Keyword(const Field& f, std::string_view word) {
  return f.size() == 1 && !f[0].quoted && f[0].text == word;
}

// A decimal address part as the dialog writes it: "0", or 1 to 3 digits
// without a leading zero, up to 255.
bool PlainPart(const std::string& p) {
  if (p.empty() || p.size() > 3 || (p.size() > 1 && p[0] == '0')) return false;
  if (!std::all_of(p.begin(), p.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
  return std::stoi(p) <= 255;
}

bool KnownMask(const std::string& mask) {
  const auto& masks = HbaMasks();
  return std::find(masks.begin(), masks.end(), mask) != masks.end();
}

int RowOf(const std::string& firstPart) {
  if (firstPart == "127") return kHbaLok;
  if (firstPart == "0") return kHbaAll;
  return kHbaNet;
}

// The row a line shows, when it is exactly a row's line.
bool RowLine(const std::vector<Field>& f, HbaRow& row) {
  if (f.size() != 5 || f[0].size() != 1 || f[0][0].text != "host") return false;
  if (!Keyword(f[1], "all") || !Keyword(f[2], "all") || f[3].size() != 1 || f[3][0].quoted) return false;
  if (f[4].size() != 1 || f[4][0].text == "reject") return false;
  const std::string& field = f[3][0].text;
  const std::size_t slash = field.find('/');
  if (slash == std::string::npos || !KnownMask(field.substr(slash))) return false;
  const std::vector<std::string> parts = didizev::PARSESTRING(field.substr(0, slash), ".");
  if (parts.size() != 4 || !std::all_of(parts.begin(), parts.end(), PlainPart)) return false;
  row.on = true;
  std::copy(parts.begin(), parts.end(), row.parts.begin());
  row.mask = field.substr(slash);
  row.method = f[4][0].text;
  return true;
}

// ---- What each line does.

enum class Kind {
  Quiet,     // comment or blank
  Local,     // the local socket only
  Deny,      // reject
  Loopback,  // lets in this machine's loopback addresses only
  Row,       // shown by its row
  Grant,     // lets in what no row shows, or cannot be read as a rule
};

struct Entry {
  Line line;
  Kind kind = Kind::Quiet;
  Reach reach;
  int row = -1;  // the row of a row line, shown or hidden by a later one
  HbaRow value;
};

bool HostType(const std::string& t) {
  return t == "host" || t == "hostssl" || t == "hostnossl" || t == "hostgssenc" || t == "hostnogssenc";
}

// The field index of the method of a host line, and the addresses it
// reaches; -1 when the server would refuse the line.
int HostMethodField(const std::vector<Field>& f, Reach& reach) {
  if (f.size() < 4 || f[3].size() != 1) return -1;
  const Token& a = f[3][0];
  if (!a.quoted && (a.text == "all" || a.text == "samehost" || a.text == "samenet")) return 4;
  const std::size_t slash = a.text.find('/');
  const Parsed p = NumericAddress(a.text.substr(0, slash), reach.addr);
  if (p == Parsed::HostName) return slash == std::string::npos ? 4 : -1;
  if (p == Parsed::Bad) return -1;
  if (slash != std::string::npos) return CidrMask(a.text.substr(slash + 1), reach.addr.family, reach.mask) ? 4 : -1;
  if (f.size() < 5 || f[4].size() != 1 || NumericAddress(f[4][0].text, reach.mask) != Parsed::Ok ||
      reach.mask.family != reach.addr.family)
    return -1;
  return 5;
}

Kind KindOf(const std::vector<Field>& f, Reach& reach) {
  if (f.empty()) return Kind::Quiet;
  if (f[0].size() != 1) return Kind::Grant;
  if (f[0][0].text == "local") return Kind::Local;
  if (!HostType(f[0][0].text)) return Kind::Grant;
  const int method = HostMethodField(f, reach);
  if (method < 0 || static_cast<int>(f.size()) <= method || f[method].size() != 1) return Kind::Grant;
  if (f[method][0].text == "reject") return Kind::Deny;
  return LoopbackOnly(reach) ? Kind::Loopback : Kind::Grant;
}

// Every line classified; of a row's lines only the last shows, the earlier
// ones are hidden grants (or harmless loopback lines).
std::vector<Entry> Entries(std::string_view text) {
  std::vector<Entry> entries;
  std::array<int, 3> last = {-1, -1, -1};
  for (Line& line : Lines(text)) {
    Entry e;
    const std::vector<Field> fields = Fields(line.content);
    e.kind = KindOf(fields, e.reach);
    if (e.kind != Kind::Deny && RowLine(fields, e.value)) {
      e.kind = Kind::Row;
      e.row = RowOf(e.value.parts[0]);
      last[e.row] = static_cast<int>(entries.size());
    }
    e.line = std::move(line);
    entries.push_back(std::move(e));
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (e.kind == Kind::Row && last[e.row] != static_cast<int>(i))
      e.kind = LoopbackOnly(e.reach) ? Kind::Loopback : Kind::Grant;
  }
  return entries;
}

std::string_view Raw(std::string_view text, const Line& line) {
  return text.substr(line.begin, line.end - line.begin);
}

std::string_view WithoutEnd(std::string_view raw) {
  while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.remove_suffix(1);
  return raw;
}

std::string Part(const std::string& typed) { return std::to_string(std::stoi(didizev::AllTrim(typed))); }

std::string Address(const HbaRow& row) {
  std::string a;
  for (std::size_t i = 0; i < row.parts.size(); ++i) {
    if (i) a += '.';
    a += Part(row.parts[i]);
  }
  return a;
}

std::string NetMask(const std::string& mask) {
  if (mask == "/32") return "255.255.255.255";
  if (mask == "/24") return "255.255.255.0";
  if (mask == "/16") return "255.255.0.0";
  if (mask == "/8") return "255.0.0.0";
  return "0.0.0.0";
}

// The address and mask as a row writes them; parts that are not valid as
// typed, without their outer blanks.
std::string AsWritten(const HbaRow& row) {
  if (HbaRowValid(row)) return Address(row) + row.mask;
  std::string s;
  for (const std::string& p : row.parts) s += didizev::AllTrim(p) + ".";
  return s + row.mask;
}

// The IPv4 block: the entries after its comment line up to, not including,
// the IPv6 comment line (or the end); `start` is the size of the entries
// when the file has no IPv4 comment.
struct Block {
  std::size_t start = 0, end = 0;
  bool Holds(std::size_t k) const { return k > start && k < end; }
};

Block BlockOf(std::string_view text, const std::vector<Entry>& entries) {
  auto startsWith = [&](std::size_t from, std::string_view marker) {
    for (std::size_t i = from; i < entries.size(); ++i) {
      if (Raw(text, entries[i].line).starts_with(marker)) return i;
    }
    return entries.size();
  };
  Block b;
  b.start = startsWith(0, kIpv4Comment);
  b.end = b.start == entries.size() ? b.start : startsWith(b.start + 1, kIpv6Comment);
  return b;
}

// The entry each row shows; the size of the entries for a row without one.
std::array<std::size_t, 3> RowLines(const std::vector<Entry>& entries) {
  std::array<std::size_t, 3> lines;
  lines.fill(entries.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (entries[k].kind == Kind::Row) lines[entries[k].row] = k;
  }
  return lines;
}

// The addresses a valid row's line lets in.
Reach RowReach(const HbaRow& row) {
  Reach r;
  NumericAddress(Address(row), r.addr);
  CidrMask(row.mask.substr(1), AF_INET, r.mask);
  return r;
}

// A reject line that may refuse a client whom the row's line lets in.
bool Refuses(const Entry& e, const Reach& row) { return e.kind == Kind::Deny && Meet(e.reach, row); }

// The addresses both reach, when they meet.
Reach Both(const Reach& a, const Reach& b) {
  if (a.addr.family == AF_UNSPEC) return b;
  if (b.addr.family == AF_UNSPEC) return a;
  Reach r = a;
  for (std::size_t i = 0; i < r.addr.bytes.size(); ++i) {
    r.mask.bytes[i] = a.mask.bytes[i] | b.mask.bytes[i];
    r.addr.bytes[i] = (a.addr.bytes[i] & a.mask.bytes[i]) | (b.addr.bytes[i] & b.mask.bytes[i]);
  }
  return r;
}

// Every address `inner` reaches is one `outer` reaches.
bool Within(const Reach& inner, const Reach& outer) {
  if (outer.addr.family == AF_UNSPEC) return true;
  if (inner.addr.family != outer.addr.family) return false;
  for (std::size_t i = 0; i < inner.addr.bytes.size(); ++i) {
    const unsigned char m = outer.mask.bytes[i];
    if ((m & ~inner.mask.bytes[i]) || ((inner.addr.bytes[i] ^ outer.addr.bytes[i]) & m)) return false;
  }
  return true;
}

// A reject line behind a changed row's line that refused before the save
// some of what the new line (`now`), kept in its place, lets in: it meets
// the new addresses where the old line (`was`) did not reach them.
bool Overtaken(const Entry& e, const Reach& now, const Reach& was) {
  return Refuses(e, now) && !Within(Both(e.reach, now), was);
}

// The lines (as written, without their line ends) of the marked entries.
void NameLines(std::string_view text, const std::vector<Entry>& entries, const std::vector<bool>& marked,
               std::vector<std::string>& lines) {
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (marked[k]) lines.emplace_back(WithoutEnd(Raw(text, entries[k].line)));
  }
}

// Where a row's new line goes (before that entry): ahead of the line of a
// later row in the block, so the rows keep their order, else after the
// block's last rule, so every line already there keeps its precedence; and
// in either case behind every reject line that meets its addresses,
// wherever that stands, so the reject refuses what it refused.
std::size_t NewLineAt(const std::vector<Entry>& entries, const Block& block, const std::array<std::size_t, 3>& lines,
                      int row, const Reach& reach) {
  std::size_t at = block.start + 1;
  for (std::size_t k = at; k < block.end; ++k) {
    if (entries[k].kind != Kind::Quiet) at = k + 1;
  }
  for (int j = row + 1; j < 3; ++j) {
    if (block.Holds(lines[j])) at = std::min(at, lines[j]);
  }
  for (std::size_t k = at; k < entries.size(); ++k) {
    if (Refuses(entries[k], reach)) at = k + 1;
  }
  return at;
}

// Where each changed ticked row without a line gets its new one (before
// that entry), past the last entry for the other rows; `rejects` gets the
// reject lines the new lines go behind.
std::array<std::size_t, 3> PlaceNewLines(std::string_view text, const std::vector<Entry>& entries, const Block& block,
                                         const std::array<bool, 3>& changed, const HbaRows& now,
                                         std::vector<std::string>& rejects) {
  const std::array<std::size_t, 3> lines = RowLines(entries);
  std::array<std::size_t, 3> at;
  std::vector<bool> behind(entries.size());
  for (int i = 0; i < 3; ++i) {
    at[i] = entries.size() + 1;
    if (!changed[i] || !now[i].on || lines[i] != entries.size()) continue;
    const Reach reach = RowReach(now[i]);
    at[i] = NewLineAt(entries, block, lines, i, reach);
    for (std::size_t k = 0; k < entries.size(); ++k) behind[k] = behind[k] || Refuses(entries[k], reach);
  }
  NameLines(text, entries, behind, rejects);
  return at;
}

// The reject lines behind a changed ticked row's line that its new line,
// kept where it stands, would overtake.
std::vector<std::string> OvertakenRejects(std::string_view text, const std::vector<Entry>& entries,
                                          const std::array<bool, 3>& changed, const HbaRows& now) {
  const std::array<std::size_t, 3> lines = RowLines(entries);
  std::vector<bool> overtaken(entries.size());
  for (int i = 0; i < 3; ++i) {
    if (!changed[i] || !now[i].on || lines[i] == entries.size()) continue;
    const Reach reach = RowReach(now[i]);
    for (std::size_t k = lines[i] + 1; k < entries.size(); ++k)
      overtaken[k] = overtaken[k] || Overtaken(entries[k], reach, entries[lines[i]].reach);
  }
  std::vector<std::string> named;
  NameLines(text, entries, overtaken, named);
  return named;
}

// The line end of new lines: LF when the IPv4 comment's line ends in a lone
// LF, else CR LF. The CRs before it, and lone CRs, are blanks to the server:
// a line that ends in them has no end yet, and only an LF gives it one.
std::string NewLineEnd(std::string_view comment) {
  return comment.ends_with('\n') && !comment.ends_with("\r\n") ? "\n" : "\r\n";
}

// Builds the new text and notes where each kept line and each row's line
// starts; Number gives them the numbers the server will.
struct Writer {
  HbaRewrite& out;
  std::string eol;  // of new lines
  std::vector<std::size_t> keptAt, writtenAt;

  void Keep(int oldLine, std::string_view raw) {
    out.kept.emplace_back(oldLine, 0);
    keptAt.push_back(out.text.size());
    out.text += raw;
  }
  void AddRow(const HbaRow& row, std::string_view end) {
    out.written.push_back({0, "host", "{all}", "{all}", Address(row), NetMask(row.mask), row.method, "", ""});
    writtenAt.push_back(out.text.size());
    out.text += HbaHostLine(row, end);
  }
  // A new line starts a line of its own: the line the text ends in first
  // gets line ends until it is whole (it may lack its end, or run on after
  // a backslash or a NUL), which leaves what it reads as it was. Each line
  // end added ends the line or the run-on before it, so a few do.
  void AddNewRow(const HbaRow& row) {
    while (!out.text.empty() && Lines(out.text).back().open) out.text += eol;
    AddRow(row, eol);
  }
  void CommentOut(std::string_view raw) {
    out.text += '#';
    out.text += raw;
  }
  // A line that does not start one of the server's lines gets 0, which no
  // rule has.
  void Number() {
    const std::vector<Line> lines = Lines(out.text);
    const auto at = [&lines](std::size_t offset) {
      const auto l = std::lower_bound(lines.begin(), lines.end(), offset,
                                      [](const Line& line, std::size_t o) { return line.begin < o; });
      return l != lines.end() && l->begin == offset ? l->number : 0;
    };
    for (std::size_t i = 0; i < keptAt.size(); ++i) out.kept[i].second = at(keptAt[i]);
    for (std::size_t i = 0; i < writtenAt.size(); ++i) out.written[i].line = at(writtenAt[i]);
  }
};

}  // namespace

const std::vector<std::string>& HbaMasks() {
  static const std::vector<std::string> masks = {"/32", "/24", "/16", "/8", "/0"};
  return masks;
}

HbaRows HbaStartRows() {
  HbaRows rows;
  rows[kHbaLok].mask = "/32";
  rows[kHbaNet].mask = "/24";
  rows[kHbaAll].mask = "/0";
  return rows;
}

HbaRows ReadHbaRows(std::string_view text) {
  HbaRows rows = HbaStartRows();
  for (const Entry& e : Entries(text)) {
    if (e.kind == Kind::Row) rows[e.row] = e.value;
  }
  return rows;
}

std::vector<std::string> HbaHiddenGrants(std::string_view text) {
  std::vector<std::string> lines;
  for (const Entry& e : Entries(text)) {
    if (e.kind == Kind::Grant) lines.emplace_back(WithoutEnd(Raw(text, e.line)));
  }
  return lines;
}

bool HbaRowValid(const HbaRow& row) {
  for (const std::string& raw : row.parts) {
    const std::string p = didizev::AllTrim(raw);
    if (p.empty() || p.size() > 3) return false;
    if (!std::all_of(p.begin(), p.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    if (std::stoi(p) > 255) return false;
  }
  return KnownMask(row.mask);
}

std::string HbaHostLine(const HbaRow& row, std::string_view eol) {
  return "host    all    all    " + Address(row) + row.mask + "    " + row.method + std::string(eol);
}

bool HbaRowChanged(const HbaRow& was, const HbaRow& now) {
  if (was.on != now.on) return true;
  return now.on && AsWritten(was) != AsWritten(now);
}

HbaRewrite RewriteHba(std::string_view text, const HbaRows& was, const HbaRows& now) {
  HbaRewrite out;
  std::array<bool, 3> changed{};
  for (int i = 0; i < static_cast<int>(now.size()); ++i) {
    changed[i] = HbaRowChanged(was[i], now[i]);
    if (changed[i] && now[i].on && !HbaRowValid(now[i])) {
      out.fault = HbaFault::BadAddress;
      out.row = i;
      return out;
    }
  }
  const std::vector<Entry> entries = Entries(text);
  const Block block = BlockOf(text, entries);
  if (block.start == entries.size()) {
    out.fault = HbaFault::NoIpv4Block;
    return out;
  }
  const std::array<std::size_t, 3> at = PlaceNewLines(text, entries, block, changed, now, out.rejects);
  out.overtaken = OvertakenRejects(text, entries, changed, now);
  Writer w{out, NewLineEnd(Raw(text, entries[block.start].line))};
  for (std::size_t k = 0; k <= entries.size(); ++k) {
    for (int i = 0; i < 3; ++i) {
      if (at[i] == k) w.AddNewRow(now[i]);
    }
    if (k == entries.size()) break;
    const std::string_view raw = Raw(text, entries[k].line);
    const int row = entries[k].kind == Kind::Row ? entries[k].row : -1;
    if (row < 0 || !changed[row]) {
      w.Keep(entries[k].line.number, raw);
    } else if (now[row].on) {
      w.AddRow(now[row], raw.substr(WithoutEnd(raw).size()));
    } else if (!block.Holds(k)) {
      w.CommentOut(raw);
    }
  }
  w.Number();
  return out;
}

bool HbaRulesExplained(const std::vector<HbaServerRule>& before, const std::vector<HbaServerRule>& after,
                       const HbaRewrite& rewrite) {
  auto fatal = [](const HbaServerRule& r) { return !r.error.empty() && r.type.empty(); };
  if (std::any_of(after.begin(), after.end(), fatal)) return false;
  std::vector<std::pair<HbaServerRule, bool>> expected;  // the rule, and whether a new line gives it
  for (const HbaServerRule& r : before) {
    const auto moved = std::find_if(rewrite.kept.begin(), rewrite.kept.end(),
                                    [&r](const std::pair<int, int>& k) { return k.first == r.line; });
    if (moved == rewrite.kept.end()) continue;
    HbaServerRule at = r;
    at.line = moved->second;
    expected.emplace_back(std::move(at), false);
  }
  for (const HbaServerRule& r : rewrite.written) expected.emplace_back(r, true);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first.line < b.first.line; });
  if (expected.size() != after.size()) return false;
  for (std::size_t i = 0; i < after.size(); ++i) {
    HbaServerRule seen = after[i];
    // The server may add options of its own to a new line's method.
    if (expected[i].second) seen.options.clear();
    if (!(seen == expected[i].first)) return false;
  }
  return true;
}

}  // namespace brimvel

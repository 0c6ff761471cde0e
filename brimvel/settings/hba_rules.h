// The host lines of the database server's client-access file (pg_hba.conf)
// as the server-access dialog shows and writes them: three rows (this
// machine, one local network, all networks), each an IPv4 address of four
// parts and a mask, through which every database and user is reached.
//
// The file is read as the server reads it: a line ends at LF only (a lone CR
// is a blank), a backslash at a line's end joins the next line (which counts
// in the server's line numbers), a NUL ends what is read of its line, which
// runs on into the next (which does not count), "#" starts a comment outside
// double quotes, fields are lists split at commas, and a quoted "all" names
// a database or user, not every one. Addresses are taken as the C library
// takes them (a part with a leading 0 is octal).
//
// A row shows a line that is exactly what the row writes ("host", "all",
// "all", four decimal parts with one of the five masks) with any method but
// reject; the row keeps that method. Any other line that may let a client
// in over the network is a grant the rows cannot show; only comments, lines
// of the local socket, reject lines and lines that reach nothing but this
// machine's loopback addresses are not. HbaHiddenGrants lists them for the
// dialog to report; a save leaves them where they stand.
//
// A save edits the file in place: only the lines of the rows the user
// changed are touched, every other byte stays where it was, so a save that
// changes no row gives back the file it was given. A new line never joins
// the line before it, and never lets in a client whom a reject line
// refused before; a changed row's line stays where it stands, and the
// rewrite names the reject lines whose refusals it would overtake there, for
// the dialog to ask before it writes.
//
// Pure text work, no files: the dialog reads the file, hands its text here
// and writes back what RewriteHba returns.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brimvel {

// The rows in the order the dialog shows and writes them.
enum HbaRowIndex { kHbaLok = 0, kHbaNet = 1, kHbaAll = 2 };

struct HbaRow {
  bool on = false;
  std::array<std::string, 4> parts;
  // One of HbaMasks().
  std::string mask;
  // As the row's line has it; a row that had no line writes md5.
  std::string method = "md5";
};
using HbaRows = std::array<HbaRow, 3>;

// "/32", "/24", "/16", "/8", "/0".
const std::vector<std::string>& HbaMasks();

// Boxes cleared, fields empty, masks "/32", "/24" and "/0".
HbaRows HbaStartRows();

// The rows filled from the file's row lines in file order, inside the IPv4
// block or outside it; a later line of a row overwrites an earlier one. The
// first address part chooses the row: 127 this machine, 0 all networks,
// anything else the network.
HbaRows ReadHbaRows(std::string_view text);

// The lines (as written, without their line ends) that let clients in over
// the network although no row shows them: other types, databases or users,
// other address forms, options, and a row's earlier lines that its later
// line hides.
std::vector<std::string> HbaHiddenGrants(std::string_view text);

// True when every part holds one to three digits of a value up to 255 and
// the mask is one of HbaMasks().
bool HbaRowValid(const HbaRow& row);

// True when the user ticked or cleared the row, or changed the address or
// mask of a ticked row (" 010" for "10" is no change).
bool HbaRowChanged(const HbaRow& was, const HbaRow& now);

// "host    all    all    " address mask "    " method and the line end;
// each address part written as its decimal number ("010" as "10").
std::string HbaHostLine(const HbaRow& row, std::string_view eol);

// One rule as the server reports it (pg_hba_file_rules): the line it starts
// on, type, databases and users as the server's array texts ("{all}"),
// address, netmask, method, options and the server's complaint about it.
struct HbaServerRule {
  int line = 0;
  std::string type, database, user, address, netmask, method, options, error;
  bool operator==(const HbaServerRule&) const = default;
};

enum class HbaFault { None, BadAddress, NoIpv4Block };

struct HbaRewrite {
  HbaFault fault = HbaFault::None;
  int row = -1;      // the row whose address is not valid
  std::string text;  // the new file, when fault is None
  // The old file's lines that stand unchanged in the new one: the number
  // the server gave each, and the one it gives it now.
  std::vector<std::pair<int, int>> kept;
  // The rules the changed rows' new lines give, at their lines.
  std::vector<HbaServerRule> written;
  // The reject lines (as written, without their line ends) whose addresses
  // meet those of a row's new line, which therefore stands behind them.
  std::vector<std::string> rejects;
  // The reject lines behind a changed row's line that refused before some
  // of what that line, in its place, now lets in (a widened mask, another
  // address).
  std::vector<std::string> overtaken;
};

// The new file. Only the rows changed from `was` (what the dialog showed) to
// `now` are written: a changed ticked row's line is replaced where it stands
// (keeping its method and line end); a ticked row without a line gets one in
// the IPv4 block (the lines from the one that starts with
// "# IPv4 local connections:" to the one that starts with
// "# IPv6 local connections:" or the end), ahead of a later row's line
// there, else after the block's last rule; but behind every reject line in
// the file whose addresses meet the row's (a keyword or host name may be
// any address), even outside the block, so each reject still refuses what
// it refused. A cleared row's line leaves the block, or is commented out
// with a leading "#" outside it. New lines end in LF when the IPv4
// comment's line ends in a lone LF, else in CR LF (lone CRs end no line);
// a line before one that would run on into it (no line end, a backslash or
// a NUL) first gets line ends until it is whole. A changed ticked row with
// an invalid address, or a file without the IPv4 comment, gives a fault and
// no text. Where a changed row's line in
// its place lets in what a reject line behind it refused, that reject is
// named in `overtaken`; the text keeps the line in its place all the same.
HbaRewrite RewriteHba(std::string_view text, const HbaRows& was, const HbaRows& now);

// True when the server's rules after a save (`after`) are exactly those
// before it, each moved with its line, and the rules of the rewrite's new
// lines, in file order; false also when the server finds a line it cannot
// take (it then keeps its old rules).
bool HbaRulesExplained(const std::vector<HbaServerRule>& before, const std::vector<HbaServerRule>& after,
                       const HbaRewrite& rewrite);

}  // namespace brimvel

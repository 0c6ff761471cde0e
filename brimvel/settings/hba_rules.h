// The host lines of the database server's client-access file (pg_hba.conf)
// as the server-access dialog shows and writes them: three rows (this
// machine, one local network, all networks), each an IPv4 address of four
// parts and a mask, reached by every database and user with a password.
//
// The file is read as the server reads it: a line ends at LF only (a lone CR
// is a blank), a backslash at a line's end joins the next line, "#" starts a
// comment outside double quotes, fields are lists split at commas, and a
// quoted "all" names a database or user, not every one. Addresses are taken
// as the C library takes them (a part with a leading 0 is octal).
//
// The rows are the truth: a line shows in a row only when it is exactly what
// the row writes ("host", "all", "all", four decimal parts with one of the
// five masks, a password method). Any other line that may let a client in
// over the network is a grant the rows cannot show; only comments, lines of
// the local socket, reject lines and lines that reach nothing but this
// machine's loopback addresses are not. HbaHiddenGrants lists them for the
// dialog to report, and RewriteHba comments them out, so that after a save
// the server lets in no network beyond the ticked rows.
//
// Pure text work, no files: the dialog reads the file, hands its text here
// and writes back what RewriteHba returns.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel {

// The rows in the order the dialog shows and writes them.
enum HbaRowIndex { kHbaLok = 0, kHbaNet = 1, kHbaAll = 2 };

struct HbaRow {
  bool on = false;
  std::array<std::string, 4> parts;
  // One of HbaMasks().
  std::string mask;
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
// the network although no row shows them: other methods than a password
// (trust...), other types, databases or users, other address forms, and a
// row's earlier lines that its later line hides.
std::vector<std::string> HbaHiddenGrants(std::string_view text);

// True when every part holds one to three digits of a value up to 255 and
// the mask is one of HbaMasks().
bool HbaRowValid(const HbaRow& row);

// "host    all    all    " address mask "    md5" and the line end; each
// address part written as its decimal number ("010" as "10").
std::string HbaHostLine(const HbaRow& row, std::string_view eol);

enum class HbaFault { None, BadAddress, NoIpv4Block };

struct HbaRewrite {
  HbaFault fault = HbaFault::None;
  int row = -1;      // the row whose address is not valid
  std::string text;  // the new file, when fault is None
};

// The new file. The IPv4 block runs from the line that starts with
// "# IPv4 local connections:" to the line that starts with
// "# IPv6 local connections:" (or the end of the file). The block gets its
// comment line, the host line of each ticked row (this machine, network,
// all networks), then its other lines; the row lines the rows were read
// from leave it. Outside the block a row line for a network is commented
// out (the ticked rows now stand for it); loopback ones stay. Every hidden
// grant, inside the block or out, is commented out with a leading "#".
// Everything else stays byte for byte. Lines end as the IPv4 comment's line
// does (CR LF when it has no line end). A ticked row with an invalid
// address, or a file without the IPv4 comment, gives a fault and no text.
HbaRewrite RewriteHba(std::string_view text, const HbaRows& rows);

// One rule as the server reports it (pg_hba_file_rules): type, databases and
// users as the server's array texts ("{all}"), address, netmask, method.
struct HbaServerRule {
  std::string type, database, user, address, netmask, method;
};

// True when the server's rule lets in nobody beyond the ticked rows: it
// rejects, is for the local socket, reaches only loopback addresses, or is
// exactly a ticked row's line.
bool HbaRuleShown(const HbaServerRule& rule, const HbaRows& rows);

}  // namespace brimvel

// The host lines of the database server's client-access file (pg_hba.conf)
// as the server-access dialog shows and writes them: three rows (this
// machine, one local network, all networks), each an IPv4 address of four
// parts and a mask.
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
  // One of HbaMasks(), or "" when the file held another mask.
  std::string mask;
  // The address and mask of the file's line the row was filled from ("" when
  // none): saving replaces that line and keeps the row's other lines.
  std::string loaded;
};
using HbaRows = std::array<HbaRow, 3>;

// "/32", "/24", "/16", "/8", "/0".
const std::vector<std::string>& HbaMasks();

// Boxes cleared, fields empty, masks "/32", "/24" and "/0".
HbaRows HbaStartRows();

// The rows filled from the file's lines, taken in file order (a later line
// of a row overwrites an earlier one). Only lines "host all all" with an
// IPv4 address and a mask count: comments, blank lines, local lines, lines
// for one database or user (replication) and IPv6 lines are passed over.
// The first address part chooses the row: "127" this machine, "0" all
// networks, anything else the network.
HbaRows ReadHbaRows(std::string_view text);

// True when every part holds one to three digits of a value up to 255 and
// the mask is one of HbaMasks().
bool HbaRowValid(const HbaRow& row);

// "host    all    all    " address mask "    md5" and the line end.
std::string HbaHostLine(const HbaRow& row, std::string_view eol);

enum class HbaFault { None, BadAddress, NoIpv4Block };

struct HbaRewrite {
  HbaFault fault = HbaFault::None;
  int row = -1;      // the row whose address is not valid
  std::string text;  // the new file, when fault is None
};

// The new file: everything before "# IPv4 local connections:" and from
// "# IPv6 local connections:" on stays byte for byte; the block between
// gets its comment line, the host line of each ticked row (this machine,
// network, all networks), then the block's other lines unchanged: every
// line but the "host all all" lines the rows were filled from. Without an
// IPv6 comment after it the block runs to the end of the file. Lines end as
// the IPv4 comment's line does (CR LF when it has no line end). A ticked
// row with an invalid address, or a file without the IPv4 comment, gives a
// fault and no text.
HbaRewrite RewriteHba(std::string_view text, const HbaRows& rows);

}  // namespace brimvel

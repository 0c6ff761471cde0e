// The table record every table button carries, and the pure rules of the
// hall: a table's status and colours, the zone tabs' offsets.
//
// The record is shared: the hall's chosen-table box holds the chosen button's
// own record (the same object), so a change through one holder is seen
// through the other.
#pragma once

#include "didizev/decimal.h"
#include "didizev/value.h"

#include <memory>
#include <string>

namespace brimvel {

// Table status letters.
namespace Status {
inline constexpr const char* Free = "S";     // no waiter holds the table
inline constexpr const char* Own = "A";      // the logged-in waiter's table
inline constexpr const char* Other = "Z";    // another waiter's table
inline constexpr const char* Missing = "N";  // no row in stolovi (also before the first refresh)
}  // namespace Status

struct TableRecord {
  long reon = 0;                  // zone code
  long sto = 0;                   // table code
  long porudzbina = 0;            // open orders
  didizev::Decimal iznos;         // open amount
  std::string status = Status::Missing;
  std::string konobar;            // the waiter's first name and surname
  std::string naziv;              // the table's name
};
using TableRef = std::shared_ptr<TableRecord>;

// A table may be chosen (worked on) only when it is free or the waiter's own.
bool CanBeChosen(const TableRecord& t);

// Why the waiter cannot choose a touched table, for a box; empty when the
// table can be chosen or no reason is known.
std::string RefusalText(const TableRecord& t);

// The status of a table whose stolovi row holds waiter code `konobar`, for
// the logged-in user `userCode`: "S" when the code is empty, "A" when it is
// the user's own code, "Z" otherwise. A waiter is the whole user code: two
// users whose codes share their first characters are different waiters.
std::string TableStatus(const std::string& konobar, const std::string& userCode);

// The waiter code written to a table's row for a user: the whole trimmed code.
std::string WaiterCode(const std::string& userCode);

// The SysApp colour scheme of a status: ClrTblZuti, ClrTblZeleni,
// ClrTblCrveni, any other letter ClrTblCrni.
std::string SchemeName(const std::string& status);
// Element `n` (from 1) of that scheme, as a colour number.
long SchemeColour(const std::string& status, int n);
// The status colour (the scheme's third) and text colour (its fourth).
inline long StatusColour(const std::string& status) { return SchemeColour(status, 3); }
inline long StatusTextColour(const std::string& status) { return SchemeColour(status, 4); }

// The tab placement of zone page `index` (from 1) of `count` pages: percent
// of the tab row left free before and after its tab.
struct TabOffsets {
  double pre = 0;
  double post = 0;
};
TabOffsets ZoneTabOffsets(int index, int count);

// "Ime Prezime" of the logged-in waiter: both trimmed, joined by one blank.
std::string WaiterName();

}  // namespace brimvel

// The version of the database schema the program is built for. A database
// made by db/ records the version of its schema (function verzija_baze(),
// db/version.sql); an existing database is never upgraded, so the program
// works only with a database of its own version and refuses any other,
// before it writes a thing to it: the till database at start, the master
// before anything is sent to it, read from it or written with it (the daily
// settlement, the synchronisation, the permanent link at start, the stock
// report, the settings' fetch). A database made before versions were
// recorded tells none and counts as another version.
#pragma once

#include "sqlgate/tpostgre.h"

namespace gui {
class Window;
}

namespace brimvel {

// Raised together with the number in db/version.sql.
inline constexpr int kSchemaVersion = 4;

// The start-up's word when the till database is of another version.
inline constexpr const char* kTillDbOtherVersion =
    "Baza podataka je napravljena za drugu verziju programa.\r\n"
    "Napravite novu bazu podataka kako piše u uputstvu programa (README), pa ponovo pokrenite program.";
// The word of every way to the master when the master is of another version.
inline constexpr const char* kMasterDbOtherVersion =
    "Matična baza je napravljena za drugu verziju programa; ništa nije poslato.\r\n"
    "Napravite novu matičnu bazu i prenesite u nju podatke stare kako piše u uputstvu programa (README).";

// The version the database on `conn` records; 0 when it records none (or
// cannot be asked).
int SchemaVersion(const sqlgate::ConnRef& conn);

// True when the database on `conn` is of the program's version.
bool SchemaCurrent(const sqlgate::ConnRef& conn);

// The look every way to the master takes before it sends, reads or writes
// anything: true when the master on `master` (connected), or the one `params`
// name (reached on a connection of its own for the look), is of another
// version, which is then said in an error box over `owner`
// (kMasterDbOtherVersion) and the way ends there. A master that cannot be
// reached is not refused here: each way says that in its own words.
bool RefusedOtherMaster(const sqlgate::ConnRef& master, gui::Window* owner);
bool RefusedOtherMaster(const sqlgate::ConnParams& params, gui::Window* owner);

}  // namespace brimvel

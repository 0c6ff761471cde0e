// The version of the database schema the program is built for. A database
// made by db/ records the version of its schema (function verzija_baze(),
// db/version.sql); an existing database is never upgraded, so the program
// works only with a database of its own version and refuses any other,
// before it writes a thing to it: the till database at start, the master
// before anything is sent to it, read from it or written with it (the daily
// settlement, the synchronisation, the permanent link at start, the stock
// report, the settings' fetch). A database made before versions were
// recorded tells none and counts as another version.
//
// The master is looked up the way the work reaches it: a way that works from
// the till's process on a connection of its own looks there; one whose
// statements run on the till database's server (the synchronisation, the
// settlement's sending, the permanent link) asks that server, which reaches
// the master as those statements do. A master whose version cannot be looked
// up is not used either, and the reason is said.
#pragma once

#include "sqlgate/tpostgre.h"

#include <optional>
#include <string>

namespace gui {
class Window;
}

namespace brimvel {

// Raised together with the number in db/version.sql.
inline constexpr int kSchemaVersion = 8;

// The start-up's word when the till database is of another version.
inline constexpr const char* kTillDbOtherVersion =
    "Baza podataka je napravljena za drugu verziju programa.\r\n"
    "Napravite novu bazu podataka kako piše u uputstvu programa (README), pa ponovo pokrenite program.";
// The start-up's word on a till database of another version, told how many
// receipts in it the master has not yet got (nullopt: the database could not
// tell). Receipts not sent are only there, so it then asks for them to be
// sent before the database is made new.
std::string TillDbOtherVersionText(std::optional<long> unsent);

// The receipts on `till` waiting for the master, read in a way a schema of
// another version can answer or refuse without harm; 0 when the settings name
// no master (the queue is then never sent), nullopt when it cannot be read.
std::optional<long> UnsentReceipts(const sqlgate::ConnRef& till);

// The word of every way to the master when the master is of another version.
// The box breaks its lines at ";": these words hold none, so that no sentence
// is broken.
inline constexpr const char* kMasterDbOtherVersion =
    "Matična baza je napravljena za drugu verziju programa, ništa nije poslato.\r\n"
    "Napravite novu matičnu bazu i prenesite u nju podatke stare kako piše u uputstvu programa (README).";

// The word of a way to the master whose version cannot be looked up; the
// server's reason follows it.
inline constexpr const char* kMasterVersionUnknown =
    "Verzija matične baze ne može da se proveri, ništa nije poslato.\r\n";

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

// Why the master that the till database on `till` reaches from its server
// may not be used: kMasterDbOtherVersion, or kMasterVersionUnknown and the
// reason; "" for a master of the program's version. `link` names an open
// link of the server or gives a connection text; empty, it is the master of
// the settings row as it stands (the synchronisation's functions' way).
// Leaves the till's transaction, if any, usable.
std::string MasterRefusalOnServer(const sqlgate::ConnRef& till, const std::string& link = "");
// kMasterVersionUnknown with the reason: the server's message of the last
// statement that failed on `till` (the link to the master not made, say).
std::string MasterVersionUnknownText(const sqlgate::ConnRef& till);
// The same, said in an error box over `owner`; true when refused.
bool RefusedMasterOnServer(const sqlgate::ConnRef& till, gui::Window* owner, const std::string& link = "");

}  // namespace brimvel

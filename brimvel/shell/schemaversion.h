// The version of the database schema the program is built for. A database
// made by db/ records the version of its schema (function verzija_baze(),
// db/version.sql); an existing database is never upgraded, so the program
// works only with a database of its own version and refuses any other,
// before it writes a thing to it: the till database at start, the master
// before the daily settlement sends anything. A database made before
// versions were recorded tells none and counts as another version.
#pragma once

#include "sqlgate/tpostgre.h"

namespace brimvel {

// Raised together with the number in db/version.sql.
inline constexpr int kSchemaVersion = 3;

// The start-up's word when the till database is of another version.
inline constexpr const char* kTillDbOtherVersion =
    "Baza podataka je napravljena za drugu verziju programa.\r\n"
    "Napravite novu bazu podataka kako piše u uputstvu programa (README), pa ponovo pokrenite program.";
// The daily settlement's word when the master is of another version.
inline constexpr const char* kMasterDbOtherVersion =
    "Matična baza je napravljena za drugu verziju programa; ništa nije poslato.\r\n"
    "Napravite novu matičnu bazu i prenesite u nju podatke stare kako piše u uputstvu programa (README).";

// The version the database on `conn` records; 0 when it records none (or
// cannot be asked).
int SchemaVersion(const sqlgate::ConnRef& conn);

// True when the database on `conn` is of the program's version.
bool SchemaCurrent(const sqlgate::ConnRef& conn);

}  // namespace brimvel

// Where the program's database connection comes from: the built-in values
// (host localhost, port 5432, database kasa, user dorak), replaced by the
// connection file of the user's config folder, replaced in turn by the PG*
// environment variables. The password is never built in: it comes from the
// connection file's "password" line or the client library's password file.
#pragma once

#include "didizev/ttype.h"
#include "sqlgate/tpostgre.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace brimvel {

// $XDG_CONFIG_HOME/brimvel/connection.conf, or ~/.config/brimvel/connection.conf.
std::string ConnConfigPath();

// Lines "key=value" (host, port, dbname, user, password, sslmode, ...);
// blank lines and lines starting with "#" are skipped, blanks around keys and
// values removed.
sqlgate::ConnParams ParseConnConfig(std::string_view text);

// The connection values the program uses: built-in < file < environment.
sqlgate::ConnParams ProgramConnParams(const std::string& configPath);

// The connection values of the master database: host, database and user
// trimmed, the password exactly as given (its blanks are part of it), each
// passed as it is (a blank, ";" or a quote inside stays part of the value),
// the port 5432 when none above 0 is given. Texts travel as UTF-8, as on the
// program's own connection.
sqlgate::ConnParams MasterConnParams(const std::string& host, long port, const std::string& db,
                                     const std::string& user, const std::string& pass);

// Width of the settings' master_pass column.
inline constexpr std::size_t kMasterPassWidth = 10;

// The master's password as the settings row holds it. The settings store it
// as typed; older rows hold it trimmed and padded with blanks to the
// column's width (an empty one as all blanks), and that padding is no part
// of it: a value of the full width that ends in a blank and does not start
// with one, or is all blanks, is read without its trailing blanks. (So a
// typed password of that shape cannot be told from an older row.)
std::string MasterPassword(const std::string& stored);

// The master connection the settings (SysPos) name: Master_Host,
// Master_Port, Master_Db, Master_User and Master_Pass.
sqlgate::ConnParams MasterSettingsParams(const didizev::TType& settings);

// The tills' time zone: the one the till database's sessions keep (its
// server's). A till's day is read in it, on the master as well, whatever
// the master's server keeps.
std::string TillTimeZone(const sqlgate::ConnRef& till);

// `params` with the session kept in `zone` from the start ("options"; a
// blank or a backslash in the zone escaped, so it stays one value); an
// empty zone leaves them as they are.
sqlgate::ConnParams InTimeZone(sqlgate::ConnParams params, const std::string& zone);

}  // namespace brimvel

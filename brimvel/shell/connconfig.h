// Where the program's database connection comes from: the built-in values
// (host localhost, port 5432, database kasa, user dorak), replaced by the
// connection file of the user's config folder, replaced in turn by the PG*
// environment variables. The password is never built in: it comes from the
// connection file's "password" line or the client library's password file.
#pragma once

#include "sqlgate/tpostgre.h"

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

// The connection values of the master database as the settings hold them,
// each value trimmed and passed as it is (a blank or a quote inside stays part
// of the value). Texts travel as UTF-8, as on the program's own connection.
sqlgate::ConnParams MasterConnParams(const std::string& host, long port, const std::string& db,
                                     const std::string& user, const std::string& pass);

}  // namespace brimvel

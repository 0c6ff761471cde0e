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

}  // namespace brimvel

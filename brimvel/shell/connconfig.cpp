/*
 * Assembles connection parameters as key and value pairs for the program's own database and for
 * the master. Sources are laid over one another through Put, where a later value replaces an
 * earlier one and an empty value changes nothing. The master's parameters come from the settings
 * record instead, with its password unpadded first.
 */
#include "brimvel/shell/connconfig.h"

#include "didizev/text.h"
#include "sqlgate/statements.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace brimvel {

namespace {

std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// Keeps each key once: a known key gets the new value in place, a new one goes to the end. An
// empty value is dropped, so a bare "host=" in the file leaves the default standing.
void Put(sqlgate::ConnParams& params, const std::string& key, const std::string& value) {
  if (value.empty()) return;
  for (auto& [k, v] : params) {
    if (k == key) {
      v = value;
      return;
    }
  }
  params.emplace_back(key, value);
}

}  // namespace

std::string ConnConfigPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : ".") + "/.config";
  }
  return base + "/brimvel/connection.conf";
}

sqlgate::ConnParams ParseConnConfig(std::string_view text) {
  sqlgate::ConnParams params;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    // Splits at the first "=", so a password may hold more of them: "password=a=b" gives "a=b".
    const auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    Put(params, Trim(std::string_view(t).substr(0, eq)), Trim(std::string_view(t).substr(eq + 1)));
  }
  return params;
}

sqlgate::ConnParams ProgramConnParams(const std::string& configPath) {
  // builtInConnParams already gives PG* precedence over the built-in values;
  // the file comes in between, so the environment is applied once more.
  sqlgate::ConnParams params = {{"host", "localhost"}, {"port", "5432"}, {"dbname", "kasa"}, {"user", "dorak"}};
  std::ifstream in(configPath);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    for (const auto& [k, v] : ParseConnConfig(text.str())) Put(params, k, v);
  }
  for (const auto& [k, v] : sqlgate::builtInConnParams()) {
    // Any key but the first three is looked up as PGUSER, so a further key needs a case of its own
    // here.
    const char* env = k == "host" ? "PGHOST" : k == "port" ? "PGPORT" : k == "dbname" ? "PGDATABASE" : "PGUSER";
    const char* set = std::getenv(env);
    if (set && *set) Put(params, k, v);
  }
  return params;
}

sqlgate::ConnParams MasterConnParams(const std::string& host, long port, const std::string& db,
                                     const std::string& user, const std::string& pass) {
  sqlgate::ConnParams params;
  Put(params, "host", Trim(host));
  Put(params, "port", std::to_string(port > 0 ? port : 5432));
  Put(params, "dbname", Trim(db));
  Put(params, "user", Trim(user));
  Put(params, "password", pass);
  Put(params, "client_encoding", "UTF8");
  return params;
}

std::string MasterPassword(const std::string& stored) {
  const std::string trimmed = didizev::RTrim(stored);
  // "abc" and seven blanks is read as "abc", and ten blanks as an empty password. "abc" with one
  // blank is too short to be padding and stays whole.
  const bool padded = didizev::Len(stored) == kMasterPassWidth && stored.back() == ' ' &&
                      (trimmed.empty() || trimmed.front() != ' ');
  return padded ? trimmed : stored;
}

sqlgate::ConnParams MasterSettingsParams(const didizev::TType& settings) {
  const auto text = [&settings](const char* name) { return settings.Get(name).Text(); };
  return MasterConnParams(text("Master_Host"), static_cast<long>(settings.Get("Master_Port").Number().ToInt64()),
                          text("Master_Db"), text("Master_User"), MasterPassword(text("Master_Pass")));
}

std::string TillTimeZone(const sqlgate::ConnRef& till) {
  return didizev::AllTrim(sqlgate::PGGET(till, "select current_setting('TimeZone');").Text());
}

sqlgate::ConnParams InTimeZone(sqlgate::ConnParams params, const std::string& zone) {
  if (zone.empty()) return params;
  std::string option = "-c TimeZone=";
  for (const char c : zone) {
    if (c == ' ' || c == '\\') option += '\\';
    option += c;
  }
  Put(params, "options", option);
  return params;
}

}  // namespace brimvel

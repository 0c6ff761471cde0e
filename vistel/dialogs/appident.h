#pragma once
// The application identity that the message boxes read after every box (the
// source name of the system log entries). The program shell fills it at
// start-up from its application record; until then the system's own identity
// stands.

#include <string>

namespace vistel {

struct AppIdent {
  std::string family = "QDX";
  std::string edition = "Tarsilon";
  std::string version = "2.1";
};

const AppIdent& AppIdentity();
void SetAppIdentity(AppIdent ident);

// "QDX_Tarsilon_2.1": the three parts joined by underscores, no blanks added.
std::string EventSource(const AppIdent& ident);

}  // namespace vistel

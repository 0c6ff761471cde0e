/*
 * Switches the default connection's search path to one receipt's year and back; one process-wide
 * string holds the year in force, so nested ReceiptYear objects must end in reverse order.
 */
#include "brimvel/shell/yearschema.h"

#include "brimvel/shell/records.h"
#include "didizev/text.h"
#include "sqlgate/statements.h"

#include <algorithm>
#include <cctype>

namespace brimvel {
namespace {

// PathTo joins the name into SQL unquoted: "posl2026" passes, "posl26" fails on its length.
bool IsYearSchema(const std::string& sema) {
  return sema.size() == 8 && sema.compare(0, 4, "posl") == 0 &&
         std::all_of(sema.begin() + 4, sema.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool PathTo(const std::string& sema) {
  return sqlgate::PGEXEC(nullptr, "set search_path to public, root, funkcije, " + sema + ";");
}

// The year a living ReceiptYear put on the path; empty: the session's.
std::string& MovedTo() {
  static std::string year;
  return year;
}

}  // namespace

std::string SessionYearSchema() { return "posl" + didizev::AllTrim(SysApp().Get("Godina").Text()); }

std::string PathYearSchema() { return MovedTo().empty() ? SessionYearSchema() : MovedTo(); }

ReceiptYear::ReceiptYear(const std::string& sema) : previous_(MovedTo()) {
  const std::string name = didizev::AllTrim(sema);
  if (IsYearSchema(name) && name != PathYearSchema()) moved_ = PathTo(name);
  // Recorded only after the path was set; otherwise the destructor does nothing.
  if (moved_) MovedTo() = name;
}

ReceiptYear::~ReceiptYear() {
  if (!moved_) return;
  // Must precede PathTo, since PathYearSchema reads it: an empty previous_ yields the session's
  // year.
  MovedTo() = previous_;
  PathTo(PathYearSchema());
}

}  // namespace brimvel

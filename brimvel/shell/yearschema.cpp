#include "brimvel/shell/yearschema.h"

#include "brimvel/shell/records.h"
#include "didizev/text.h"
#include "sqlgate/statements.h"

#include <algorithm>
#include <cctype>

namespace brimvel {
namespace {

bool IsYearSchema(const std::string& sema) {
  return sema.size() == 8 && sema.compare(0, 4, "posl") == 0 &&
         std::all_of(sema.begin() + 4, sema.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool PathTo(const std::string& sema) {
  return sqlgate::PGEXEC(nullptr, "set search_path to public, root, funkcije, " + sema + ";");
}

}  // namespace

std::string SessionYearSchema() { return "posl" + didizev::AllTrim(SysApp().Get("Godina").Text()); }

ReceiptYear::ReceiptYear(const std::string& sema) {
  const std::string name = didizev::AllTrim(sema);
  if (IsYearSchema(name) && name != SessionYearSchema()) moved_ = PathTo(name);
}

ReceiptYear::~ReceiptYear() {
  if (moved_) PathTo(SessionYearSchema());
}

}  // namespace brimvel

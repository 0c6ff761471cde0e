/*
 * Derives a table's status letter from the waiter code in its row, and from that letter whether
 * the table may be chosen, why not, and its colours from SysApp.
 */
#include "brimvel/hall/tablerecord.h"

#include "brimvel/shell/records.h"
#include "didizev/text.h"

namespace brimvel {

bool CanBeChosen(const TableRecord& t) { return t.status == Status::Own || t.status == Status::Free; }

std::string RefusalText(const TableRecord& t) {
  // Status "N" also ends here: an empty text does not prove that the table can be chosen.
  if (t.status != Status::Other) return {};
  const std::string table = t.naziv.empty() ? std::string("Sto") : t.naziv;
  const std::string waiter = didizev::AllTrim(t.konobar);
  return table + " zadužuje " + (waiter.empty() ? std::string("drugi konobar") : "konobar " + waiter) + ".";
}

std::string WaiterCode(const std::string& userCode) { return didizev::AllTrim(userCode); }

std::string TableStatus(const std::string& konobar, const std::string& userCode) {
  const std::string code = didizev::AllTrim(konobar);
  // Tested before the comparison, so a blank row stays free even when the user code is blank too.
  if (code.empty()) return Status::Free;
  return code == WaiterCode(userCode) ? Status::Own : Status::Other;
}

std::string SchemeName(const std::string& status) {
  if (status == Status::Own) return "ClrTblZuti";
  if (status == Status::Free) return "ClrTblZeleni";
  if (status == Status::Other) return "ClrTblCrveni";
  return "ClrTblCrni";
}

long SchemeColour(const std::string& status, int n) {
  const didizev::Value scheme = SysApp().Get(SchemeName(status));
  // Without the lower bound, n = 0 would read element -1.
  if (!scheme.IsArray() || n < 1 || static_cast<size_t>(n) > scheme.AsArray()->size()) return 0;
  return (*scheme.AsArray())[n - 1].Number().ToInt64();
}

TabOffsets ZoneTabOffsets(int index, int count) {
  if (count <= 0) return {};
  // Page 2 of 4: width 25, so 25 before and 50 after.
  const double width = 100.0 / count;
  return {(index - 1) * width, 100.0 - index * width};
}

std::string WaiterName() {
  // Two blank names give " ", not an empty string.
  return didizev::AllTrim(SysUsr().Get("Ime").Text()) + " " + didizev::AllTrim(SysUsr().Get("Prezime").Text());
}

}  // namespace brimvel

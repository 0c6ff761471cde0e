/*
 * Builds the hall's query templates and runs them row by row, turning a failed run into false and
 * a column that is not text into an empty string.
 */
#include "brimvel/hall/hallsql.h"

#include "brimvel/shell/records.h"
#include "sqlgate/libpq_binding.h"
#include "sqlgate/statements.h"

namespace brimvel {

std::shared_ptr<didizev::TQuery> HallQuery(std::initializer_list<std::string> lines) {
  auto q = didizev::TQuery::New();
  for (const std::string& line : lines) q->Query += line + "\r\n";
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  return q;
}

bool EachRow(const std::shared_ptr<didizev::TQuery>& q,
             const std::function<void(const sqlgate::TResult& result, int row)>& row) {
  const sqlgate::ResultRef res = sqlgate::PGUSE(nullptr, q);
  // A query that finds no rows still counts as run: `row` is never called and the result is true.
  const bool ran = res && res->resultStatus() == sqlgate::kPgresTuplesOk;
  if (ran)
    for (int r = 1; r <= res->rows(); ++r) row(*res, r);
  sqlgate::PGCLOSE(res);
  return ran;
}

std::string TextOf(const didizev::Value& v) { return v.IsText() ? v.Text() : std::string(); }

}  // namespace brimvel

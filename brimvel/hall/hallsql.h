// Small helpers of the hall's statements: a statement template made of lines
// (each ended by CR LF) with the firm code already set, and a query run row
// by row that tells whether it could be run at all.
#pragma once

#include "didizev/tquery.h"
#include "sqlgate/tresult.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace brimvel {

// A template of these lines with Klijent = SysPos:Kli_Sifra.
std::shared_ptr<didizev::TQuery> HallQuery(std::initializer_list<std::string> lines);

// Runs the query on the process-wide connection and hands every row (from 1)
// to `row`; false when the query failed (the database layer has shown why).
bool EachRow(const std::shared_ptr<didizev::TQuery>& q,
             const std::function<void(const sqlgate::TResult& result, int row)>& row);

// A text column of a result; NULL reads as no text.
std::string TextOf(const didizev::Value& v);

}  // namespace brimvel

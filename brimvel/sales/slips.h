// The two slips an order prints when it is stored: the kitchen slip (the
// order's kitchen articles with their summed quantities) and the order slip
// (every line, the total). 30-column lines ended by CR LF, built without any
// device; NFPRINT sends them.
#pragma once

#include "didizev/decimal.h"

#include <string>
#include <vector>

namespace brimvel {

struct KuhinjaRow {
  std::string naziv;
  didizev::Decimal kol;
};

struct PorudzbinaRow {
  long rb = 0;  // the line's number in the order
  std::string naziv;
  didizev::Decimal kol, cena, iznos;
};

// "001258001234" -> "001-258-001234".
std::string DokIdText(const std::string& dokId);

// `when` is the date and time as "dd.mm.yyyy HH:MM:SS".
std::string KuhinjaSlip(const std::string& dokId, const std::string& when, const std::vector<KuhinjaRow>& rows);
std::string PorudzbinaSlip(const std::string& dokId, const std::string& waiter, const std::string& when,
                           const std::vector<PorudzbinaRow>& rows, const didizev::Decimal& total);

}  // namespace brimvel

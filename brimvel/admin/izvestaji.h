// The main window's two stored reports: the sales of one day over the local
// database ("PRODAJA" kind "P") and the stock of one day for the own outlet or
// one of its warehouses over the master database ("PRODAJA" kind "S"), whose
// session keeps the tills' time zone: a day is the tills' day, whatever zone
// the master's server keeps.
#pragma once

#include "didizev/value.h"

#include <string>
#include <utility>
#include <vector>

namespace gui {
class Window;
}

namespace brimvel {

// The own outlet's entry of the outlet list: {code and name cut or padded to
// 25 characters, code}.
std::pair<std::string, std::string> OwnOutlet(const std::string& sifra, const std::string& naziv);

// The query of the outlet's warehouses on the master.
extern const char* const kMagaciniQuery;

void IzvProdaje(gui::Window* main);
void IzvStanja(gui::Window* main);

}  // namespace brimvel

// Small functions beside the start-up: the order screen's clock, the
// on-screen keyboard toggle, a second connection to the master database and
// a short text scrambler (not for secrets: anyone with the program can undo it).
#pragma once

#include "sqlgate/tpostgre.h"

#include <functional>
#include <string>

namespace brimvel {

// Sets a caption to the clock text of now ("dd.mm.yyyy HH:MM:SS").
void TIMER(const std::function<void(const std::string&)>& setCaption);

// Starts the on-screen keyboard, or closes it when it is open.
void OSK();
void VKEYBCREATE();
void VKEYBDESTROY();

// A second connection to the master database from the settings in SysPos,
// prepared as the program's own connection is; null when it cannot connect.
sqlgate::ConnRef REMOTECONNECT();
void REMOTEDISCONNECT(const sqlgate::ConnRef& conn);

// Ten characters: text (filled up to ten) shifted by the key's sum.
std::string MYCRYPT(const std::string& text, const std::string& key);

}  // namespace brimvel

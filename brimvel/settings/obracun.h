// The daily settlement with the master database ("Dnevni obračun"): sends
// the till's waiting receipts, lets the master take them over and post
// them, and for every day with unposted receipts posts them on the master's
// daily document of kind "955" of the outlet and, for a day on which a
// warehouse gave out goods, of that warehouse (none for a day on which it
// gave out nothing). Whichever till settles, every
// receipt the master took over (of any outlet of the firm, sent by a
// settlement or by the synchronisation) is posted on its own outlet's
// document of its day, and each of its lines on the document of the
// warehouse that gave out its goods (its outlet's, when the line names no
// other). A receipt the master cannot post (it knows not the outlet or
// warehouse) waits and is counted and named in the end (with its till, its
// outlet and the codes unknown), which then does not say that the settlement
// is done.
//
// The master's part runs in one transaction on a connection of its own: a
// statement that fails there undoes the whole part and the run reports it,
// so a receipt is either posted on its day's document or still waiting for
// the next run. The outlet's days come from the local receipts not yet sent
// and from this till database's receipts the master holds unposted, the
// other places' days from the receipts the master took over and no document
// took in, so a run that failed on the master is made good by the next one
// of any till. Documents are found again by firm, outlet or
// warehouse, kind and day, so nothing is posted twice.
//
// A master of another schema version than the program's (schemaversion.h)
// is refused before anything is sent, looked up both on the run's own
// connection and from the till database's server, which sends the receipts:
// the run ends with kMasterDbOtherVersion, or with kMasterVersionUnknown and
// the reason when the server cannot look the version up, and the receipts
// wait on the till.
//
// A receipt that changed after it was sent (the fiscal device or the
// administrator settled it) is sent again, and the master's copy follows it.
// A run after which receipts still wait (for the device's word, or for the
// next sending) says how many instead of that the settlement is done. A run
// whose receipts the server sent while the program cannot reach the master
// says how many went, and that the master takes them over and posts them
// with the next run. A receipt the master cannot take (of any till) holds
// back no other: the master sets it aside with its reason, and the run names
// the firm's. Ids and codes are named as received, a control character in
// them shown as its escape.
//
// The account the master posts with is a setting: registry store key
// kObracunKey, values "User" and "Password".
#pragma once

#include "didizev/date.h"
#include "sqlgate/tpostgre.h"

#include <string>

namespace gui {
class Window;
}

namespace brimvel {

inline constexpr const char* kObracunKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarsilon\\Obracun";

// The statement that makes the daily document of kind "955" for the
// warehouse or outlet `objekat` of firm `klijent` and the day `datum` on the
// master, returning its id.
std::string DokNovi(const std::string& klijent, const std::string& objekat, const didizev::Date& datum);

// What a run ends with: the message and its kind (150 done, 151 done with
// receipts left for a later run, 152 failed).
struct ObracunEnd {
  int kind = 150;
  std::string text;
};

// The settlement without its question: the local work on `local`, the
// master's on a new connection made with `master`. Reads the firm, the
// outlet and the year from SysPos and SysApp.
ObracunEnd RunObracun(const sqlgate::ConnRef& local, const sqlgate::ConnParams& master);

// The main window's command: asks, runs over the program's connection and
// the master of the settings, and shows how it ended.
void Obracun(gui::Window* mainWindow);

}  // namespace brimvel

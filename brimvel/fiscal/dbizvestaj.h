// The record of a fiscal daily report: the totals the device printed go into
// one row of kasa_report, and a document header of kind "250" in kasa_dok
// numbers the report in the till's own sequence (till code + "250" + six
// digits).
#pragma once

#include "didizev/value.h"

#include <string>
#include <vector>

namespace brimvel {

// Stores the daily totals ({name, value} pairs: Datum, Vreme, Broj, Iznos,
// Gotovina, Cek, Kartica, T0..T9). Row and header are written together or not
// at all; false when nothing was stored: the database layer has shown why,
// and one box tells the cashier that the printed report was not stored.
bool DBIZVESTAJ(const didizev::Value& totals);

// Tells the cashier, in one warning, the daily report's figures that the
// device did not give (refused, or a field that did not hold its number
// whole), in the user's words ("gotovina", "kartica", "ček", "broj
// izveštaja"...). They are stored as 0, as for a refused read, so the row
// must not be taken for the device's word on them. Nothing is shown for none.
void TellUnreadFigures(const std::vector<std::string>& figures);

// The document id of the till's next daily report, read from its headers.
std::string NextDailyReportId();

}  // namespace brimvel

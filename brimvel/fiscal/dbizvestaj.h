// The record of a fiscal daily report: the totals the device printed go into
// one row of kasa_report, and a document header of kind "250" in kasa_dok
// numbers the report in the till's own sequence (till code + "250" + six
// digits).
#pragma once

#include "didizev/value.h"

#include <string>

namespace brimvel {

// Stores the daily totals ({name, value} pairs: Datum, Vreme, Broj, Iznos,
// Gotovina, Cek, Kartica, T0..T9). Row and header are written together or not
// at all; false when nothing was stored (the database layer has shown why).
bool DBIZVESTAJ(const didizev::Value& totals);

// The document id of the till's next daily report, read from its headers.
std::string NextDailyReportId();

}  // namespace brimvel

// The process-wide records of the program: SysApp (the application record),
// SysPos (the settings row of table postavka) and SysUsr (the logged-in
// user's row of table korisnik).
//
// Only what the fiscal code reads is here so far: the start-up fills the rest.
#pragma once

#include "didizev/ttype.h"

namespace brimvel {

// The records live for the whole run; they are made on first use, SysApp with
// its defaults (MaxKusur 5000, MaxKusurCek 500, MaxLength 30, Decimals 2).
didizev::TType& SysApp();
didizev::TType& SysPos();
didizev::TType& SysUsr();

// Puts the defaults of SysApp back and empties SysPos and SysUsr (start-up,
// and tests that change them).
void ResetSysRecords();

}  // namespace brimvel

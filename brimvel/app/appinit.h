// The check of the user's regional and window-border settings against the
// fixed text forms the program reads and writes; offers to correct them.
#pragma once

#include <string>
#include <vector>

namespace brimvel {

struct RegionalValue {
  const char* name;
  const char* needed;
};

// The regional values the program needs, in the order they are checked and written.
const std::vector<RegionalValue>& RegionalValues();
const std::vector<RegionalValue>& BorderValues();

// A value is correct when its text begins with the needed text.
bool RegionalCorrect(const std::string& value, const std::string& needed);

// Runs the check at start-up (before the database is opened).
void APPINIT();

}  // namespace brimvel

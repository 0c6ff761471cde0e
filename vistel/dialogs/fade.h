#pragma once
// The fade-in of a dialog: the alpha values (0..255) it passes through, one
// every kFadeStepMs, ending fully opaque.

#include <vector>

namespace vistel {

inline constexpr int kFadeStepMs = 50;

// With n steps the window passes through 255 * i / 100 for i = 100/n, 2*100/n
// ... up to 100, then 255 once more; n <= 0 means no fade (no values).
std::vector<double> FadeAlphas(int steps);

}  // namespace vistel

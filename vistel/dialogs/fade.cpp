#include "vistel/dialogs/fade.h"

namespace vistel {

std::vector<double> FadeAlphas(int steps) {
  std::vector<double> alphas;
  if (steps <= 0) return alphas;
  // The k-th percentage is k * 100 / n rather than a running sum of the step,
  // so rounding never adds or drops the last step.
  for (int k = 1; k <= steps; ++k) alphas.push_back(255.0 * (k * 100.0 / steps) / 100.0);
  alphas.push_back(255.0);
  return alphas;
}

}  // namespace vistel

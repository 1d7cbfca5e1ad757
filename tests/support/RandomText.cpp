/*
 * Draws a count from 0 to maxPieces, then appends that many pieces, each picked uniformly and with
 * repeats allowed. `pieces` must not be empty.
 */
#include "support/RandomText.h"

namespace tonaro::testsupport {

std::string RandomText(std::mt19937& random, std::span<const std::string> pieces, int maxPieces) {
  std::uniform_int_distribution<int> length(0, maxPieces);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::string text;
  for (int count = length(random); count > 0; --count) text += pieces[pick(random)];
  return text;
}

}  // namespace tonaro::testsupport

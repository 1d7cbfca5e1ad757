#pragma once

// Random texts for the tests that feed a reader whatever bytes may come:
// built from pieces that matter to the reader, so that odd combinations of
// them turn up far more often than in random bytes.

#include <random>
#include <span>
#include <string>

namespace tonaro::testsupport {

// From 0 to `maxPieces` pieces (as many as `random` draws first), each one
// drawn from `pieces`, joined.
std::string RandomText(std::mt19937& random, std::span<const std::string> pieces, int maxPieces);

}  // namespace tonaro::testsupport

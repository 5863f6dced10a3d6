#pragma once
// The game's one random source. Seeded from one place (the command line or a
// test) so that the same seed and inputs give the same run.

#include <cstdint>

namespace ww::Random {

void Seed(std::uint64_t seed);
std::uint64_t CurrentSeed();

// Uniform integer in [min, max); min when max <= min.
int Range(int min, int max);
// Uniform float in [min, max].
float Range(float min, float max);
// Uniform float in [0, 1].
float Value();

}  // namespace ww::Random

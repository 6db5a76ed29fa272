#include "engine/io/random.h"

#include <cmath>

namespace engine {

float Random::range(float min, float max) {
  // Draw one of 2^24 + 1 evenly spaced steps so that both ends are reachable; a float has 24 bits of
  // mantissa, so a finer grid would not make more distinct values in [0, 1].
  constexpr std::uint64_t kSteps = 1u << 24;
  std::uniform_int_distribution<std::uint64_t> steps(0, kSteps);
  const float t = static_cast<float>(steps(generator_)) / static_cast<float>(kSteps);
  return std::lerp(min, max, t);  // exact at both ends and never outside them, unlike min + (max - min) * t
}

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(generator_);
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The game's random numbers. One generator per world; tests seed it to replay a run.
class Random {
 public:
  explicit Random(std::uint64_t seed = std::random_device{}()) : generator_(seed) {}

  void seed(std::uint64_t value) { generator_.seed(value); }

  // A float in the closed range [min, max]: both ends can be drawn.
  float range(float min, float max);
  // An int in [min, maxExclusive); returns min when the range is empty.
  int range(int min, int maxExclusive);
  // A float in [0, 1], both ends included.
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 generator_;
};

}  // namespace engine

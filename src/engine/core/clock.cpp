#include "engine/core/clock.h"

#include <algorithm>

namespace engine {

int Clock::beginFrame(float realSeconds) {
  ++frame_;
  unscaledDeltaTime_ = std::max(0.0f, realSeconds);
  unscaledTime_ += unscaledDeltaTime_;
  deltaTime_ = std::min(unscaledDeltaTime_, maximumDeltaTime_) * timeScale_;
  time_ += deltaTime_;
  fixedAccumulator_ += deltaTime_;
  int steps = 0;
  // A small tolerance keeps 50 steps a second from drifting into 49 by rounding.
  while (fixedAccumulator_ + 1e-9 >= fixedDeltaTime_) {
    fixedAccumulator_ -= fixedDeltaTime_;
    ++steps;
  }
  return steps;
}

}  // namespace engine

#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class Light2D;
}

namespace game {

// A flicker: the 2D light on the same object wanders from one random intensity to the next, each leg taking a
// random time, the next leg starting where the last one ended. It starts with the component's first frame
// and stops for good when the object is switched off or destroyed.
//
// Both transition times must be above 0: a leg of no length would never let the frame end. A controller set
// so is refused with a warning at start and leaves the light as it is.
class LightIntensityController : public engine::Component {
 public:
  float minIntensity = 0.8f;  // lowest target intensity; default 0.8
  float maxIntensity = 1.2f;  // highest target intensity; default 1.2
  float minTime = 0.05f;      // seconds, shortest leg, above 0; default 0.05
  float maxTime = 0.2f;       // seconds, longest leg, above 0; default 0.2

  static void describe(engine::TypeBuilder<LightIntensityController>& t);

 protected:
  void onStart() override;

 private:
  engine::Routine Flicker();
};

}  // namespace game

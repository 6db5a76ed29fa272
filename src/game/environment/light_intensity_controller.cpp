/*
 * Makes a light flicker through a routine that runs one step per frame. Each leg blends in a
 * straight line from the present intensity to a random target, and a new leg begins once its time
 * is up.
 */
#include "game/environment/light_intensity_controller.h"

#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/log.h"
#include "engine/io/random.h"
#include "engine/render/light_2d.h"

namespace game {

void LightIntensityController::onStart() {
  // The negated test also refuses NaN times.
  if (!(minTime > 0 && maxTime > 0)) {
    world().log().warning(
        "{}: minTime and maxTime must be above 0 (they are {} and {}); the light does not flicker", logName(),
        minTime, maxTime);
    return;
  }
  startRoutine(Flicker());
}

engine::Routine LightIntensityController::Flicker() {
  engine::Handle<engine::Light2D> light = object().getComponent<engine::Light2D>();
  if (!light) co_return;
  engine::Random& random = world().random();
  float start = 0, target = 0, targetTime = 0, t = 0;
  auto beginLeg = [&] {
    start = light->intensity;
    target = random.range(minIntensity, maxIntensity);
    targetTime = random.range(minTime, maxTime);
    t = 0;
  };
  beginLeg();
  while (light) {
    // Checked before the blend, so t stays below targetTime and the intensity does not overshoot
    // its target.
    if (t >= targetTime) beginLeg();
    // From 0.8 to 1.2 over 0.2 s, the light stands at 0.9 after 0.05 s.
    light->intensity = start + (target - start) * t / targetTime;
    // The light may be destroyed during this wait, so the loop condition tests the handle again
    // before the next write.
    co_await engine::nextFrame();
    t += world().clock().deltaTime();
  }
}

void LightIntensityController::describe(engine::TypeBuilder<LightIntensityController>& t) {
  t.field("minIntensity", &LightIntensityController::minIntensity)
      .field("maxIntensity", &LightIntensityController::maxIntensity)
      .field("minTime", &LightIntensityController::minTime)
      .field("maxTime", &LightIntensityController::maxTime)
      .needs<engine::Light2D>();
}

}  // namespace game

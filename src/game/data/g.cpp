#include "game/data/g.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/random.h"
#include "engine/render/camera.h"
#include "game/data/data_center.h"

namespace game {

namespace {

// q shown with one decimal, nearest value, ties away from zero. Built from integers, so no locale and no
// second rounding of an already rounded decimal text.
std::string oneDecimal(float q, char suffix) {
  const auto tenths =
      static_cast<std::int64_t>(std::round(static_cast<double>(q) * 10.0));  // q * 10 is exact
  return fmt::format("{}.{}{}", tenths / 10, tenths % 10, suffix);
}

// At least two digits, the sign in front: -1 -> "-01".
std::string twoDigits(int v) {
  const auto magnitude = std::llabs(static_cast<long long>(v));
  return fmt::format("{}{:02}", v < 0 ? "-" : "", magnitude);
}

}  // namespace

DataCenter& G::dc(engine::World& world) {
  return world.global<DataCenter>(
      [&] { return std::make_unique<DataCenter>(world.log(), world.prefs(), world.resources()); });
}

std::string G::FormatNum(int num) {
  // The divisions are in float, as the counter has always shown them: 1000000001 is 1e9 in float.
  const auto f = static_cast<float>(num);
  if (num >= 1000000001) return oneDecimal(f / 1e9f, 'B');
  if (num >= 1000001) return oneDecimal(f / 1e6f, 'M');
  if (num >= 1001) return oneDecimal(f / 1e3f, 'K');
  return fmt::format("{}", num);
}

std::string G::FormatTime(int num) {
  return twoDigits(num / 60) + ":" + twoDigits(num % 60);
}

bool G::Guess(engine::Random& random, float probability) {
  return random.range(0.0f, 1.0f) > 1.0f - probability;
}

void G::CleanContentContainer(engine::SceneObject& container) {
  // destroy() only marks the object, so the child list stays put while we walk it.
  for (std::size_t i = 0; i < container.childCount(); ++i)
    container.child(i).destroy();
}

void G::InitCameraSize(engine::Camera& camera, engine::Vec2 screenPixels) {
  if (!(screenPixels.x > 0 && screenPixels.y > 0)) return;
  constexpr float k = -17.777779f;  // the float nearest -160/9
  camera.orthographicSize = 22.0f + (screenPixels.x / screenPixels.y) * k;
}

void G::InitCameraSize(engine::World& world) {
  engine::Camera* camera = engine::Camera::main(world);
  if (!camera) {
    world.log().warning("InitCameraSize: there is no main camera");
    return;
  }
  InitCameraSize(*camera, world.screenSize());
}

}  // namespace game

/*
 * Keeps one flag per world for developer mode and has the panel read it once, at its creation, to
 * decide whether its object stays on.
 */
#include "game/hud/dev_panel.h"

#include <memory>

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

namespace {
struct DeveloperControls {
  bool shown = false;
};

DeveloperControls& controls(engine::World& world) {
  return world.global<DeveloperControls>([] { return std::make_unique<DeveloperControls>(); });
}
}  // namespace

void DevPanel::enableFor(engine::World& world) {
  controls(world).shown = true;
}

bool DevPanel::enabledIn(engine::World& world) {
  return controls(world).shown;
}

// Nothing here looks at the flag again, so a later enableFor does not bring back a panel already
// switched off.
void DevPanel::onCreate() {
  if (!enabledIn(world())) object().setActive(false);
}

void DevPanel::describe(engine::TypeBuilder<DevPanel>&) {}

}  // namespace game

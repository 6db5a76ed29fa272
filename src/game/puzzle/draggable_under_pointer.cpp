/*
 * Repeats, without changing anything, the tests ItemsControl makes before a pointer press picks
 * the item up, so a condition changed there must be changed here too.
 */
#include "game/puzzle/draggable_under_pointer.h"

#include "engine/core/world.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "game/puzzle/items_control.h"
#include "game/puzzle/play_host.h"

namespace game {

bool controlItemDraggableAt(engine::World& world, engine::Vec2 screen) {
  const ItemsControl* control = world.findComponent<ItemsControl>();
  if (!control || !control->isNeedDrag) return false;
  // Stands before the phase and pause tests, so a carried item counts even in a paused level.
  if (control->isDrag) return true;
  const PlayHost* host = PlayHost::current();
  if (!host || host->phase() != GamePhase::Start || PlayHost::paused(world) ||
      control->isInvoking("ResetInit"))
    return false;
  engine::Camera* camera = engine::Camera::main(world);
  if (!camera) return false;
  const engine::Vec3 at = camera->screenToWorld(screen);
  const engine::Collider2D* hit = engine::PhysicsSystem::of(world).overlapPointFirst({at.x, at.y});
  // Only the first collider found counts.
  return hit && hit->object().tag() == "Control";
}

}  // namespace game

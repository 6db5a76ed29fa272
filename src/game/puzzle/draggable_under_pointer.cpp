/*
 * Answers whether something under the pointer can be dragged, for the engine's draggable test. The
 * level maker's view is asked first, then the control item in play.
 */
#include "game/puzzle/draggable_under_pointer.h"

#include "engine/core/world.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/ui/pointer_shape.h"
#include "game/authoring/authoring_view.h"
#include "game/flow/game_manager.h"
#include "game/flow/pause_ui.h"
#include "game/puzzle/items_control.h"

namespace game {

bool controlItemDraggableAt(engine::World& world, engine::Vec2 screen) {
  const ItemsControl* control = world.findComponent<ItemsControl>();
  if (!control || !control->isNeedDrag) return false;
  // A drag under way counts wherever the pointer is, so this comes before the tests for phase,
  // pause and collider.
  if (control->isDrag) return true;
  if (!GameManager::instance || GameManager::instance->gp != GamePhase::Start || PauseUI::GamePaused(world) ||
      control->isInvoking("ResetInit"))
    return false;
  engine::Camera* camera = engine::Camera::main(world);
  if (!camera) return false;
  const engine::Vec3 at = camera->screenToWorld(screen);
  // Only the first collider found counts: if it is not tagged "Control", the answer is no.
  const engine::Collider2D* hit = engine::PhysicsSystem::of(world).overlapPointFirst({at.x, at.y});
  return hit && hit->object().tag() == "Control";
}

void tellWhatCanBeDragged(engine::World& world) {
  engine::setDraggableTest(world, [&world](engine::Vec2 screen) {
    // Looked up at each query, so a view that comes or goes later is taken into account.
    AuthoringView* maker = world.findComponent<AuthoringView>();
    return (maker && maker->draggableAt(screen)) || controlItemDraggableAt(world, screen);
  });
}

}  // namespace game

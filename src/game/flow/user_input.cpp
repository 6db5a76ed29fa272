/*
 * Polls the pointer and turns it into gesture callbacks. UserControl picks one path per poll:
 * touches report the phase the input gives them, while the mouse path works out start, move and
 * stationary itself from moving and prevPos. Those two fields belong to the mouse and stay as they
 * are while a finger is down.
 */
#include "game/flow/user_input.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/widget.h"

namespace game {

// Passes an empty stationary callback, which call() skips, so a resting pointer reports nothing.
UserInput::UserInput(engine::World& world, Callback start, Callback move, Callback end)
    : UserInput(world, std::move(start), std::move(move), nullptr, std::move(end)) {}

UserInput::UserInput(engine::World& world, Callback start, Callback move, Callback stationary, Callback end)
    : controlStart(std::move(start)),
      controlMove(std::move(move)),
      controlStationary(std::move(stationary)),
      controlEnd(std::move(end)),
      world_(world) {}

void UserInput::UserControl(bool isMaskUI) {
  if (world_.input().touchCount() > 0)
    touchPath(isMaskUI);
  else
    mousePath(isMaskUI);
}

void UserInput::touchPath(bool isMaskUI) {
  const engine::Touch& touch = world_.input().touch(0);
  // A masked touch is dropped in whatever phase it is in, Ended included.
  if (isMaskUI && engine::isTouchOverWidget(world_, touch.fingerId)) return;
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      call(controlStart, touch.position);
      break;
    case engine::TouchPhase::Moved:
      call(controlMove, touch.position);
      break;
    case engine::TouchPhase::Stationary:
      call(controlStationary, touch.position);
      break;
    case engine::TouchPhase::Ended:
      call(controlEnd, touch.position);
      break;
    // A cancelled touch makes no callback, not even controlEnd.
    case engine::TouchPhase::Canceled:
      break;
  }
}

void UserInput::mousePath(bool isMaskUI) {
  const engine::Input& input = world_.input();
  const engine::Vec2 p = input.mousePosition();
  if (input.mouseButton(0)) {
    if (!(isMaskUI && engine::isPointerOverWidget(world_, p))) {
      // A press that began on a masked widget starts its gesture here once it slides off, at the
      // position where it left.
      if (!moving) {
        moving = true;
        call(controlStart, p);
      }
      const float d = engine::distance({p.x, p.y, 0}, prevPos);
      // This also runs in the poll that sent controlStart. With threshold 1, a shift of 0.5 pixels
      // is stationary and one of exactly 1 is a move.
      call(d < threshold ? controlStationary : controlMove, p);
    }
  } else if (input.mouseButtonUp(0)) {
    // A release over a widget never ends the gesture, masked or not.
    if (!engine::isPointerOverWidget(world_, p)) {
      moving = false;
      call(controlEnd, p);
    }
  }
  // Updated with the button up too, so the first distance of a press covers one poll and not the
  // way from the last gesture.
  prevPos = {p.x, p.y, 0};
}

}  // namespace game

/*
 * Fits the control layout to the device and turns pointers on its buttons into queued key events.
 * Each frame a button works out from touches and mouse whether it is down, and only a change of
 * that state reaches the input queue.
 */
#include "game/environment/on_screen_controls.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/trace.h"
#include "engine/ui/widget.h"

namespace game {

void OnScreenControls::onCreate() {
  const bool handheld = world().input().handheld();
  if (engine::SceneObject* canvas = controlsCanvas.get()) canvas->setActive(handheld);
  if (handheld) {
    // Stored only on a handheld, so an empty value tells onDestroy() that there is nothing to
    // restore.
    previousFrameRate_ = world().clock().targetFrameRate();
    world().clock().setTargetFrameRate(kHandheldFrameRate);
  }
}

void OnScreenControls::onDestroy() {
  // The frame rate is the screen's: the scenes after this one go back to their own.
  if (previousFrameRate_) world().clock().setTargetFrameRate(*previousFrameRate_);
}

void OnScreenControls::describe(engine::TypeBuilder<OnScreenControls>& t) {
  t.field("controlsCanvas", &OnScreenControls::controlsCanvas);
}

// Matches the exact spelling; any other text gives Unknown, for which hold() queues nothing.
engine::Key OnScreenButton::code() const {
  if (key == "Left") return engine::Key::Left;
  if (key == "Right") return engine::Key::Right;
  if (key == "Space") return engine::Key::Space;
  return engine::Key::Unknown;
}

bool OnScreenButton::pointerOnMe(engine::Vec2 screen) const {
  // Only the topmost widget counts, so a button covered by another widget is not pressed through
  // it.
  const engine::Widget* top = engine::PointerTargets::topThisFrame(world(), screen);
  return top && top->object().isChildOf(object());
}

void OnScreenButton::hold(bool down) {
  // update() calls this every frame; down, down, up queues just two events.
  if (down == held_) return;
  held_ = down;
  const engine::Key k = code();
  if (k == engine::Key::Unknown) return;
  // The key changes at the next frame's input, as a real key would.
  world().input().queueKey(k, down);
  engine::Trace::emit(world(), down ? "screen_button_down" : "screen_button_up", {{"key", key}});
}

void OnScreenButton::update() {
  const engine::Input& input = world().input();
  bool down = false;
  for (const engine::Touch& t : input.touches())
    if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled &&
        pointerOnMe(t.position))
      down = true;
  // The mouse is consulted only while no touch is reported.
  if (input.touchCount() == 0 && input.mouseButton(0) && pointerOnMe(input.mousePosition())) down = true;
  hold(down);
}

void OnScreenButton::onDisable() {
  // Releases a key still held, since update() no longer runs to notice the finger lifting.
  hold(false);
}

void OnScreenButton::describe(engine::TypeBuilder<OnScreenButton>& t) {
  t.needs<engine::Widget>().field("key", &OnScreenButton::key);
}

}  // namespace game

#pragma once

#include <array>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/handle.h"
#include "engine/input/input.h"
#include "engine/math/math.h"

namespace engine {

class Button;
class World;

// Play without a mouse: a focus over the buttons the pointer could click on the screen shown. Tab and
// Shift+Tab step through them (the topmost panel first, each panel in reading order), the arrow keys move to
// the nearest one that way, Enter or Space press the focused one, and Escape presses the reachable button
// marked `cancel` (a panel's close or back) or else hides the focus. The focus shows once Tab is pressed and
// hides when the pointer presses, or when its button can no longer be reached; the drawer rings it.
//
// It takes its turn after the components' updates, so a component that acts on a key in its update takes it
// (`take`) and the focus leaves that key alone in that frame; `focused()` read in an update is the focus of
// the frame before.
class KeyboardFocus : public FrameSystem {
 public:
  // One per world, made and added to the frame on first use.
  static KeyboardFocus& of(World& world);
  static const KeyboardFocus* find(const World& world);

  // The focused button while the focus shows, else nullptr.
  Button* focused() const;
  void focus(Button& button);
  void clear();

  // A component used this key in this frame: the focus does not act on it too.
  void take(Key key) { taken_[static_cast<std::size_t>(key)] = true; }
  bool taken(Key key) const { return taken_[static_cast<std::size_t>(key)]; }

  // The buttons the keyboard can reach, in Tab order: active, enabled and interactable ones whose centre the
  // pointer test finds on them (so nothing covers them), by canvas (higher sort order first), then by panel
  // (the canvas's child drawn last first), then in reading order (rows from the top, each left to right).
  static std::vector<Button*> reachable(const World& world);

  void tween(World& world) override;

 private:
  void step(const std::vector<Button*>& order, int by);
  void move(const std::vector<Button*>& order, Vec2 direction);

  Handle<Button> focused_;
  std::array<bool, static_cast<std::size_t>(Key::Count)> taken_{};
};

}  // namespace engine

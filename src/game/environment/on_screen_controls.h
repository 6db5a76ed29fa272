#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/input/input.h"

namespace engine {
class SceneObject;
}

namespace game {

// Shows the on-screen control layout only on a handheld device, and asks for 60 frames a second there.
class OnScreenControls : public engine::Component {
 public:
  static constexpr int kHandheldFrameRate = 60;

  engine::Handle<engine::SceneObject> controlsCanvas;

  static void describe(engine::TypeBuilder<OnScreenControls>& t);

 protected:
  void onCreate() override;
  void onDestroy() override;

 private:
  std::optional<int> previousFrameRate_;  // the clock's target before this layout raised it
};

// A button of the on-screen layout that holds a key while a finger (or the mouse) is down on it, so that
// the character reads it as it reads the keyboard. Any finger counts: one thumb runs while the other jumps.
class OnScreenButton : public engine::Component {
 public:
  std::string key;  // "Left", "Right" or "Space"

  bool held() const { return held_; }

  static void describe(engine::TypeBuilder<OnScreenButton>& t);

 protected:
  void update() override;
  void onDisable() override;

 private:
  engine::Key code() const;
  bool pointerOnMe(engine::Vec2 screen) const;
  void hold(bool down);

  bool held_ = false;
};

}  // namespace game

#pragma once

#include <functional>

#include "engine/math/math.h"

namespace engine {
class World;
}

namespace game {

// Turns the pointer into gesture callbacks: start, move, stationary and end, each with the position in screen
// pixels. Reads the first touch when a finger is down, else mouse button 0. Polled once per frame by the game
// manager while the phase lets input through.
class UserInput {
 public:
  using Callback = std::function<void(engine::Vec2 screenPosition)>;

  UserInput(engine::World& world, Callback controlStart, Callback controlMove, Callback controlEnd);
  UserInput(engine::World& world, Callback controlStart, Callback controlMove, Callback controlStationary,
            Callback controlEnd);

  // Reads the pointer once and makes this frame's callbacks. With isMaskUI, a pointer over a widget is
  // ignored.
  void UserControl(bool isMaskUI);

  bool moving = false;   // a mouse gesture is under way
  engine::Vec3 prevPos;  // mouse position at the previous poll, screen pixels
  float threshold = 1;   // pixels between two polls below which a held mouse is stationary
  Callback controlStart, controlMove, controlStationary, controlEnd;  // any may be empty

 private:
  void touchPath(bool isMaskUI);
  void mousePath(bool isMaskUI);
  static void call(const Callback& callback, engine::Vec2 p) {
    if (callback) callback(p);
  }

  engine::World& world_;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <map>

#include "engine/math/math.h"

namespace engine {

class Input;

// The fingers on the desktop's touch screens as the engine's touches. SDL names a finger by a 64-bit id; the
// game gets small ids from 0 up, the lowest free one for each new finger. SDL 2 has no event of its own for a
// cancelled touch: when the window stops getting the touch screen (it loses the focus, is hidden or
// minimised, or the app goes to the background) the fingers still down are lost without a lift, so they are
// delivered as cancelled, where they were last seen.
class TouchFingers {
 public:
  explicit TouchFingers(Input& input) : input_(input) {}

  void down(std::int64_t finger, Vec2 at);
  void move(std::int64_t finger, Vec2 at);
  void up(std::int64_t finger, Vec2 at);
  void cancelAll();
  std::size_t held() const { return fingers_.size(); }

 private:
  struct Finger {
    int id = 0;
    Vec2 at;
  };
  Finger& track(std::int64_t finger, Vec2 at);

  Input& input_;
  std::map<std::int64_t, Finger> fingers_;
};

// Whether an SDL event (its type and, for a window event, the window event's code) takes the touch screen
// away from the window, cancelling the touches under way.
bool cancelsTouches(std::uint32_t sdlEventType, std::uint8_t windowEvent);

}  // namespace engine

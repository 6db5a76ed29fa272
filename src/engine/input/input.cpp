#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Input::queueMouseMove(Vec2 position) {
  queue_.push_back({Event::Kind::MouseMove, position});
}

void Input::queueMouseButton(int button, bool down) {
  if (!valid(button)) return;
  queue_.push_back({Event::Kind::MouseButton, {}, button, down});
}

void Input::queueTouch(int fingerId, TouchPhase phase, Vec2 position) {
  queue_.push_back({Event::Kind::Touch, position, fingerId, false, phase});
}

void Input::queueKey(Key key, bool down) {
  if (key == Key::Unknown || key == Key::Count) return;
  queue_.push_back({Event::Kind::Key, {}, static_cast<int>(key), down});
}

void Input::queueWheel(float steps) {
  if (steps == 0 || !std::isfinite(steps)) return;
  queue_.push_back({Event::Kind::Wheel, {}, 0, false, TouchPhase::Began, steps});
}

void Input::queueFocus(bool focused) {
  queue_.push_back({Event::Kind::Focus, {}, 0, focused});
}

void Input::beginFrame() {
  wheel_ = 0;
  focusLost_ = focusGained_ = false;
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  keyDown_.fill(false);
  keyUp_.fill(false);
  touchedThisFrame_.clear();

  // Touches that ended last frame are gone; the rest hold still unless an event moves them.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }

  // Apply events in order until one would undo a change made this frame; it and the rest wait a frame.
  while (!queue_.empty() && apply(queue_.front()))
    queue_.pop_front();
}

bool Input::apply(const Event& e) {
  switch (e.kind) {
    case Event::Kind::MouseMove:
      mousePosition_ = e.position;
      mousePresent_ = true;
      return true;
    case Event::Kind::MouseButton: {
      const auto b = static_cast<std::size_t>(e.code);
      if (mouseDown_[b] || mouseUp_[b]) return false;
      if (mouseHeld_[b] == e.down) return true;  // repeated state: nothing changes
      mouseHeld_[b] = e.down;
      (e.down ? mouseDown_ : mouseUp_)[b] = true;
      return true;
    }
    case Event::Kind::Wheel:
      wheel_ += e.amount;  // turns between two frames add up, like moves
      return true;
    case Event::Kind::Focus:
      if (focusLost_ || focusGained_) return false;  // a loss and a gain in one queue: two frames
      if (focused_ == e.down) return true;
      focused_ = e.down;
      (e.down ? focusGained_ : focusLost_) = true;
      return true;
    case Event::Kind::Key: {
      const auto k = static_cast<std::size_t>(e.code);
      if (keyDown_[k] || keyUp_[k]) return false;
      if (keyHeld_[k] == e.down) return true;
      keyHeld_[k] = e.down;
      (e.down ? keyDown_ : keyUp_)[k] = true;
      return true;
    }
    case Event::Kind::Touch: {
      if (e.phase == TouchPhase::Stationary) return true;  // holding still is what a touch does by default
      auto it = std::find_if(touches_.begin(), touches_.end(),
                             [&](const Touch& t) { return t.fingerId == e.code; });
      const bool changedThisFrame =
          std::find(touchedThisFrame_.begin(), touchedThisFrame_.end(), e.code) != touchedThisFrame_.end();
      if (e.phase == TouchPhase::Began) {
        if (it != touches_.end()) {
          if (changedThisFrame) return false;
          touches_.erase(it);  // a finger that never ended starts anew
        }
        touches_.push_back({e.code, e.position, {}, TouchPhase::Began});
      } else {
        if (it == touches_.end()) return true;  // a finger we never saw start
        // Several moves in one frame add up; any other second change waits for the next frame.
        if (changedThisFrame && !(e.phase == TouchPhase::Moved && it->phase == TouchPhase::Moved))
          return false;
        it->deltaPosition = it->deltaPosition + (e.position - it->position);
        it->position = e.position;
        it->phase = e.phase;
      }
      if (!changedThisFrame) touchedThisFrame_.push_back(e.code);
      return true;
    }
  }
  return true;
}

}  // namespace engine

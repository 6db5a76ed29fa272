/*
 * Turns finger events keyed by 64-bit ids into queued touches with small ids. Down, move and up
 * all go through track, which adds a finger it does not know, so a move or a lift without a down
 * before it still gets an id.
 */
#include "engine/backend/sdl/touch_fingers.h"

#include <algorithm>

#include <SDL.h>

#include "engine/input/input.h"

namespace engine {

TouchFingers::Finger& TouchFingers::track(std::int64_t finger, Vec2 at) {
  auto it = fingers_.find(finger);
  if (it == fingers_.end()) {
    int id = 0;
    // With ids 0 and 2 held, a new finger gets 1.
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second.id == id; }))
      ++id;
    it = fingers_.emplace(finger, Finger{id, at}).first;
  }
  it->second.at = at;
  return it->second;
}

void TouchFingers::down(std::int64_t finger, Vec2 at) {
  input_.queueTouch(track(finger, at).id, TouchPhase::Began, at);
}

void TouchFingers::move(std::int64_t finger, Vec2 at) {
  input_.queueTouch(track(finger, at).id, TouchPhase::Moved, at);
}

void TouchFingers::up(std::int64_t finger, Vec2 at) {
  input_.queueTouch(track(finger, at).id, TouchPhase::Ended, at);
  // Erased after the Ended touch is queued, which frees the id for the next new finger.
  fingers_.erase(finger);
}

void TouchFingers::cancelAll() {
  for (const auto& [finger, f] : fingers_)
    input_.queueTouch(f.id, TouchPhase::Canceled, f.at);
  fingers_.clear();
}

bool cancelsTouches(std::uint32_t sdlEventType, std::uint8_t windowEvent) {
  switch (sdlEventType) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      return true;
    case SDL_WINDOWEVENT:
      // The code in windowEvent has a meaning for SDL_WINDOWEVENT alone, so it is read in this
      // case and no other.
      return windowEvent == SDL_WINDOWEVENT_FOCUS_LOST || windowEvent == SDL_WINDOWEVENT_HIDDEN ||
             windowEvent == SDL_WINDOWEVENT_MINIMIZED;
    default:
      return false;
  }
}

}  // namespace engine

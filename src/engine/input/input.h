#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/math/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // pixels, origin at the bottom left of the screen
  Vec2 deltaPosition;  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// Keys the game and its tools use. The backends map their own key codes onto these.
enum class Key : std::uint8_t {
  Unknown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  Left,
  Right,
  Up,
  Down,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

// The input of the current frame. Backends and tests queue raw events at any time; the frame loop applies
// them at the start of each frame, so the state stays fixed while the frame runs. A press and release of the
// same button (or a touch's start and end) in one frame's queue are spread over two frames, so the game
// always sees both.
class Input {
 public:
  static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle

  // Queuing (backends, tests). Positions in pixels, origin at the bottom left.
  void queueMouseMove(Vec2 position);
  void queueMouseButton(int button, bool down);
  void queueTouch(int fingerId, TouchPhase phase, Vec2 position);
  void queueKey(Key key, bool down);
  // The wheel turned by `steps` notches (positive: away from the user, "up"); fractions come from smooth
  // wheels and touchpads.
  void queueWheel(float steps);
  // The window gained or lost the keyboard focus (the player switched away, or came back).
  void queueFocus(bool focused);

  // Applies the queued events; called by the world at the start of a frame.
  void beginFrame();

  // Reading (the game).
  Vec2 mousePosition() const { return mousePosition_; }
  bool mouseButton(int button) const { return valid(button) && mouseHeld_[static_cast<std::size_t>(button)]; }
  bool mouseButtonDown(int button) const {
    return valid(button) && mouseDown_[static_cast<std::size_t>(button)];
  }
  bool mouseButtonUp(int button) const { return valid(button) && mouseUp_[static_cast<std::size_t>(button)]; }
  bool mousePresent() const { return mousePresent_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }

  bool key(Key k) const { return keyHeld_[index(k)]; }
  bool keyDown(Key k) const { return keyDown_[index(k)]; }
  bool keyUp(Key k) const { return keyUp_[index(k)]; }
  // Either Control key held: the modifier of editor shortcuts (Ctrl+S).
  bool controlHeld() const { return key(Key::LeftControl) || key(Key::RightControl); }

  // The wheel's notches of this frame, all its turns added up; 0 when it did not turn.
  float wheel() const { return wheel_; }

  // Whether the window has the focus (true until told otherwise), and whether it lost or gained it this
  // frame.
  bool focused() const { return focused_; }
  bool focusLost() const { return focusLost_; }
  bool focusGained() const { return focusGained_; }

  // Whether the device is a handheld with a touch screen (on-screen controls appear there).
  bool handheld() const { return handheld_; }
  void setHandheld(bool handheld) { handheld_ = handheld; }
  bool touchSupported() const { return touchSupported_ || handheld_; }
  void setTouchSupported(bool supported) { touchSupported_ = supported; }

 private:
  struct Event {
    enum class Kind { MouseMove, MouseButton, Touch, Key, Wheel, Focus } kind;
    Vec2 position;
    int code = 0;  // button, finger id or key
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    float amount = 0;  // wheel notches
  };
  static bool valid(int button) { return button >= 0 && button < kMouseButtons; }
  static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
  bool apply(const Event& e);  // false: the event must wait for the next frame

  std::deque<Event> queue_;
  Vec2 mousePosition_;
  bool mousePresent_ = false;
  std::array<bool, kMouseButtons> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  std::vector<Touch> touches_;
  std::vector<int> touchedThisFrame_;  // finger ids whose phase was set by an event this frame
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::array<bool, kKeys> keyHeld_{}, keyDown_{}, keyUp_{};
  float wheel_ = 0;
  bool focused_ = true, focusLost_ = false, focusGained_ = false;
  bool handheld_ = false;
  bool touchSupported_ = false;
};

}  // namespace engine

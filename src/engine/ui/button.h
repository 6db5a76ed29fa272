#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {

class SceneObject;

// One call a button makes when clicked, as set in a layout: an operation of a component on an object.
struct ButtonCall {
  Handle<SceneObject> target;
  const ComponentType* component = nullptr;  // the first component of this type (or derived) on the target
  const Operation* operation = nullptr;
  OperationArgument argument;  // for an operation that takes a number or a yes-or-no
};

// A clickable widget. A press and a release of the mouse button (or the first finger) over it, with nothing
// drawn on top, make a click: first the calls set in the layout run, in order, then the listeners added by
// code. Needs a Widget on the same object for its rectangle.
class Button : public Component {
 public:
  bool interactable = true;  // false: ignores the pointer; click() still works for code and scripts
  bool cancel = false;       // Escape presses it while the keyboard can reach it (a close or back button)
  std::vector<ButtonCall>
      onClick;  // from the layout: [{"target": path, "component": name, "operation": name, "argument": v}]

  using ListenerId = int;
  ListenerId addListener(std::function<void()> listener);
  void removeListener(ListenerId id);
  // Clicks the button as the pointer would (tests, scripts and the keyboard use it too).
  void click();
  // Pressed from the keyboard: the press listener hears it as a pointer's press, then it clicks.
  void keyPress();
  // Held down by the pointer, for drawing pressed feedback.
  bool pressed() const { return pressed_; }
  // The mouse rests over it (no button held elsewhere, no finger down), for drawing hover feedback.
  bool hovered() const { return hovered_; }
  // How the button is drawn: pressed wins over hovered.
  enum class Look { Normal, Hovered, Pressed };
  Look look() const { return pressed_ ? Look::Pressed : hovered_ ? Look::Hovered : Look::Normal; }

  // Told whenever the pointer presses a button of this world (not of clicks made by code): the game's press
  // sound. One per world; an empty function removes it.
  static void setPressListener(World& world, std::function<void(Button&)> listener);

  static void describe(TypeBuilder<Button>& t);

 protected:
  void update() override;
  void onDisable() override { pressed_ = hovered_ = false; }

 private:
  bool pointerOnMe(Vec2 screen) const;
  void press();

  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId nextId_ = 1;
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace engine

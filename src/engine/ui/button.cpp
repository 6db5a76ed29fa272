#include "engine/ui/button.h"

#include <memory>

#include <fmt/format.h>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/widget.h"

namespace engine {

// A button call in a layout: {"target": "Managers", "component": "GameManager", "operation": "GameTip"},
// checked when the file is read: the object, the component type and the operation must all exist. An
// operation that takes a number or a yes-or-no gets it from "argument" (a JSON number, or true or false),
// which it needs and the others must not have.
template <>
struct FieldSchema<ButtonCall> {
  static nlohmann::json get() {
    return {{"type", "object"},
            {"properties",
             {{"target", {{"type", "string"}}},
              {"component", {{"type", "string"}}},
              {"operation", {{"type", "string"}}},
              {"argument", {{"type", {"number", "boolean"}}}}}},
            {"required", {"target", "component", "operation"}},
            {"additionalProperties", false}};
  }
};

template <>
struct FieldCodec<ButtonCall> {
  static Setter<ButtonCall> compile(const nlohmann::json& j, FieldContext& c) {
    if (!j.is_object())
      c.fail("expected {\"target\", \"component\", \"operation\"}, found " + describeJson(j));
    for (const auto& [key, value] : j.items())
      if (key != "target" && key != "component" && key != "operation" && key != "argument")
        c.fail(fmt::format("unknown member \"{}\" of a button call", key));
    auto text = [&](const char* key) {
      const auto it = j.find(key);
      if (it == j.end() || !it->is_string()) c.fail(fmt::format("a button call needs \"{}\" as a text", key));
      return it->get<std::string>();
    };
    const std::string path = text("target");
    const int node = c.resolveObject(path);
    const ComponentType* type = c.registry().find(text("component"));
    if (!type) c.fail(fmt::format("unknown component \"{}\"", text("component")));
    c.requireComponent(node, type->cppType(), path);
    const Operation* op = type->operation(text("operation"));
    if (!op) c.fail(fmt::format("{} has no operation \"{}\"", type->name(), text("operation")));
    const auto argument = j.find("argument");
    OperationArgument value;
    switch (op->takes) {
      case Operation::Takes::Nothing:
        if (argument != j.end()) c.fail(fmt::format("{}.{} takes no argument", type->name(), op->name));
        break;
      case Operation::Takes::Number:
        if (argument == j.end() || !argument->is_number())
          c.fail(fmt::format("{}.{} takes a number: the call needs \"argument\" as a number", type->name(),
                             op->name));
        value = argument->get<float>();
        break;
      case Operation::Takes::Bool:
        if (argument == j.end() || !argument->is_boolean())
          c.fail(fmt::format("{}.{} takes a yes or no: the call needs \"argument\" as true or false",
                             type->name(), op->name));
        value = argument->get<bool>();
        break;
    }
    return [node, type, op, value](ButtonCall& call, InstanceNodes nodes) {
      call = {nodes[static_cast<std::size_t>(node)], type, op, value};
    };
  }
};

Button::ListenerId Button::addListener(std::function<void()> listener) {
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void Button::removeListener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::click() {
  // What the click runs may open or close a panel: the buttons after this one see the screen as it is now.
  PointerTargets::changed(world());
  for (const ButtonCall& call : onClick) {
    SceneObject* target = call.target.get();
    Component* receiver = nullptr;
    if (target)
      for (const auto& c : target->components())
        if (c->type() && c->type()->derivesFrom(*call.component)) {
          receiver = c.get();
          break;
        }
    if (!receiver) {
      world().log().warning("{}: the object of the call to {} is gone", logName(), call.operation->name);
      continue;
    }
    world().guarded(*receiver, call.operation->name, [&] { call.operation->call(*receiver, call.argument); });
  }
  // A listener may remove listeners (its own button's destruction included): run over a copy.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners)
    listener();
}

namespace {
// The world's press listener, kept as a world global so that it outlives scene loads.
struct PressListener {
  std::function<void(Button&)> listener;
};
}  // namespace

void Button::setPressListener(World& world, std::function<void(Button&)> listener) {
  world.global<PressListener>([] { return std::make_unique<PressListener>(); }).listener =
      std::move(listener);
}

void Button::press() {
  pressed_ = true;
  const PressListener* hook = world().findGlobal<PressListener>();
  if (!hook || !hook->listener) return;
  world().guarded(*this, "press listener", [&] { hook->listener(*this); });
}

void Button::keyPress() {
  press();
  pressed_ = false;
  click();
}

bool Button::pointerOnMe(Vec2 screen) const {
  const Widget* top = PointerTargets::topThisFrame(world(), screen);
  return top && top->object().isChildOf(object());
}

void Button::update() {
  if (!interactable || !CanvasGroup::interactableAt(object())) {
    pressed_ = hovered_ = false;
    return;
  }
  const Input& input = world().input();
  if (input.touchCount() > 0) {
    hovered_ = false;  // a finger does not hover
    const Touch& t = input.touch(0);
    if (t.phase == TouchPhase::Began && pointerOnMe(t.position)) press();
    if (t.phase == TouchPhase::Canceled) pressed_ = false;
    if (t.phase == TouchPhase::Ended) {
      const bool clicked = pressed_ && pointerOnMe(t.position);
      pressed_ = false;
      if (clicked) click();
    }
    return;
  }
  const bool over = pointerOnMe(input.mousePosition());
  if (input.mouseButtonDown(0) && over) press();
  // While the button is held elsewhere (a drag in the scene) nothing else lights up under the pointer.
  hovered_ = input.mousePresent() && over && (!input.mouseButton(0) || pressed_);
  if (input.mouseButtonUp(0)) {
    const bool clicked = pressed_ && over;
    pressed_ = false;
    if (clicked) click();
  }
}

void Button::describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable)
      .field("cancel", &Button::cancel)
      .field("onClick", &Button::onClick)
      .operation("Click", &Button::click);
}

}  // namespace engine

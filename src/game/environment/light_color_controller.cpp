#include "game/environment/light_color_controller.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "game/environment/color_setter_interface.h"

namespace game {

void LightColorController::GetSetters() {
  setters.clear();
  for (engine::Component* c : object().getComponentsInChildren<engine::Component>())
    if (dynamic_cast<ColorSetterInterface*>(c)) setters.emplace_back(*c);
  for (auto& s : setters)
    if (s) dynamic_cast<ColorSetterInterface&>(*s).Refresh();
}

void LightColorController::UpdateSetters() {
  currentTime = time;
  // An animation may overshoot its keys by a hair; the gradients are defined from 0 to 1.
  const float shown = std::clamp(time, 0.0f, 1.0f);
  for (auto& s : setters)
    if (s) dynamic_cast<ColorSetterInterface&>(*s).SetColor(shown);
}

void LightColorController::onEnable() {
  time = 0;
  GetSetters();
  UpdateSetters();
}

void LightColorController::onDisable() {
  time = 0;
  UpdateSetters();
}

void LightColorController::update() {
  if (currentTime != time) UpdateSetters();
}

void LightColorController::describe(engine::TypeBuilder<LightColorController>& t) {
  t.field("time", &LightColorController::time);
}

}  // namespace game

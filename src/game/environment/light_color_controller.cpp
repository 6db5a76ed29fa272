/*
 * Pushes a time of day to the colour setters beneath an object. Enabling collects the setters and
 * sends time 0; after that, each frame sends the time only if it differs from the last one sent.
 */
#include "game/environment/light_color_controller.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "game/environment/color_setter_interface.h"

namespace game {

void LightColorController::GetSetters() {
  setters.clear();
  for (engine::Component* c : object().getComponentsInChildren<engine::Component>())
    if (dynamic_cast<ColorSetterInterface*>(c)) setters.emplace_back(*c);
  // The handles hold the component base type, hence a second cast; it cannot fail, as only
  // components that passed the test above are stored.
  for (auto& s : setters)
    if (s) dynamic_cast<ColorSetterInterface&>(*s).Refresh();
}

void LightColorController::UpdateSetters() {
  currentTime = time;
  for (auto& s : setters)
    if (s) dynamic_cast<ColorSetterInterface&>(*s).SetColor(time);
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

/*
 * Gives a group of 2D lights one gradient colour. Refresh must run before SetColor, which reaches
 * only the lights collected then.
 */
#include "game/environment/light_color_setter.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/render/light_2d.h"

namespace game {

void LightColorSetter::Refresh() {
  // Cleared first, so that a repeated Refresh does not list a light twice.
  lights.clear();
  for (engine::Light2D* light : object().getComponentsInChildren<engine::Light2D>())
    lights.emplace_back(*light);
}

void LightColorSetter::SetColor(float time) {
  const engine::Color c = gradient.evaluate(time);
  for (auto& light : lights)
    if (light) light->color = c;
}

void LightColorSetter::describe(engine::TypeBuilder<LightColorSetter>& t) {
  t.field("gradient", &LightColorSetter::gradient);
}

}  // namespace game

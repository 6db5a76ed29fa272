/*
 * Two setters push values into materials by name: one samples its gradient when it is handed a
 * time of day, the other copies its object's position on every update.
 */
#include "game/environment/material_setters.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/render/material.h"
#include "engine/render/material_field.h"

namespace game {

void MaterialColorSetter::SetColor(float time) {
  // Sampled once, so all the materials get the same colour; empty entries in the list are skipped.
  const engine::Color c = gradient.evaluate(time);
  for (const auto& m : materials)
    if (m) m->setColor(colorName, c);
}

void MaterialColorSetter::describe(engine::TypeBuilder<MaterialColorSetter>& t) {
  t.repeatable()  // one per colour it sets
      .field("gradient", &MaterialColorSetter::gradient)
      .field("colorName", &MaterialColorSetter::colorName)
      .field("materials", &MaterialColorSetter::materials);
}

void MaterialVectorSetter::update() {
  const engine::Vec3 p = object().position();
  // The fourth component is fixed at 0: position (2, 3, 1) goes out as (2, 3, 1, 0).
  for (const auto& m : materials)
    if (m) m->setVector(valueName, {p.x, p.y, p.z, 0});
}

void MaterialVectorSetter::describe(engine::TypeBuilder<MaterialVectorSetter>& t) {
  t.repeatable()  // one per value it sets
      .field("valueName", &MaterialVectorSetter::valueName)
      .field("materials", &MaterialVectorSetter::materials);
}

}  // namespace game

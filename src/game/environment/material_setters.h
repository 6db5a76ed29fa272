#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/gradient.h"
#include "game/environment/color_setter_interface.h"

namespace engine {
class Material;
}

namespace game {

// Sets a named colour of materials by the time of day, through a gradient whose colours may go above 1.
// Materials are shared: every renderer that names one changes with it.
class MaterialColorSetter : public engine::Component, public ColorSetterInterface {
 public:
  engine::Gradient gradient;                                 // the colour over the day
  std::string colorName;                                     // the material colour to set, "tint"
  std::vector<std::shared_ptr<engine::Material>> materials;  // set in order

  void Refresh() override {}
  void SetColor(float time) override;

  static void describe(engine::TypeBuilder<MaterialColorSetter>& t);
};

// Feeds its object's world position to a named vector of materials every frame, also while the scene is
// being edited: (x, y, z, 0).
class MaterialVectorSetter : public engine::Component {
 public:
  std::string valueName;                                     // the material vector to set
  std::vector<std::shared_ptr<engine::Material>> materials;  // set in order

  static void describe(engine::TypeBuilder<MaterialVectorSetter>& t);

 protected:
  void update() override;
};

}  // namespace game

#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/gradient.h"
#include "game/environment/color_setter_interface.h"

namespace engine {
class Light2D;
}

namespace game {

// Colours the 2D lights on its object and its active descendants by the time of day, through a gradient.
class LightColorSetter : public engine::Component, public ColorSetterInterface {
 public:
  engine::Gradient gradient;  // the lights' colour over the day

  void Refresh() override;
  void SetColor(float time) override;

  static void describe(engine::TypeBuilder<LightColorSetter>& t);

 private:
  std::vector<engine::Handle<engine::Light2D>> lights;
};

}  // namespace game

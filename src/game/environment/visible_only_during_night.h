#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class LightColorController;

// Shows its object's sprite only while the scene's time of day is above 0. The controller is the first one
// active when this object is made, so it must come before this object in the scene; without one the sprite
// keeps whatever it shows.
class VisibleOnlyDuringNight : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<VisibleOnlyDuringNight>& t);

 protected:
  void onCreate() override;
  void update() override;

 private:
  engine::Handle<LightColorController> m_LightController;
  engine::Handle<engine::SpriteRenderer> m_Renderer;
};

}  // namespace game

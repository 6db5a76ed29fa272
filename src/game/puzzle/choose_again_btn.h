#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class SceneObject;
}

namespace game {

// Shows its button, bound in the layout to GameManager.ChooseAttributeBtn(true), exactly while the weather
// can be chosen again (GameManager::CanChooseAgain): a cloud carrying a chosen weather can still change it
// before its drop. It looks each frame, so no other operation needs to know of the button.
class ChooseAgainBtn : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> button;  // set in the layout

  static void describe(engine::TypeBuilder<ChooseAgainBtn>& t);

 protected:
  void update() override;
};

}  // namespace game

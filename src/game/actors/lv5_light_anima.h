#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/actors/child_control_base.h"

namespace engine {
class SceneObject;
}

namespace game {

// The scripted light sequence: "event1", "event2" and "event3" each switch on their own light and play its
// "Light" animation (each a flash, in turn under the flash limit); the third light goes out again 3.5 s
// later.
class Lv5LightAnima : public CodeAnimationBase {
 public:
  std::vector<engine::Handle<engine::SceneObject>> lightList;  // by position: event1, event2, event3

  static constexpr float kThirdLightSeconds = 3.5f;

  void playAniamtion(const std::string& value) override;
  // Whether playAniamtion does something for the name.
  static bool knowsAction(std::string_view name) {
    return name == "event1" || name == "event2" || name == "event3";
  }
  void ResetInit() override;
  void HideC();

  static void describe(engine::TypeBuilder<Lv5LightAnima>& t);

 protected:
  void onStart() override { ResetInit(); }

 private:
  void PlayLight(std::size_t index);
  engine::Routine lightUp(std::size_t index);  // waits for its turn first
  static void strike(engine::SceneObject& light);
};

}  // namespace game

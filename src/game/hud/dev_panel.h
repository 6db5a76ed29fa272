#pragma once

#include "engine/core/component.h"

namespace engine {
class World;
}

namespace game {

// A row of developer controls on the play screen, bound in the layout to the HUD's test operations (a coin
// flight, a toast, a haptic pulse of each strength). It shows only in a game started for developers
// (`mishap --dev`); otherwise it switches itself off when it is made, so players never see it.
class DevPanel : public engine::Component {
 public:
  // For the rest of the world's life; called by the command line before the first scene loads.
  static void enableFor(engine::World& world);
  static bool enabledIn(engine::World& world);

  static void describe(engine::TypeBuilder<DevPanel>& t);

 protected:
  void onCreate() override;
};

}  // namespace game

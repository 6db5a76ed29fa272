#pragma once

#include "engine/core/component.h"

namespace game {

// The settings panel with the sound and vibration switches.
class SettingsUI : public engine::Component {
 public:
  void Show();
  void Hide();

  static void describe(engine::TypeBuilder<SettingsUI>& t);
};

}  // namespace game

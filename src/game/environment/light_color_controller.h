#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class ColorSetterInterface;

// Holds the time of day of a scene, 0 to 1, and hands it to every colour setter on its object and its active
// descendants whenever it changes. Something else changes `time`: the designer, or an animation clip
// ("LightColorController.time"). Enabling and disabling set the time back to 0, so that the scene shows
// its time-0 colours when the controller is switched on or off.
class LightColorController : public engine::Component {
 public:
  float time = 0;  // the time of day to show, 0 to 1 (a gradient holds its end values outside)

  // The value last handed to the setters.
  float timeValue() const { return currentTime; }

  // Collects the setters below the controller (active objects only, in tree order) and refreshes each.
  void GetSetters();
  // Hands `time` to every setter, in order.
  void UpdateSetters();

  static void describe(engine::TypeBuilder<LightColorController>& t);

 protected:
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  // Setters are components of this subtree; the handles drop any destroyed since they were collected.
  std::vector<engine::Handle<engine::Component>> setters;
  float currentTime = 0;
};

}  // namespace game

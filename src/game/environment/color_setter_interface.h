#pragma once

namespace game {

// What a LightColorController hands its time of day to. Implemented by components below the controller.
class ColorSetterInterface {
 public:
  virtual ~ColorSetterInterface() = default;
  // Collects again whatever the setter colours.
  virtual void Refresh() = 0;
  // Applies the colour for a time of day from 0 to 1.
  virtual void SetColor(float time) = 0;
};

}  // namespace game

#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
struct Sprite;

// What one curve of a clip drives. Vectors and colours are split into one curve per channel, so that a clip
// may animate only some of them.
enum class ClipProperty {
  PositionX,
  PositionY,
  PositionZ,
  Rotation,
  ScaleX,
  ScaleY,
  ScaleZ,
  ColorR,
  ColorG,
  ColorB,
  ColorA,
  Sprite,   // stepped
  Enabled,  // stepped: the SpriteRenderer's enabled flag
  Active,   // stepped: the object's own active flag
};

// Keys of one property of one object below the animated one, linear between keys (stepped for sprites and
// flags) and holding the first and last values outside them.
class AnimationCurve {
 public:
  std::string path;  // object path below the animated object, "Body/Arm"; "" is the object itself
  ClipProperty property = ClipProperty::PositionX;
  std::vector<float> times;   // seconds, not decreasing; at least one
  std::vector<float> values;  // one a key: the number, 0 or 1 for flags, an index into sprites for a sprite
  std::vector<std::shared_ptr<const Sprite>> sprites;  // sprite curves: the keys' sprites (none for null)

  bool stepped() const;
  float evaluate(float time) const;
  // Sets the property on the object (its SpriteRenderer for colour, sprite and enabled) for a clip time.
  // An object without the SpriteRenderer a property needs is left alone.
  void apply(SceneObject& target, float time) const;
};

}  // namespace engine

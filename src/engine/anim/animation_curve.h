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
  Field,    // a number field of a component of the object, by the component's and the field's names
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
  std::string component;  // field curves: the registered component name, "LightColorController"
  std::string field;      // field curves: its number field, "time"

  bool stepped() const;
  float evaluate(float time) const;
  // Sets the property on the object (its SpriteRenderer for colour, sprite and enabled; the first component
  // of the named type for a field) for a clip time. An object without the component a property needs, or
  // whose component has no number field of that name, is left alone.
  void apply(SceneObject& target, float time) const;
};

}  // namespace engine

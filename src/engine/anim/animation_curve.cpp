/*
 * Works out a curve's value at a time and writes it to an object. apply() gets one number from
 * evaluate(), then sets the one channel, flag, sprite or component field that the property
 * selects. Everything travels as a float, so flags are tested against 0 and sprites are indices.
 * `times` must be sorted and as long as `values`.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

// These values cannot be blended: halfway between sprite indices 1 and 3 lies 2, another key's
// sprite.
bool AnimationCurve::stepped() const {
  return property == ClipProperty::Sprite || property == ClipProperty::Enabled ||
         property == ClipProperty::Active;
}

float AnimationCurve::evaluate(float time) const {
  if (values.empty()) return 0;
  // The first key after `time`; the one before it holds or starts the segment.
  const auto next = std::upper_bound(times.begin(), times.end(), time);
  // Before the first key its value holds, and after the last key the last value does.
  if (next == times.begin()) return values.front();
  const auto i = static_cast<std::size_t>(next - times.begin());
  if (next == times.end() || stepped()) return values[i - 1];
  const float t0 = times[i - 1], t1 = times[i];
  const float f = (time - t0) / (t1 - t0);  // t1 > t0: upper_bound skipped equal times
  // Keys of 10 at 1 second and 20 at 3 seconds give f = 0.25 at 1.5 seconds, so 12.5.
  return values[i - 1] + (values[i] - values[i - 1]) * f;
}

void AnimationCurve::apply(SceneObject& target, float time) const {
  const float v = evaluate(time);
  // The whole vector is read and written back with one axis changed, so the other axes keep their
  // values.
  auto setPosition = [&](float Vec3::*axis) {
    Vec3 p = target.localPosition();
    p.*axis = v;
    target.setLocalPosition(p);
  };
  auto setScale = [&](float Vec3::*axis) {
    Vec3 s = target.localScale();
    s.*axis = v;
    target.setLocalScale(s);
  };
  auto renderer = [&] { return target.getComponent<SpriteRenderer>(); };
  auto setColor = [&](float Color::*channel) {
    if (SpriteRenderer* r = renderer()) r->color.*channel = v;
  };
  switch (property) {
    case ClipProperty::PositionX:
      return setPosition(&Vec3::x);
    case ClipProperty::PositionY:
      return setPosition(&Vec3::y);
    case ClipProperty::PositionZ:
      return setPosition(&Vec3::z);
    case ClipProperty::Rotation:
      return target.setLocalRotation(v);
    case ClipProperty::ScaleX:
      return setScale(&Vec3::x);
    case ClipProperty::ScaleY:
      return setScale(&Vec3::y);
    case ClipProperty::ScaleZ:
      return setScale(&Vec3::z);
    case ClipProperty::ColorR:
      return setColor(&Color::r);
    case ClipProperty::ColorG:
      return setColor(&Color::g);
    case ClipProperty::ColorB:
      return setColor(&Color::b);
    case ClipProperty::ColorA:
      return setColor(&Color::a);
    case ClipProperty::Sprite:
      if (SpriteRenderer* r = renderer()) {
        const auto index = static_cast<std::size_t>(v);
        // An index past the list clears the sprite instead of reading out of bounds.
        r->sprite = index < sprites.size() ? sprites[index] : nullptr;
      }
      return;
    case ClipProperty::Enabled:
      if (SpriteRenderer* r = renderer()) r->setEnabled(v != 0);
      return;
    case ClipProperty::Active:
      // setActive() is called only on a change, not on every sample.
      if (target.activeSelf() != (v != 0)) target.setActive(v != 0);
      return;
    case ClipProperty::Field:
      // Only the first component with the matching type name counts: if it lacks the field, or the
      // field is not a number, nothing is set and no later component is tried.
      for (Component* c : target.getComponents<Component>()) {
        const ComponentType* type = c->type();
        if (!type || type->name() != component) continue;
        if (const FieldInfo* info = type->field(field); info && info->number) *info->number(*c) = v;
        return;
      }
      return;
  }
}

}  // namespace engine

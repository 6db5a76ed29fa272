#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

// A 2D light, drawn as an additive glow over the world's sprites and particles (and under the canvases),
// centred on its object. The glow is at full strength inside `innerRadius` and falls off smoothly to nothing
// at `outerRadius`; both radii are scaled by the object's world x scale. It adds colour × intensity to what
// lies under it: an intensity up to 1 scales the glow, above 1 the glow is added again for each further
// whole unit (and the fraction), at most 4 times in all, so that intensities above 4 look like 4. A light
// with intensity 0 or less, or a transparent colour, draws nothing.
class Light2D : public Component {
 public:
  Color color;            // the light's colour; its alpha scales the glow too. Default opaque white
  float intensity = 1;    // strength; default 1
  float outerRadius = 1;  // world units where the glow reaches nothing; default 1
  float innerRadius = 0;  // world units of full strength around the centre; default 0

  // Active, enabled, with a positive intensity, a visible colour and a radius.
  bool visible() const;

  static void describe(TypeBuilder<Light2D>& t);
};

}  // namespace engine

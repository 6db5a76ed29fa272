/*
 * Turns one vector towards another along the arc between them and blends the length separately.
 */
#include "engine/math/math.h"

namespace engine {

Vec3 slerp(Vec3 a, Vec3 b, float t) {
  t = clamp01(t);
  const float lenA = a.length(), lenB = b.length();
  // A vector this short has no usable direction to divide out.
  if (lenA < 1e-6f || lenB < 1e-6f) return lerp(a, b, t);
  const Vec3 ua = a / lenA, ub = b / lenB;
  // Rounding can push the dot product just past 1, where acos gives NaN.
  const float cosAngle = std::clamp(dot(ua, ub), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  const float length = lenA + (lenB - lenA) * t;
  if (angle < 1e-5f) return lerp(a, b, t);
  Vec3 dir;
  if (std::abs(angle - 3.14159265f) < 1e-4f) {
    // Opposite directions: any great circle will do; turn through an axis perpendicular to a.
    Vec3 axis = std::abs(ua.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    // Removing the part along ua leaves a perpendicular axis.
    axis = axis - ua * dot(axis, ua);
    axis = axis / axis.length();
    const float theta = angle * t;
    dir = ua * std::cos(theta) + axis * std::sin(theta);
  } else {
    const float s = std::sin(angle);
    // At 90 degrees and t = 0.5 both weights are about 0.707.
    dir = ua * (std::sin((1 - t) * angle) / s) + ub * (std::sin(t * angle) / s);
  }
  return dir * length;
}

}  // namespace engine

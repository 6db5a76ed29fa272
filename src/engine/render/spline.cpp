/*
 * Edits a list of control points and turns it into curve positions. evaluate() computes one
 * position on one segment, and sample() calls it for the inside of curved segments to build a
 * polyline, taking control points and straight segments directly from the list.
 */
#include "engine/render/spline.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

bool linear(const SplinePoint& p) {
  return p.tangentMode == 0;
}

}  // namespace

void Spline::insertPoint(std::size_t i, const SplinePoint& p) {
  if (i > points_.size()) throw std::out_of_range("Spline::insertPoint: index past the end");
  points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(i), p);
}

void Spline::removePoint(std::size_t i) {
  if (i >= points_.size()) throw std::out_of_range("Spline::removePoint: no such point");
  points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(i));
}

// point(i) throws for a bad index, and so for an empty spline, before the modulo below could
// divide by zero.
Vec2 Spline::evaluate(std::size_t i, float t) const {
  const SplinePoint& a = point(i);
  const SplinePoint& b = point((i + 1) % points_.size());
  const Vec2 p0 = a.position, p3 = b.position;
  const Vec2 p1 = linear(a) ? p0 : p0 + a.rightTangent;
  const Vec2 p2 = linear(b) ? p3 : p3 + b.leftTangent;
  const float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

std::vector<Vec2> Spline::sample(bool closed, int curveSteps) const {
  std::vector<Vec2> out;
  const std::size_t n = points_.size();
  if (n == 0) return out;
  curveSteps = std::max(curveSteps, 1);
  // An open spline of n points has n - 1 segments. A single point has none, even when closed.
  const std::size_t segments = closed && n > 1 ? n : n - 1;
  out.push_back(points_[0].position);
  for (std::size_t i = 0; i < segments; ++i) {
    const std::size_t next = (i + 1) % n;
    const bool straight = linear(points_[i]) && linear(points_[next]);
    // The inner samples of the segment; its end is the next point, which the next segment starts from.
    if (!straight)
      for (int k = 1; k < curveSteps; ++k)
        out.push_back(evaluate(i, static_cast<float>(k) / static_cast<float>(curveSteps)));
    // Index 0 comes up only on the closing segment, and that point is already the first in the
    // list. A closed circle() at 16 steps thus gives 4 control points and 4 * 15 inner samples, 64
    // in all.
    if (next != 0) out.push_back(points_[next].position);
  }
  return out;
}

Spline Spline::circle(Vec2 centre, float radius) {
  // The tangent length that puts a quarter's midpoint on the circle.
  constexpr float kQuarter = 0.5522847f;
  const float t = kQuarter * radius;
  // Opposite tangents of equal length keep the curve smooth where two quarters meet.
  const auto at = [&](Vec2 offset, Vec2 tangent) {
    return SplinePoint{centre + offset, tangent * -1.0f, tangent, 1};
  };
  return Spline({at({radius, 0}, {0, t}), at({0, radius}, {-t, 0}), at({-radius, 0}, {0, -t}),
                 at({0, -radius}, {t, 0})});
}

}  // namespace engine

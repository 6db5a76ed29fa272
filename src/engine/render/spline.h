#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/math/math.h"

namespace engine {

// One control point of a spline. The tangents are offsets from the point: the left one shapes the curve
// arriving from the previous point, the right one the curve leaving for the next.
struct SplinePoint {
  Vec2 position;        // relative to the shape's object, in its units
  Vec2 leftTangent;     // offset from position
  Vec2 rightTangent;    // offset from position
  int tangentMode = 0;  // 0: linear (the tangents are not used); anything else: curved

  friend bool operator==(const SplinePoint&, const SplinePoint&) = default;
};

// A 2D spline of control points. A segment between two points is a cubic Bézier from point i through
// position(i) + rightTangent(i) and position(i+1) + leftTangent(i+1) to point i+1; a linear point's tangents
// count as zero, so a segment between two linear points is straight. Indices out of range throw
// std::out_of_range.
class Spline {
 public:
  // Curved segments are cut into this many straight pieces when sampled.
  static constexpr int kCurveSteps = 16;

  Spline() = default;
  explicit Spline(std::vector<SplinePoint> points) : points_(std::move(points)) {}

  std::size_t pointCount() const { return points_.size(); }
  const SplinePoint& point(std::size_t i) const { return points_.at(i); }
  const std::vector<SplinePoint>& points() const { return points_; }
  Vec2 position(std::size_t i) const { return point(i).position; }
  Vec2 leftTangent(std::size_t i) const { return point(i).leftTangent; }
  Vec2 rightTangent(std::size_t i) const { return point(i).rightTangent; }
  int tangentMode(std::size_t i) const { return point(i).tangentMode; }

  // Inserts before index i (i == pointCount() appends).
  void insertPoint(std::size_t i, const SplinePoint& p);
  void addPoint(const SplinePoint& p) { points_.push_back(p); }
  void removePoint(std::size_t i);
  void clear() { points_.clear(); }
  void setPoint(std::size_t i, const SplinePoint& p) { points_.at(i) = p; }
  void setPosition(std::size_t i, Vec2 v) { points_.at(i).position = v; }
  void setLeftTangent(std::size_t i, Vec2 v) { points_.at(i).leftTangent = v; }
  void setRightTangent(std::size_t i, Vec2 v) { points_.at(i).rightTangent = v; }
  void setTangentMode(std::size_t i, int mode) { points_.at(i).tangentMode = mode; }

  // The point at t (0 to 1) of the segment from point i to the next one (point 0 after the last).
  Vec2 evaluate(std::size_t i, float t) const;

  // The spline as a polyline: every control point, with curved segments cut into `curveSteps` pieces. A
  // closed spline also runs from the last point back to the first, which is not repeated at the end.
  std::vector<Vec2> sample(bool closed, int curveSteps = kCurveSteps) const;

  // A closed circle of `radius` round `centre`: four curved points whose tangents make each quarter a cubic
  // Bézier that strays from the true circle by under 0.03 % of the radius. Drawn closed, with no fill, it
  // outlines an area (the drop area of an event point in the level maker).
  static Spline circle(Vec2 centre, float radius);

  friend bool operator==(const Spline&, const Spline&) = default;

 private:
  std::vector<SplinePoint> points_;
};

}  // namespace engine

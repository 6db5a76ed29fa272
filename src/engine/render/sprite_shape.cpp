/*
 * Reads a spline's control points from template JSON and turns the spline into triangles. The
 * codec fills a Spline, the described fields place it in the component, and mesh() samples it into
 * a polyline from which both the fill and the edge band are built. Nothing is cached: each mesh()
 * call works from the current fields, so a changed point or width shows in the next call. Colours
 * enter the mesh only through their alpha, which decides whether a part is built.
 */
#include "engine/render/sprite_shape.h"

#include <cmath>
#include <cstddef>

#include "engine/core/type_builder.h"
#include "engine/render/material_field.h"

namespace engine {

// Control points in templates: a list of {"position", "leftTangent", "rightTangent", "mode"}; only the
// position is required.
template <>
struct FieldSchema<Spline> {
  // Must list the same members as read() below: both refuse unknown ones, so a new member has to
  // be added in both.
  static nlohmann::json get() {
    const nlohmann::json point = FieldSchema<Vec2>::get();
    return {{"type", "array"},
            {"items",
             {{"type", "object"},
              {"properties",
               {{"position", point},
                {"leftTangent", point},
                {"rightTangent", point},
                {"mode", FieldSchema<int>::get()}}},
              {"required", {"position"}},
              {"additionalProperties", false}}}};
  }
};

template <>
struct FieldCodec<Spline> : ValueCodec<Spline, FieldCodec<Spline>> {
  static Spline read(const nlohmann::json& j, FieldContext& c) {
    if (!j.is_array()) c.fail("expected a list of control points, found " + describeJson(j));
    Spline spline;
    for (std::size_t i = 0; i < j.size(); ++i) {
      FieldContext::Scope item(c, "[" + std::to_string(i) + "]");
      const nlohmann::json& p = j[i];
      if (!p.is_object())
        c.fail("expected a control point {\"position\": [x, y], ...}, found " + describeJson(p));
      // Checked apart from the loop below, which sees only the members present; a point without a
      // position would otherwise keep the default one.
      if (!p.contains("position")) c.fail("a control point needs its \"position\"");
      // Members left out keep their defaults. Without "mode" a point is linear (0), so tangents
      // given for it are stored but do not bend the curve.
      SplinePoint point;
      for (const auto& [key, value] : p.items()) {
        FieldContext::Scope member(c, "." + key);
        if (key == "position")
          point.position = FieldCodec<Vec2>::read(value, c);
        else if (key == "leftTangent")
          point.leftTangent = FieldCodec<Vec2>::read(value, c);
        else if (key == "rightTangent")
          point.rightTangent = FieldCodec<Vec2>::read(value, c);
        else if (key == "mode")
          point.tangentMode = FieldCodec<int>::read(value, c);
        else
          c.fail("unknown member of a control point (expected position, leftTangent, rightTangent, mode)");
      }
      spline.addPoint(point);
    }
    return spline;
  }
};

namespace {

constexpr float kSamePoint = 1e-6f;  // closer sampled points are one
constexpr float kMitreLimit = 4;     // a corner's band reaches at most this many half widths from the spline

Vec2 normalised(Vec2 v) {
  const float l = v.length();
  return l > 0 ? v * (1 / l) : Vec2{};
}
Vec2 leftNormal(Vec2 a, Vec2 b) {
  const Vec2 d = normalised(b - a);
  return {-d.y, d.x};
}
float dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

}  // namespace

SpriteShape::Mesh SpriteShape::mesh() const {
  Mesh m;
  std::vector<Vec2> line;
  // A repeated point would make a segment of no length, which has no direction and so no normal
  // for the band.
  for (const Vec2 p : spline.sample(closed))
    if (line.empty() || (p - line.back()).length() > kSamePoint) line.push_back(p);
  // An outline that repeats its first point at the end, such as a triangle given as four points,
  // is reduced to n = 3; the closing segment comes from the wrapped indices below.
  if (closed && line.size() > 1 && (line.front() - line.back()).length() <= kSamePoint) line.pop_back();
  const std::size_t n = line.size();
  if (n < 2) return m;
  const bool fill = closed && n >= 3 && fillColor.a > 0;
  const bool edge = std::isfinite(edgeWidth) && edgeWidth > 0 && edgeColor.a > 0;
  auto add = [&m](Vec2 v) {
    m.vertices.push_back(v);
    return static_cast<int>(m.vertices.size() - 1);
  };

  if (fill) {
    Vec2 centre;
    for (const Vec2 p : line)
      centre = centre + p;
    const int c = add(centre * (1.0f / static_cast<float>(n)));
    const int first = static_cast<int>(m.vertices.size());
    for (const Vec2 p : line)
      add(p);
    // For a square, c = 0 and first = 1 give the triangles (0,1,2), (0,2,3), (0,3,4), (0,4,1); the
    // modulo closes the fan.
    for (int i = 0, count = static_cast<int>(n); i < count; ++i)
      m.fill.insert(m.fill.end(), {c, first + i, first + (i + 1) % count});
  }

  if (edge) {
    // Each point gets a left and a right corner, half the width out on either side; where two segments
    // meet, the corners sit on the mitre so that the band has no gap or overlap.
    const float half = edgeWidth / 2;
    // The band's corners follow any fill vertices: a filled square takes 0 to 4, so its band
    // starts at 5.
    const std::size_t base = m.vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
      const bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
      // Adding n before subtracting keeps the unsigned index from wrapping below zero at i = 0. At
      // the ends of an open line the wrapped neighbour is not used.
      const Vec2 prev = line[(i + n - 1) % n], here = line[i], next = line[(i + 1) % n];
      Vec2 offset;
      if (hasPrev && hasNext) {
        const Vec2 a = leftNormal(prev, here), b = leftNormal(here, next);
        const Vec2 mitre = normalised(a + b);
        const float cosine = dot(mitre, b);
        // Dividing by the cosine keeps the band's full width through a corner. With half = 0.05, a
        // left turn at (1, 0) from +x to +y has cosine 0.707 and offset (-0.05, 0.05). Sharp turns
        // are capped at 4 * half, and a full reversal, where the normals cancel, uses the next
        // segment's normal.
        offset = mitre.length() > 0 ? mitre * (half / std::max(cosine, 1 / kMitreLimit)) : b * half;
      } else {
        offset = (hasNext ? leftNormal(here, next) : leftNormal(prev, here)) * half;
      }
      add(here + offset);
      add(here - offset);
    }
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      const int l0 = static_cast<int>(base + 2 * i), r0 = l0 + 1;
      const int l1 = static_cast<int>(base + 2 * ((i + 1) % n)), r1 = l1 + 1;
      m.edge.insert(m.edge.end(), {l0, r0, r1, l0, r1, l1});
    }
  }
  return m;
}

// Looks at control points without sampling, so two coincident linear points can pass here and
// still give an empty mesh.
bool SpriteShape::visible() const {
  if (!isActiveAndEnabled() || spline.pointCount() < 2) return false;
  return (edgeWidth > 0 && edgeColor.a > 0) || (closed && fillColor.a > 0);
}

void SpriteShape::describe(TypeBuilder<SpriteShape>& t) {
  t.field("spline", &SpriteShape::spline)
      .field("closed", &SpriteShape::closed)
      .field("fillColor", &SpriteShape::fillColor)
      .field("edgeColor", &SpriteShape::edgeColor)
      .field("edgeWidth", &SpriteShape::edgeWidth)
      .field("material", &SpriteShape::material)
      .field("sortingLayer", &SpriteShape::sortingLayer)
      .field("sortingOrder", &SpriteShape::sortingOrder);
}

}  // namespace engine

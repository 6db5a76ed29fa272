/*
 * Checks splines, the meshes built from them, and the reading of lights and shapes from templates.
 * A spline is sampled into a polyline, and a shape turns its outline into fill and edge triangles
 * that index one vertex list, so the mesh tests compare areas instead of exact triangles. The
 * template tests install the engine's types first, then either instantiate a fixture or parse
 * broken JSON and compare the reported member and message.
 */
#include "engine/render/sprite_shape.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/prototype.h"
#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "engine/io/data_error.h"
#include "engine/render/light_2d.h"
#include "engine/render/spline.h"
#include "support/recorder.h"

namespace {

using engine::Spline;
using engine::SplinePoint;
using engine::SpriteShape;
using engine::Vec2;

// Mode 0 makes a point linear; both tangents are zero.
SplinePoint linear(Vec2 p) {
  return {p, {}, {}, 0};
}
// Mode 1 makes the tangents count. They are offsets from the point, not positions: {0, 1} at (3,
// 0) puts the Bezier control at (3, 1).
SplinePoint curved(Vec2 p, Vec2 left, Vec2 right) {
  return {p, left, right, 1};
}

void expectPolyline(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
  // A size mismatch leaves this helper before the loop can index past the shorter list; the
  // calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << "point " << i;
  }
}

TEST(Spline, CircleStaysOnItsRadiusAllRound) {
  const engine::Vec2 centre{1.5f, -2};
  for (float radius : {0.4f, 1.8f, 25.0f}) {
    const Spline circle = Spline::circle(centre, radius);
    const std::vector<engine::Vec2> outline = circle.sample(true);
    // Four arcs give kCurveSteps points each, and the closing point is not repeated.
    ASSERT_EQ(outline.size(), 4u * Spline::kCurveSteps);
    for (const engine::Vec2 p : outline) {
      const engine::Vec2 d = p - centre;
      // A cubic curve can only approximate a circular arc, so the allowed error grows with the
      // radius: 0.0075 at 25.
      EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), radius, radius * 3e-4f) << "radius " << radius;
    }
  }
}

TEST(Spline, SamplesStraightSegmentsAsTheirEndsAndCurvesAsBeziers) {
  struct Case {
    const char* name;
    std::vector<SplinePoint> points;
    bool closed;
    std::vector<Vec2> want;  // sampled with 2 steps a curve: its middle only
  };
  // Halfway along a curve the four control points weigh 1/8, 3/8, 3/8 and 1/8. When one end is
  // linear only one handle is raised, so the height halves from 0.75 to 0.375. Closed outlines
  // sample the segment back to the start but do not list the first point twice.
  const std::vector<Case> cases = {
      {"empty", {}, false, {}},
      {"one point", {linear({1, 2})}, true, {{1, 2}}},
      {"linear open", {linear({0, 0}), linear({1, 0}), linear({1, 1})}, false, {{0, 0}, {1, 0}, {1, 1}}},
      {"linear closed", {linear({0, 0}), linear({1, 0}), linear({1, 1})}, true, {{0, 0}, {1, 0}, {1, 1}}},
      // (0,0) (0,1) (3,1) (3,0): the middle is (0 + 0 + 9/8 + 3/8, 3/8 + 3/8).
      {"curved",
       {curved({0, 0}, {}, {0, 1}), curved({3, 0}, {0, 1}, {})},
       false,
       {{0, 0}, {1.5f, 0.75f}, {3, 0}}},
      // A linear end's tangents do not count: (0,0) (0,0) (3,1) (3,0).
      {"linear to curved",
       {{{0, 0}, {}, {0, 1}, 0}, curved({3, 0}, {0, 1}, {})},
       false,
       {{0, 0}, {1.5f, 0.375f}, {3, 0}}},
      {"curved closed",
       {curved({0, 0}, {0, -1}, {0, 1}), curved({3, 0}, {0, 1}, {0, -1})},
       true,
       {{0, 0}, {1.5f, 0.75f}, {3, 0}, {1.5f, -0.75f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectPolyline(Spline(c.points).sample(c.closed, 2), c.want);
  }
  // The default cut of a curve: every control point plus its inner samples.
  const Spline arc({curved({0, 0}, {}, {0, 1}), curved({3, 0}, {0, 1}, {})});
  EXPECT_EQ(arc.sample(false).size(), std::size_t{Spline::kCurveSteps + 1});
}

TEST(Spline, EditsPointsInPlaceAndRefusesIndicesOutOfRange) {
  Spline s({linear({0, 0}), linear({2, 0})});
  s.insertPoint(1, linear({1, 1}));
  s.setTangentMode(1, 1);
  s.setRightTangent(1, {0.5f, 0});
  EXPECT_EQ(s.pointCount(), 3u);
  EXPECT_EQ(s.position(1), (Vec2{1, 1}));
  EXPECT_EQ(s.tangentMode(1), 1);
  EXPECT_EQ(s.rightTangent(1), (Vec2{0.5f, 0}));
  s.removePoint(0);
  EXPECT_EQ(s.position(0), (Vec2{1, 1}));
  // Two points remain after the removal, so 2 is already past the last index; the insertion is
  // tried at 3, beyond even an append.
  EXPECT_THROW(s.removePoint(2), std::out_of_range);
  EXPECT_THROW(s.insertPoint(3, linear({})), std::out_of_range);
  EXPECT_THROW((void)s.leftTangent(5), std::out_of_range);
}

// Sum of the areas of the triangles listed by `indices`.
float area(const SpriteShape::Mesh& m, const std::vector<int>& indices) {
  float sum = 0;
  // Comparing i + 2 with the size skips an incomplete last triple and copes with an empty list,
  // where size() - 2 would wrap round.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vec2 a = m.vertices.at(static_cast<std::size_t>(indices[i]));
    const Vec2 b = m.vertices.at(static_cast<std::size_t>(indices[i + 1]));
    const Vec2 c = m.vertices.at(static_cast<std::size_t>(indices[i + 2]));
    // Half the cross product of two sides, taken absolute so that winding does not matter. (0,0)
    // (2,0) (2,2) gives 2. Overlapping triangles count twice, so a fill that overlaps itself shows
    // up as too large an area.
    sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return sum;
}

TEST(SpriteShapeMesh, FillsTheOutlineAndRunsABandOfTheWidthAlongIt) {
  struct Case {
    const char* name;
    std::vector<SplinePoint> points;
    bool closed;
    float width;
    float fillArea, edgeArea;
  };
  // A straight band is length times width, 3 * 0.5 = 1.5. At the open corner two legs of 2 * 0.2
  // make 0.8, because the mitre adds outside what it removes inside. Open outlines have no fill,
  // and outlines without extent must yield zero area.
  const std::vector<Case> cases = {
      // A 2 x 2 square: the band runs from 0.9 to 1.1 out, mitred at the corners: 4.84 - 3.24.
      {"closed square",
       {linear({-1, -1}), linear({1, -1}), linear({1, 1}), linear({-1, 1})},
       true,
       0.2f,
       4,
       1.6f},
      {"open line", {linear({0, 0}), linear({3, 0})}, false, 0.5f, 0, 1.5f},
      {"open corner", {linear({0, 0}), linear({2, 0}), linear({2, 2})}, false, 0.2f, 0, 0.8f},
      {"no points", {}, true, 0.2f, 0, 0},
      {"one point", {linear({1, 1})}, true, 0.2f, 0, 0},
      {"one point twice", {linear({1, 1}), linear({1, 1})}, false, 0.2f, 0, 0},
      {"zero width", {linear({0, 0}), linear({3, 0})}, false, 0, 0, 0},
      {"two points closed", {linear({0, 0}), linear({3, 0})}, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteShape shape;
    shape.spline = Spline(c.points);
    shape.closed = c.closed;
    shape.edgeWidth = c.width;
    const SpriteShape::Mesh m = shape.mesh();
    EXPECT_NEAR(area(m, m.fill), c.fillArea, 1e-4f);
    EXPECT_NEAR(area(m, m.edge), c.edgeArea, 1e-4f);
    // The area sums read whole triples only, so this also covers leftover indices at the end of a
    // list.
    for (const int i : m.fill)
      EXPECT_LT(static_cast<std::size_t>(i), m.vertices.size());
    for (const int i : m.edge)
      EXPECT_LT(static_cast<std::size_t>(i), m.vertices.size());
  }
}

class RenderTemplates : public ::testing::Test {
 protected:
  // The engine's types must be registered before a template is read, since component names are
  // looked up in the world's registry.
  void SetUp() override { engine::installEngine(world); }

  // Resources are rooted in the render folder of the fixtures, and template names resolve from
  // there.
  engine::World world{test::quietOptions("render")};
};

TEST_F(RenderTemplates, ATemplateSetsTheLightAndTheShape) {
  engine::SceneObject& lamp = world.instantiate("Templates/Lamp");
  const auto* light = lamp.getComponent<engine::Light2D>();
  ASSERT_TRUE(light);
  // Colour channels are expected as byte fractions: 0xCC / 255 is 0.8 and 0x80 / 255 about 0.502.
  EXPECT_FLOAT_EQ(light->color.g, 0xCC / 255.0f);
  EXPECT_FLOAT_EQ(light->color.b, 0x80 / 255.0f);
  EXPECT_FLOAT_EQ(light->intensity, 0.8f);
  EXPECT_FLOAT_EQ(light->outerRadius, 2);
  EXPECT_FLOAT_EQ(light->innerRadius, 0.5f);

  const auto* shape = lamp.find("Shade")->getComponent<SpriteShape>();
  ASSERT_TRUE(shape);
  EXPECT_TRUE(shape->closed);
  EXPECT_EQ(shape->fillColor, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(shape->edgeColor, (engine::Color{0, 1, 0, 1}));
  EXPECT_FLOAT_EQ(shape->edgeWidth, 0.05f);
  EXPECT_EQ(shape->sortingLayer, 1);
  EXPECT_EQ(shape->sortingOrder, 3);
  const Spline& s = shape->spline;
  ASSERT_EQ(s.pointCount(), 3u);
  EXPECT_EQ(s.point(0), linear({-1, 0}));
  EXPECT_EQ(s.point(1), curved({0, 1}, {-0.5f, 0}, {0.5f, 0}));
  EXPECT_EQ(s.point(2), linear({1, 0}));
}

TEST_F(RenderTemplates, AMalformedLightOrShapeNamesTheMember) {
  struct Bad {
    const char* component;
    const char* member;
    const char* message;
  };
  // The member path goes as deep as the fault can be placed: a list entry of the wrong kind is
  // named by its index, a missing position by the point that lacks it, and a bad value by its own
  // member.
  const std::vector<Bad> cases = {
      {R"({"component": "Light2D", "intensity": "bright"})", "components[0].intensity", "expected a number"},
      {R"({"component": "Light2D", "color": "white"})", "components[0].color", "expected a colour"},
      {R"({"component": "SpriteShape", "spline": 3})", "components[0].spline",
       "expected a list of control points"},
      {R"({"component": "SpriteShape", "spline": [{"position": [0, 0]}, 5]})", "components[0].spline[1]",
       "expected a control point"},
      {R"({"component": "SpriteShape", "spline": [{"mode": 1}]})", "components[0].spline[0]",
       "needs its \"position\""},
      {R"({"component": "SpriteShape", "spline": [{"position": [0, "a"]}]})",
       "components[0].spline[0].position", "expected numbers"},
      {R"({"component": "SpriteShape", "spline": [{"position": [0, 0], "mode": 1.5}]})",
       "components[0].spline[0].mode", "expected a whole number"},
      {R"({"component": "SpriteShape", "spline": [{"position": [0, 0], "tangent": [1, 0]}]})",
       "components[0].spline[0].tangent", "unknown member of a control point"},
      {R"({"component": "SpriteShape", "edgeWidth": [1]})", "components[0].edgeWidth", "expected a number"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.component);
    // Each fragment becomes the sole component of a template, which is why the expected paths
    // begin with components[0].
    const std::string text = std::string(R"({"name": "A", "components": [)") + c.component + "]}";
    try {
      engine::Prototype::read(nlohmann::json::parse(text), "Templates/Test", world.registry(),
                              world.resources());
      // This records a failure without throwing or returning, so the remaining rows still run.
      ADD_FAILURE() << "expected an error";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(e.member(), c.member);
      EXPECT_THAT(e.message(), ::testing::HasSubstr(c.message));
    }
  }
}

}  // namespace

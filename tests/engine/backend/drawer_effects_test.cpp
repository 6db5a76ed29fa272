// Lights, sprite shapes and the sprite texture cache, drawn by one offscreen drawer.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/sdl/drawer.h"
#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/light_2d.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape.h"
#include "engine/ui/image.h"
#include "engine/ui/widget.h"
#include "support/pixel_checks.h"
#include "support/recorder.h"

namespace {

using engine::Color;
using engine::SplinePoint;
using engine::Vec2;
using engine::Vec3;

// Linear control points.
std::vector<SplinePoint> linear(std::initializer_list<Vec2> positions) {
  std::vector<SplinePoint> out;
  for (const Vec2 v : positions)
    out.push_back({v, {}, {}, 0});
  return out;
}

using test::near;
using test::rgb;
using test::Rgb;

// As in the screenshot tests: the 1080 x 1920 screen drawn into 720 x 960, the camera showing 10 units from
// bottom to top, so 96 picture pixels a unit and the world's origin at picture (360, 480).
class DrawerEffects : public ::testing::Test {
 protected:
  static constexpr int kWidth = 720, kHeight = 960;
  static constexpr Color kGrey = {0.2f, 0.2f, 0.2f, 1};  // 51 in each channel
  static constexpr int kG = 51;

  // The camera must exist before the first draw, because its background fills the grey that the
  // expected colours build on. Grey rather than black lets a test see both light being added and a
  // sprite or shape covering it.
  void SetUp() override {
    engine::installEngine(world);
    world.createObject("Camera").addComponent<engine::Camera>().background = kGrey;
  }

  // World units become picture pixels, with y negated because picture rows count downwards: x =
  // 1.5 gives column 360 + 144 = 504, and y = 2 gives row 480 - 192 = 288. The world shows between
  // columns 90 and 630, so sample points have to stay within about 2.8 units left or right of the
  // centre.
  static int px(float x) { return static_cast<int>(std::lround(360 + 96 * x)); }
  static int py(float y) { return static_cast<int>(std::lround(480 - 96 * y)); }
  Rgb at(const engine::Pixels& p, float x, float y) const { return rgb(p.at(px(x), py(y))); }

  // Returns the component so that a test can go on to scale its object or destroy it. The radii
  // are in the object's own units and grow with its scale.
  engine::Light2D& light(Vec3 position, Color color, float intensity, float outer, float inner = 0) {
    auto& o = world.createObject("Light");
    o.setPosition(position);
    auto& l = o.addComponent<engine::Light2D>();
    l.color = color;
    l.intensity = intensity;
    l.outerRadius = outer;
    l.innerRadius = inner;
    return l;
  }
  engine::SpriteShape& shape(const std::vector<SplinePoint>& points, bool closed) {
    auto& s = world.createObject("Shape").addComponent<engine::SpriteShape>();
    s.spline = engine::Spline(points);
    s.closed = closed;
    return s;
  }
  // Corners run counter-clockwise from the lower left, in the object's own space. With half = 1
  // the tests find fill at 0.85, edge at 1 and 1.05 and background at 1.2, which fits an edge
  // reaching 0.1 to each side of the outline.
  engine::SpriteShape& square(float half) {
    auto& s = shape(linear({{-half, -half}, {half, -half}, {half, half}, {-half, half}}), true);
    s.fillColor = {1, 0, 0, 1};
    s.edgeColor = {0, 1, 0, 1};
    s.edgeWidth = 0.2f;
    return s;
  }
  // Draws the world as it stands, without advancing it. A change to a component shows in the next
  // shot at once, but a destroyed object needs a world step before it is gone.
  engine::Pixels shoot() {
    drawer.draw(world);
    return drawer.pixels();
  }

  // Declared before the drawer, so the drawer is destroyed first, while the world it drew still
  // exists.
  engine::World world{test::quietOptions("render")};
  engine::OffscreenDrawer drawer{kWidth, kHeight};
};

TEST_F(DrawerEffects, ALightAddsItsFalloffAroundItsCentreAndNothingFarAway) {
  // A (0.5, 0.25, 0) light adds up to (128, 64, 0) onto the grey; 1 - smoothstep falls to half at half the
  // way from the inner to the outer radius.
  struct Case {
    const char* name;
    Color color;
    float intensity, outer, inner, scale;
    float fraction[4];  // of (128, 64, 0) added at 0, 0.25, 0.5 and 0.75 units right of the centre
  };
  // The fractions are 1 - (3t² - 2t³), where t is the way from the inner to the outer radius. At
  // 0.25 with radii 0 and 1 that is 1 - (0.1875 - 0.03125) = 0.84375. With an inner radius of 0.5,
  // the point at 0.75 is half way out and gets 0.5. The scaled case has an outer radius of 0.5 * 2
  // = 1 and so matches the plain one.
  const Case cases[] = {
      {"plain", {0.5f, 0.25f, 0, 1}, 1, 1, 0, 1, {1, 0.84375f, 0.5f, 0.15625f}},
      {"half intensity", {0.5f, 0.25f, 0, 1}, 0.5f, 1, 0, 1, {0.5f, 0.421875f, 0.25f, 0.078125f}},
      {"half alpha", {0.5f, 0.25f, 0, 0.5f}, 1, 1, 0, 1, {0.5f, 0.421875f, 0.25f, 0.078125f}},
      {"twice intensity", {0.5f, 0.25f, 0, 1}, 2, 1, 0, 1, {2, 1.6875f, 1, 0.3125f}},
      {"inner radius", {0.5f, 0.25f, 0, 1}, 1, 1, 0.5f, 1, {1, 1, 1, 0.5f}},
      {"scaled object", {0.5f, 0.25f, 0, 1}, 1, 0.5f, 0, 2, {1, 0.84375f, 0.5f, 0.15625f}},
      {"intensity zero", {0.5f, 0.25f, 0, 1}, 0, 1, 0, 1, {0, 0, 0, 0}},
      {"transparent", {0.5f, 0.25f, 0, 0}, 1, 1, 0, 1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& l = light({0, 0, 0}, c.color, c.intensity, c.outer, c.inner);
    l.object().setLocalScale({c.scale, c.scale, 1});
    const engine::Pixels p = shoot();
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const float f = c.fraction[i];
      // Sums are capped at 255. At twice the intensity the centre's red would be 51 + 256 = 307
      // and is expected as 255, while green is 51 + 128 = 179. Blue stays at the background's 51
      // because the light has none.
      const Rgb want{std::min(255, kG + static_cast<int>(std::lround(128 * f))),
                     std::min(255, kG + static_cast<int>(std::lround(64 * f))), kG};
      EXPECT_TRUE(near(at(p, 0.25f * static_cast<float>(i), 0), want, 6));
    }
    EXPECT_TRUE(near(at(p, 1.05f, 0), {kG, kG, kG}, 1));  // just beyond the outer radius
    EXPECT_TRUE(near(at(p, 0, -1.05f), {kG, kG, kG}, 1));
    // Picture point (600, 96) is well outside the light but still between the side bars. The
    // tolerance of 0 means that the light may not change this pixel even by rounding.
    EXPECT_TRUE(near(at(p, 2.5f, 4), {kG, kG, kG}, 0));
    l.object().destroy();
    // Destruction takes effect during a step. Without it this light would still be there in the
    // next case's picture and add to the new one.
    world.step(1.0f / 60);
  }
}

TEST_F(DrawerEffects, LightsAddUpOverSpritesAndStayUnderTheCanvas) {
  auto& sprite = world.createObject("Square").addComponent<engine::SpriteRenderer>();
  sprite.sprite = world.resources().load<engine::Sprite>("Sprites/square");  // 1 x 1 unit, red
  light({0, 0, 0}, {0, 0, 1, 1}, 1, 2, 1);
  // The origin is 0.5 from this light, inside its inner radius of 1, so it gets the full 128 of
  // green. Together with the red sprite and the full blue light that makes (255, 128, 255).
  light({0.5f, 0, 0}, {0, 0.5f, 0, 1}, 1, 2, 1);
  auto& canvas = world.createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  auto& panel = world.createObject("Panel", &canvas);  // 100 reference pixels across at world (0, -1)
  // A world unit is 192 reference pixels, so -192 puts the panel's centre at world y = -1. That is
  // within reach of both lights, yet the panel must stay exactly black, which shows that the
  // canvas is drawn after the lights.
  panel.setLocalPosition({0, -192, 0});
  panel.addComponent<engine::Widget>().size = {100, 100};
  panel.addComponent<engine::Image>().color = {0, 0, 0, 1};
  const engine::Pixels p = shoot();
  EXPECT_TRUE(near(at(p, 0, 0), {255, 128, 255}));
  // 1.3 from the green one: 0.3 of the way out, 1 - smoothstep(0.3) = 0.784 of 128.
  EXPECT_TRUE(near(at(p, -0.8f, 0), {kG, kG + 100, 255}));
  EXPECT_TRUE(near(at(p, 0, -1), {0, 0, 0}, 0));
}

TEST_F(DrawerEffects, AClosedShapeFillsItsInsideAndDrawsItsEdgeWhereItsObjectPutsIt) {
  struct Case {
    const char* name;
    Vec3 position;
    float rotation, scale;
    // World points expected in the fill, on the edge and outside.
    std::vector<Vec2> fill, edge, outside;
  };
  const std::vector<Case> cases = {
      {"in place",
       {0, 0, 0},
       0,
       1,
       {{0, 0}, {0.85f, 0.85f}, {-0.8f, 0}},
       {{1, 0}, {0, -1}, {1.05f, 1.05f}},
       {{1.2f, 0}, {0, 1.2f}, {1.2f, 1.2f}}},
      // Half size, turned 45 degrees: a diamond with corners 0.707 from (1, 2), an edge 0.05 wide.
      {"moved, turned and scaled",
       {1, 2, 0},
       45,
       0.5f,
       {{1, 2}, {1.5f, 2}, {1, 1.5f}},
       {{1.7f, 2}, {1.35f, 2.35f}},
       {{1.6f, 2.6f}, {1.8f, 2}, {0.4f, 1.4f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The spline stays the same in both cases and just the object's transform changes, so the
    // samples check that position, rotation and scale reach the fill and the edge alike.
    auto& s = square(1);
    s.object().setPosition(c.position);
    s.object().setRotation(c.rotation);
    s.object().setLocalScale({c.scale, c.scale, 1});
    const engine::Pixels p = shoot();
    for (const Vec2 v : c.fill)
      EXPECT_TRUE(near(at(p, v.x, v.y), {255, 0, 0}, 0)) << v.x << ", " << v.y;
    for (const Vec2 v : c.edge)
      EXPECT_TRUE(near(at(p, v.x, v.y), {0, 255, 0}, 0)) << v.x << ", " << v.y;
    for (const Vec2 v : c.outside)
      EXPECT_TRUE(near(at(p, v.x, v.y), {kG, kG, kG}, 0)) << v.x << ", " << v.y;
    s.object().destroy();
    world.step(1.0f / 60);
  }
}

TEST_F(DrawerEffects, ShapesAndSpritesShareTheDrawingOrder) {
  auto& sprite = world.createObject("Square").addComponent<engine::SpriteRenderer>();
  sprite.sprite = world.resources().load<engine::Sprite>("Sprites/square");  // red
  // The yellow square is half a unit across and lies wholly inside the red sprite, so the pixel at
  // the origin shows whichever of the two was drawn last. It is created after the sprite, which is
  // what decides the case with equal orders.
  auto& s = square(0.25f);
  s.fillColor = {1, 1, 0, 1};
  s.edgeWidth = 0;
  struct Case {
    int shapeLayer, shapeOrder, spriteOrder;
    Rgb seen;
  };
  const Case cases[] = {
      {0, 1, 0, {255, 255, 0}},  // the shape's order is higher
      {0, 0, 1, {255, 0, 0}},    // the sprite's order is higher
      {0, 0, 0, {255, 255, 0}},  // equal: the shape's object comes later in the hierarchy
      {-1, 5, 0, {255, 0, 0}},   // a lower layer goes first whatever the order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shapeLayer << " " << c.shapeOrder << " " << c.spriteOrder);
    s.sortingLayer = c.shapeLayer;
    s.sortingOrder = c.shapeOrder;
    sprite.sortingOrder = c.spriteOrder;
    EXPECT_TRUE(near(at(shoot(), 0, 0), c.seen, 0));
  }
}

TEST_F(DrawerEffects, DegenerateShapesAndLightsDrawNothing) {
  // None of these has anything finite to draw: too few or coincident points, an edge without
  // width, a light with no radius or a negative intensity, and infinite coordinates or radii. They
  // all share one picture, so a failure does not say which one left a mark.
  const float inf = std::numeric_limits<float>::infinity();
  shape({}, true);
  shape(linear({{0, 0}}), true).edgeWidth = 1;
  shape(linear({{0, 0}, {0, 0}, {0, 0}}), true);
  shape(linear({{-1, 0}, {1, 0}}), false).edgeWidth = 0;
  shape(linear({{-1, 0}, {inf, 0}}), false);
  light({0, 0, 0}, {1, 1, 1, 1}, 1, 0);
  light({0, 0, 0}, {1, 1, 1, 1}, -1, 1);
  light({0, 0, 0}, {1, 1, 1, 1}, 1, inf);
  light({inf, 0, 0}, {1, 1, 1, 1}, 1, 1);
  const engine::Pixels p = shoot();
  int lit = 0;
  // Looks at every fourth pixel. The columns run from 92 to below 628 because the black bars
  // outside 90 to 630 would count as lit.
  for (int y = 0; y < kHeight; y += 4)
    for (int x = 92; x < kWidth - 92; x += 4)
      if (!near(rgb(p.at(x, y)), {kG, kG, kG}, 0)) ++lit;
  EXPECT_EQ(lit, 0);
}

TEST_F(DrawerEffects, ASpriteScaledSmoothlyMakesOnlyAFewTextures) {
  auto& sprite = world.createObject("Square").addComponent<engine::SpriteRenderer>();
  sprite.sprite = world.resources().load<engine::Sprite>("Sprites/square");
  for (int frame = 0; frame < 60; ++frame) {
    const float k = 1 + 0.5f * static_cast<float>(frame) / 59;  // 96 to 144 pixels across
    sprite.object().setLocalScale({k, k, 1});
    drawer.draw(world);
    world.step(1.0f / 60);
  }
  // The lower limit shows that the cache was used at all; without it an empty cache would pass the
  // upper one. Sixty frames in sixty sizes may leave no more than six pictures, so a texture has
  // to serve several sizes.
  EXPECT_GE(drawer.drawer().cachedPictures(), 1u);
  EXPECT_LE(drawer.drawer().cachedPictures(), 6u);
  // Still drawn at the exact size: 144 pixels across, centred.
  const engine::Pixels p = drawer.pixels();
  // At the last frame k is 1.5, so the right side is at 0.75 units, column 432. The samples at
  // columns 431 and 433 lie just either side of it, and a picture drawn at a rounded cached size
  // would fail one of them.
  EXPECT_TRUE(near(at(p, 0.74f, 0), {255, 0, 0}, 0));
  EXPECT_TRUE(near(at(p, 0.76f, 0), {kG, kG, kG}, 0));
}

// The red pixels in row y of the picture: where the run starts and how long it is.
std::pair<int, int> redRun(const engine::Pixels& p, int y) {
  int first = -1, count = 0;
  for (int x = 0; x < p.width; ++x)
    if (test::near(test::rgb(p.at(x, y)), {255, 0, 0}, 0)) {
      if (first < 0) first = x;
      ++count;
    }
  return {first, count};
}

TEST_F(DrawerEffects, APictureDrawnAtItsTexturesSizeIsThatManyPixelsWideOnTheNearestWholePixel) {
  // A hair under n pixels, as scales like 0.41666666 make it, and its left edge 0.7 past a pixel's: drawn n
  // wide from the nearest pixel, not a pixel narrower (truncated and stretched) nor a pixel to the left.
  for (const int n : {64, 128, 201}) {
    SCOPED_TRACE(n);
    const float k = std::nextafter(static_cast<float>(n) / 96, 0.0f);  // the square is 96 pixels a unit
    const float left = 0.7f / 96;  // world x of the left edge, 0.7 pixel right of the origin's pixel
    auto& sprite = world.createObject("Square").addComponent<engine::SpriteRenderer>();
    sprite.sprite = world.resources().load<engine::Sprite>("Sprites/square");
    sprite.object().setPosition({left + k / 2, 0, 0});
    sprite.object().setLocalScale({k, k, 1});
    engine::Pixels p = shoot();
    p = shoot();  // the texture of the exact size is made once the size has held a few frames
    for (int frame = 0; frame < 6; ++frame)
      p = shoot();
    EXPECT_EQ(redRun(p, 480), std::make_pair(361, n));
    sprite.object().destroy();
    world.step(1.0f / 60);
  }
  // A UI image the same, its box 255.99998 reference pixels (127.99999 picture pixels) wide.
  auto& canvas = world.createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  auto& panel = world.createObject("Panel", &canvas);
  panel.setLocalPosition({1.4f, 0, 0});
  panel.addComponent<engine::Widget>().size = {std::nextafter(256.0f, 0.0f), 100};
  panel.addComponent<engine::Image>().sprite = world.resources().load<engine::Sprite>("Sprites/square");
  engine::Pixels p;
  for (int frame = 0; frame < 8; ++frame)
    p = shoot();
  EXPECT_EQ(redRun(p, 480), std::make_pair(297, 128));  // 360.7 - 64, rounded
}

TEST_F(DrawerEffects, WhatReachesIntoTheViewFromOutsideIsDrawn) {
  // The picture shows world x from -2.8125 to 2.8125. A bar 6 units long centred at x = -4.5 and turned 30
  // degrees, a light 2 units round (-4, 0) and a square shape 1 unit round (-3.3, -2) all reach in.
  auto& bar = world.createObject("Bar").addComponent<engine::SpriteRenderer>();
  bar.sprite = world.resources().load<engine::Sprite>("Sprites/square");
  bar.object().setPosition({-4.5f, 1, 0});
  bar.object().setLocalScale({6, 0.2f, 1});
  bar.object().setRotation(30);
  light({-4, 0, 0}, {0, 0, 1, 1}, 1, 2);
  square(1).object().setPosition({-3.3f, -2, 0});
  const engine::Pixels p = shoot();
  EXPECT_TRUE(near(at(p, -4.5f + 2.7f * 0.866f, 1 + 2.7f * 0.5f), {255, 0, 0}, 0));
  EXPECT_GT(at(p, -2.6f, 0).b, kG + 20);
  EXPECT_TRUE(near(at(p, -2.5f, -2), {255, 0, 0}, 0));
}

TEST_F(DrawerEffects, AMaterialsTintDarkensEverythingThatSharesItFromTheNextFrameOn) {
  // The sprite and the shape hold the same material, so one setColor before each shot has to
  // change both without touching either component.
  auto material = std::make_shared<engine::Material>();
  auto& sprite = world.createObject("Square").addComponent<engine::SpriteRenderer>();
  sprite.sprite = world.resources().load<engine::Sprite>("Sprites/square");  // 1 x 1 unit at the origin, red
  sprite.material = material;
  auto& s = square(0.5f);  // red fill, green edge, round (1.5, 0)
  s.object().setPosition({1.5f, 0, 0});
  s.material = material;
  struct Row {
    const char* name;
    Color tint;
    Rgb sprite, fill;
  };
  // A tint above 1 (a bright value meant for other uses) draws as 1.
  const Row rows[] = {{"no tint", {1, 1, 1, 1}, {255, 0, 0}, {255, 0, 0}},
                      {"half", {0.5f, 1, 1, 1}, {128, 0, 0}, {128, 0, 0}},
                      {"bright", {2, 3, 1, 1}, {255, 0, 0}, {255, 0, 0}},
                      {"half seen through", {1, 1, 1, 0.5f}, {153, kG / 2, kG / 2}, {153, kG / 2, kG / 2}}};
  // The tint multiplies channel by channel: 255 * 0.5 gives 128 for red, and a raised green tint
  // leaves the green of a pure red at 0. With alpha 0.5 the red over the grey is (255 + 51) / 2 =
  // 153, and the other channels keep half of 51.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    material->setColor(engine::Material::kTint, row.tint);
    const engine::Pixels p = shoot();
    EXPECT_TRUE(near(at(p, 0, 0), row.sprite));
    EXPECT_TRUE(near(at(p, 1.5f, 0), row.fill));
  }
}

}  // namespace

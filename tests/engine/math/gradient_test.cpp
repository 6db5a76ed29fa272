/*
 * Evaluates one gradient at chosen times in both modes and compares each channel with a value
 * worked out by hand, then checks a gradient that has no keys.
 */
#include "engine/math/gradient.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Gradient;

TEST(GradientTest, BlendsOrHoldsColourAndAlphaKeysApartAndKeepsBrightValues) {
  Gradient g;
  // Given out of order: sortKeys puts them right, as the reader does.
  g.colorKeys = {{1, {0, 0, 4, 1}}, {0.25f, {1, 0, 0, 1}}, {0.75f, {0, 2, 0, 1}}};
  g.alphaKeys = {{0.5f, 1}, {0, 0}};
  g.sortKeys();
  struct Row {
    Gradient::Mode mode;
    float time;
    Color want;
  };
  // Blend at 0.875 is halfway between the keys at 0.75 and 1: (0, 2, 0) and (0, 0, 4) give (0, 1,
  // 2). Fixed holds the last key at or before the time, so alpha jumps to 1 at exactly 0.5.
  const Row rows[] = {
      {Gradient::Mode::Blend, -1, {1, 0, 0, 0}},      {Gradient::Mode::Blend, 0.25f, {1, 0, 0, 0.5f}},
      {Gradient::Mode::Blend, 0.5f, {0.5f, 1, 0, 1}}, {Gradient::Mode::Blend, 0.875f, {0, 1, 2, 1}},
      {Gradient::Mode::Blend, 2, {0, 0, 4, 1}},       {Gradient::Mode::Fixed, 0.5f, {1, 0, 0, 1}},
      {Gradient::Mode::Fixed, 0.25f, {1, 0, 0, 0}},   {Gradient::Mode::Fixed, 0.8f, {0, 2, 0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.time);
    g.mode = row.mode;
    const Color c = g.evaluate(row.time);
    EXPECT_NEAR(c.r, row.want.r, 1e-5f);
    EXPECT_NEAR(c.g, row.want.g, 1e-5f);
    EXPECT_NEAR(c.b, row.want.b, 1e-5f);
    EXPECT_NEAR(c.a, row.want.a, 1e-5f);
  }
}

TEST(GradientTest, WithoutKeysIsOpaqueWhite) {
  EXPECT_EQ(Gradient{}.evaluate(0.3f), (Color{1, 1, 1, 1}));
}

}  // namespace

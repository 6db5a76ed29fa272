/*
 * Checks how a clip turns a time into values: single curves first, then a loaded clip written onto
 * a small object tree, then the step from time played to time within the clip. Curves and clip
 * time are plain calculations checked on their results; sampling is checked by reading back the
 * objects it has changed. Each test walks a table of times, including times before the start and
 * past the end.
 */
#include "engine/anim/animation_clip.h"

#include <string>

#include <gtest/gtest.h>

#include "anim/media_world.h"
#include "engine/anim/animation_curve.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::AnimationCurve;
using engine::ClipProperty;

TEST(AnimationClipTest, CurvesInterpolateBetweenKeysAndHoldOutside) {
  AnimationCurve linear;
  // Two keys share time 2: the first ends the segment from 10 to 20, the second starts the one
  // from 0 to 4. So 1.99 gives 19.9, and 2 gives 0.
  linear.times = {1, 2, 2, 4};
  linear.values = {10, 20, 0, 4};
  AnimationCurve stepped = linear;
  // A curve on Active holds the key before it instead of blending, so 1.5 gives 10 where the
  // linear copy gives 15.
  stepped.property = ClipProperty::Active;
  struct Row {
    float time, linear, stepped;
  };
  const Row rows[] = {{-1, 10, 10}, {1, 10, 10}, {1.5f, 15, 10}, {1.99f, 19.9f, 10},
                      {2, 0, 0},    {3, 2, 0},   {4, 4, 4},      {9, 4, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.time);
    EXPECT_NEAR(linear.evaluate(row.time), row.linear, 1e-4f);
    EXPECT_EQ(stepped.evaluate(row.time), row.stepped);
  }
}

TEST(AnimationClipTest, SamplesEveryPropertyOnTheObjectsBelow) {
  test::MediaRunner runner;
  engine::World& world = runner.world();
  const auto clip = world.resources().load<engine::AnimationClip>("anim/Clips/Slide");
  EXPECT_EQ(clip->length, 1);
  EXPECT_FALSE(clip->loop);
  engine::SceneObject& root = world.createObject("Root");
  engine::SceneObject& hand = world.createObject("Hand", &world.createObject("Arm", &root));
  auto& sprite = hand.addComponent<engine::SpriteRenderer>();

  struct Row {
    float time;
    float x, y, rotation;
    bool active, enabled;
    const char* sprite;
    float alpha;
  };
  const Row rows[] = {
      {-1, 1, 10, 0, false, true, "anim/Sprites/box", 0.2f},
      {0.25f, 1, 10, 22.5f, false, true, "anim/Sprites/box", 0.4f},
      {0.5f, 2, 15, 45, true, true, "anim/Sprites/fire", 0.6f},
      {0.7f, 2.8f, 19, 63, true, false, "anim/Sprites/fire", 0.76f},
      {1, 3, 20, 90, true, false, "", 1},
      {5, 3, 20, 90, true, false, "", 1},
  };
  // Nothing is reset between rows, so each sample has to overwrite what the one before left
  // behind.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.time);
    clip->sample(root, row.time);
    EXPECT_NEAR(root.localPosition().x, row.x, 1e-4f);
    EXPECT_NEAR(root.localPosition().y, row.y, 1e-4f);
    EXPECT_EQ(root.localPosition().z, 0);
    EXPECT_NEAR(root.localRotation(), row.rotation, 1e-3f);
    EXPECT_EQ(hand.activeSelf(), row.active);
    EXPECT_EQ(sprite.enabled(), row.enabled);
    // A null sprite is compared as an empty string and so is not dereferenced.
    EXPECT_EQ(sprite.sprite ? sprite.sprite->path : "", row.sprite);
    EXPECT_NEAR(sprite.color.a, row.alpha, 1e-4f);
    EXPECT_EQ(sprite.color.r, 1);  // channels without a curve are left alone
  }
}

TEST(AnimationClipTest, LoopingWrapsAndOtherClipsHoldTheirEnd) {
  engine::AnimationClip clip;
  clip.length = 2;
  struct Row {
    bool loop;
    float played, time;
  };
  // Without loop the time is clamped to 0..length, so 7 gives 2. With it the remainder counts: 5
  // is two loops of 2 and 1 more.
  const Row rows[] = {{false, -1, 0}, {false, 1.5f, 1.5f}, {false, 7, 2}, {true, 1.5f, 1.5f}, {true, 5, 1}};
  for (const Row& row : rows) {
    clip.loop = row.loop;
    EXPECT_FLOAT_EQ(clip.clipTime(row.played), row.time) << row.loop << " " << row.played;
  }
}

}  // namespace

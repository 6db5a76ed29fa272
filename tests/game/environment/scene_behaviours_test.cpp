/*
 * Runs small scene behaviours in a headless game and checks what they leave behind: layer
 * positions, active flags, timeline play counts, logged failures and the target frame rate. The
 * trigger tests share one setup, a fixed area around x = 0 and a body that drifts through it at
 * constant speed, so elapsed time tells where the body is. Tests with several cases replace the
 * runner for each one, which gives a fresh world; references taken from the old world must not be
 * used after that.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/timeline.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "game/environment/gameplay_trigger.h"
#include "game/environment/object_activator.h"
#include "game/environment/on_screen_controls.h"
#include "game/environment/parallax_layer.h"
#include "support/level_play.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

struct SceneBehavioursTest : ::testing::Test {
  std::unique_ptr<engine::HeadlessRunner> runner = test::quietGame(MISHAP_FIXTURES);
  engine::World& world() { return runner->world(); }

  // Uses the world's main camera if there is one and makes one otherwise, so it can be called
  // again after the runner has been replaced.
  SceneObject& camera() {
    if (engine::Camera* c = engine::Camera::main(world())) return c->object();
    SceneObject& o = world().createObject("Main Camera");
    o.addComponent<engine::Camera>();
    return o;
  }

  // A trigger area 2 wide around x = 0, and a weightless body that drifts through it.
  engine::BoxCollider2D& area() {
    SceneObject& o = world().createObject("Area");
    auto& c = o.addComponent<engine::BoxCollider2D>();
    c.size = {2, 2};
    c.isTrigger = true;
    return c;
  }
  // With no gravity and a speed of 6, the body starting at x = -3 reaches the centre of the area
  // after 0.5 s and x = 3 after 1 s. Tests that change the speed or the start must adjust their
  // run times too.
  SceneObject& walker(const char* tag, float fromX = -3) {
    SceneObject& o = world().createObject("Walker");
    o.setTag(tag);
    o.setPosition({fromX, 0, 0});
    o.addComponent<engine::BoxCollider2D>().size = {0.5f, 0.5f};
    auto& body = o.addComponent<engine::Rigidbody2D>();
    body.gravityScale = 0;
    body.setVelocity({6, 0});
    return o;
  }
};

TEST_F(SceneBehavioursTest, ParallaxFollowsTheCameraByItsShare) {
  struct Row {
    float multiplier;
    bool horizontalOnly;
    Vec3 expected;  // after the camera moved by (4, 2) from the origin, the layer starting at (1, 1, 5)
  };
  // The layer moves by the camera's shift times the multiplier: at 0.25 a shift of (4, 2) adds (1,
  // 0.5) to (1, 1). With horizontalOnly the height stays at 1.
  const Row rows[] = {
      {0, true, {1, 1, 5}},
      {0.5f, true, {3, 1, 5}},
      {1, false, {5, 3, 5}},
      {0.25f, false, {2, 1.5f, 5}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.multiplier);
    runner = test::quietGame(MISHAP_FIXTURES);
    SceneObject& cam = camera();
    SceneObject& layer = world().createObject("Layer");
    layer.setPosition({1, 1, 5});
    auto& parallax = layer.addComponent<game::ParallaxLayer>();
    parallax.multiplier = row.multiplier;
    parallax.horizontalOnly = row.horizontalOnly;
    // This frame runs while camera and layer are still at their starting places, from which the
    // later shift is measured.
    runner->step();
    // Only x and y change; the camera keeps its own depth.
    cam.setPosition({4, 2, cam.position().z});
    layer.setPosition({-9, -9, 0});  // moved by other means: undone in the next frame
    runner->step();
    EXPECT_NEAR(layer.position().x, row.expected.x, 1e-5f);
    EXPECT_NEAR(layer.position().y, row.expected.y, 1e-5f);
    // The layer was put at depth 0 just before, so getting 5 back shows that the depth is restored
    // along with the rest.
    EXPECT_NEAR(layer.position().z, row.expected.z, 1e-5f);
  }
}

TEST_F(SceneBehavioursTest, AnActivatorSwitchesOnForItsTagAndOffOnlyWhenAsked) {
  struct Row {
    const char* tag;
    bool deactivateOnExit;
    bool onInside, onAfter;
  };
  // The tagless visitor is paired with deactivateOnExit to show that a wrong tag never switches
  // the objects on in the first place.
  const Row rows[] = {
      {"Player", false, true, true},
      {"Player", true, true, false},
      {"Untagged", true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.tag) + (row.deactivateOnExit ? " off on exit" : " stays"));
    runner = test::quietGame(MISHAP_FIXTURES);
    SceneObject& lamp = world().createObject("Lamp");
    SceneObject& flag = world().createObject("Flag");
    // Both objects start off, so being on inside the area can only come from the activator.
    lamp.setActive(false);
    flag.setActive(false);
    auto& activator = area().object().addComponent<game::ObjectActivator>();
    activator.activatorTag = "Player";
    activator.deactivateOnExit = row.deactivateOnExit;
    activator.objects = {&lamp, &flag};
    walker(row.tag);
    runner->runFor(0.5f);  // at x = 0
    EXPECT_EQ(lamp.activeSelf(), row.onInside);
    EXPECT_EQ(flag.activeSelf(), row.onInside);
    // One more second takes the body to x = 6. It left the area at about 1.25, the area's half
    // width of 1 plus the body's half width of 0.25.
    runner->runFor(1);  // past the area
    EXPECT_EQ(lamp.activeSelf(), row.onAfter);
    EXPECT_EQ(flag.activeSelf(), row.onAfter);
  }
}

TEST_F(SceneBehavioursTest, AOneShotTriggerPlaysOnceAndARepeatableOneAtEveryEntry) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / "mishap-gameplay-trigger";
  fs::create_directories(root);
  // The temporary stream closes at the end of the statement, so the timeline is complete on disk
  // before a runner loads it.
  std::ofstream(root / "Wave.json")
      << R"({"tracks": [{"kind": "activation", "target": "Sign", "start": 0, "end": 1}]})";
  struct Row {
    const char* tag;
    bool repeatable;
    int plays;  // after three passes
  };
  const Row rows[] = {{"Player", false, 1}, {"Player", true, 3}, {"Untagged", true, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.repeatable ? "repeatable" : "one-shot");
    runner = test::quietGame(root.string());
    engine::BoxCollider2D& trigger = area();
    auto& director = trigger.object().addComponent<engine::PlayableDirector>();
    director.timeline = world().resources().load<engine::TimelineAsset>("Wave");
    auto& gameplay = trigger.object().addComponent<game::GameplayTrigger>();
    gameplay.repeatable = row.repeatable;
    SceneObject& w = walker(row.tag);
    for (int pass = 0; pass < 3; ++pass) {
      // Each pass ends near x = 3, outside the area, so moving the body back to -3 makes the next
      // crossing a new entry.
      w.setPosition({-3, 0, 0});
      runner->runFor(1);
    }
    EXPECT_EQ(director.playCount(), row.plays);
    // A one-shot trigger switches itself off once it has played. A repeatable one stays enabled,
    // also when the wrong tag has never set it off.
    EXPECT_EQ(gameplay.enabled(), row.repeatable || row.plays == 0);
  }
  fs::remove_all(root);
}

TEST_F(SceneBehavioursTest, ATriggerWithoutItsTimelinePlayerFailsThatContactOnly) {
  // No PlayableDirector is added next to the trigger, so the contact has nothing to play.
  area().object().addComponent<game::GameplayTrigger>();
  walker("Player");
  runner->runFor(1);
  // The body crosses the area once in this second, which makes one failed contact and not one for
  // each frame spent inside.
  EXPECT_EQ(world().failures(), 1u);  // logged with the object, and the game goes on
}

TEST_F(SceneBehavioursTest, OnScreenControlsShowOnlyOnAHandheldAndAskForSixtyFrames) {
  for (const bool handheld : {false, true}) {
    SCOPED_TRACE(handheld);
    runner = test::quietGame(MISHAP_FIXTURES);
    world().input().setHandheld(handheld);
    SceneObject& canvas = world().createObject("Controls");
    // The canvas starts in the opposite of the expected state, so both cases need the controls to
    // change it.
    canvas.setActive(!handheld);
    SceneObject& holder = world().createObject("Holder");
    // The holder is off while the canvas is assigned, so the controls already have it when they
    // wake.
    holder.setActive(false);
    auto& controls = holder.addComponent<game::OnScreenControls>();
    controls.controlsCanvas = &canvas;
    holder.setActive(true);
    // No step has run since the holder was switched on, so canvas and frame rate must both be set
    // on waking.
    EXPECT_EQ(canvas.activeSelf(), handheld);
    EXPECT_EQ(world().clock().targetFrameRate(), handheld ? 60 : 0);
    holder.destroy();
    // The destroyed holder gets one frame to go before the rate is read; on a handheld it must
    // have fallen from 60 back to 0.
    runner->step();
    EXPECT_EQ(world().clock().targetFrameRate(), 0) << "the scenes after the layout keep their own rate";
  }
}

}  // namespace

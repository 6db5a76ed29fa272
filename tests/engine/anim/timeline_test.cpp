/*
 * Plays timelines loaded from JSON against a headless world and checks that each track acts at its
 * moment and once, that broken files are reported by the member at fault, and that sprite
 * resolvers follow a change of library. Every test has a resources folder of its own: it writes
 * its JSON there, loads it through the world's resources, hangs the result on components and lets
 * the runner advance. A file therefore has to be written before it is loaded.
 */
#include "engine/anim/timeline.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/data_error.h"
#include "engine/io/resources.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "support/recorder.h"

namespace {

namespace fs = std::filesystem;

// A world over a resources root of its own, where each case writes the files it loads.
class TimelineTest : public ::testing::Test {
 protected:
  // Carries the test's name, so tests running side by side do not write into each other's folder.
  fs::path root =
      fs::path(::testing::TempDir()) /
      ("mishap-timeline-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::unique_ptr<engine::HeadlessRunner> runner;

  void SetUp() override {
    // A run that broke off may have left its files here, and they would be found by the loads of
    // this one.
    fs::remove_all(root);
    fs::create_directories(root / "Sprites");
    fs::copy_file(fs::path(MISHAP_FIXTURES) / "audio/click.wav", root / "click.wav");
    for (const char* name : {"red", "blue", "green"})
      std::ofstream(root / "Sprites" / (std::string(name) + ".svg")) << "<svg width='4' height='4'/>";
    auto options = test::quietOptions();
    // The root has to be set before the options are moved into the runner, which builds the world
    // from them.
    options.resourcesRoot = root;
    runner = std::make_unique<engine::HeadlessRunner>(std::move(options));
  }
  void TearDown() override {
    // The world goes first, so nothing in it outlives the files it was loaded from.
    runner.reset();
    fs::remove_all(root);
  }
  engine::World& world() { return runner->world(); }
  void write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk when the
    // caller loads it.
    std::ofstream(root / (name + ".json")) << text;
  }
};

TEST_F(TimelineTest, TracksSwitchTriggerAndSoundAtTheirMomentsOnce) {
  // The banner's span ends last, so its end gives the timeline the duration of 1.5 checked below.
  write("Show", R"({"tracks": [
    {"kind": "activation", "target": "Banner", "start": 0.5, "end": 1.5},
    {"kind": "animation", "target": "Bird", "time": 1, "trigger": "Fly"},
    {"kind": "sound", "time": 0.25, "clip": "click"}]})");
  // No transition uses Fly, so once set it stays set for GetBool to see.
  write("Bird", R"({"parameters": [{"name": "Fly", "type": "trigger"}], "states": [{"name": "Perch"}]})");
  int sounds = 0;
  engine::AudioSystem::of(world()).onEvent = [&](const engine::AudioEvent& e) {
    if (e.kind == engine::AudioEvent::Kind::Started && e.oneShot) ++sounds;
  };
  engine::SceneObject& stage = world().createObject("Stage");
  stage.addComponent<engine::AudioSource>();
  engine::SceneObject& banner = world().createObject("Banner", &stage);
  banner.setActive(false);
  engine::SceneObject& bird = world().createObject("Bird", &stage);
  auto& animator = bird.addComponent<engine::Animator>();
  animator.controller = world().resources().load<engine::AnimatorController>("Bird");
  auto& director = stage.addComponent<engine::PlayableDirector>();
  director.timeline = world().resources().load<engine::TimelineAsset>("Show");
  ASSERT_EQ(director.timeline->duration, 1.5f);
  runner->step();
  EXPECT_FALSE(director.isPlaying());  // nothing plays by itself

  director.Play();
  EXPECT_TRUE(director.isPlaying());
  EXPECT_FALSE(banner.activeSelf());
  // The runs stop at about 0.2, 0.3, 0.6, 1.05 and 2.05 s. Each stop lies beside a moment, not on
  // it: the sound at 0.25, the banner at 0.5, the trigger at 1 and the end at 1.5. Rounding in the
  // summed frame times therefore cannot tip a check.
  runner->runFor(0.2f);
  EXPECT_EQ(sounds, 0);
  runner->runFor(0.1f);
  EXPECT_EQ(sounds, 1);
  runner->runFor(0.3f);
  EXPECT_TRUE(banner.activeSelf());
  EXPECT_FALSE(animator.GetBool("Fly"));
  runner->runFor(0.45f);
  EXPECT_TRUE(animator.GetBool("Fly"));
  runner->runFor(1);
  EXPECT_FALSE(banner.activeSelf());  // its span is over
  EXPECT_EQ(sounds, 1);
  EXPECT_FALSE(director.isPlaying());
  EXPECT_EQ(director.playCount(), 1);
  // The time stops at the duration, although about 2.05 s have gone by.
  EXPECT_EQ(director.time(), 1.5f);
}

TEST_F(TimelineTest, TheMomentsAtZeroPlayOnceEvenWhileGameTimeStandsStill) {
  write("Ding", R"({"tracks": [{"kind": "sound", "time": 0, "clip": "click"}, )"
                R"({"kind": "sound", "time": 0.5, "clip": "click"}]})");
  int sounds = 0;
  engine::AudioSystem::of(world()).onEvent = [&](const engine::AudioEvent& e) {
    if (e.kind == engine::AudioEvent::Kind::Started && e.oneShot) ++sounds;
  };
  engine::SceneObject& stage = world().createObject("Stage");
  stage.addComponent<engine::AudioSource>();
  auto& director = stage.addComponent<engine::PlayableDirector>();
  director.timeline = world().resources().load<engine::TimelineAsset>("Ding");
  runner->step();
  world().clock().setTimeScale(0);  // played on a paused frame
  director.Play();
  // The director's time stays at 0 for all ten frames, so passing the moment cannot be what marks
  // it as done: it has to sound in one frame and not again in the others.
  runner->step(10);
  EXPECT_EQ(sounds, 1);
  world().clock().setTimeScale(1);
  // Runs past 0.5 and adds the second sound; the one at 0 is not repeated when time moves again.
  runner->runFor(1);
  EXPECT_EQ(sounds, 2);
}

TEST_F(TimelineTest, BrokenTimelinesNameTheMember) {
  struct Row {
    const char* text;
    const char* member;
  };
  // Each text is rejected for the member named beside it, with list indexes counted from 0. A span
  // that ends before it starts is blamed on its end, and a clip that cannot be loaded on the
  // track's clip.
  const Row rows[] = {
      {R"({"tracks": {}})", "tracks"},
      {R"({"tracks": [{"kind": "dance", "time": 0}]})", "tracks[0].kind"},
      {R"({"tracks": [{"kind": "activation", "start": 2, "end": 1}]})", "tracks[0].end"},
      {R"({"tracks": [{"kind": "activation", "target": ".", "start": 0.5, "end": 1}]})", "tracks[0].target"},
      {R"({"tracks": [{"kind": "animation", "time": -1, "trigger": "Go"}]})", "tracks[0].time"},
      {R"({"tracks": [{"kind": "sound", "time": 0, "clip": "nothing"}]})", "tracks[0].clip"},
      {R"({"tracks": [{"kind": "sound", "time": 0, "clip": "../click"}]})", "tracks[0].clip"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // All rows load the same name, so without this a cached result could answer for the new text.
    world().resources().clearCache();
    write("Bad", row.text);
    try {
      world().resources().load<engine::TimelineAsset>("Bad");
      // Reached only when the load does not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(e.member(), row.member) << e.what();
    }
  }
}

TEST_F(TimelineTest, ASpriteLibrarySwapReskinsEveryResolverBelowIt) {
  write("Red", R"({"categories": {"Body": {"Idle": "Sprites/red"}, "Tail": {"Idle": "Sprites/red"}}})");
  // Blue has no Tail category, and the checks after the swap turn on that gap.
  write("Blue", R"({"categories": {"Body": {"Idle": "Sprites/blue"}}})");
  engine::SceneObject& puppet = world().createObject("Puppet");
  auto& library = puppet.addComponent<engine::SpriteLibrary>();
  library.spriteLibraryAsset = world().resources().load<engine::SpriteLibraryAsset>("Red");
  engine::SceneObject& body = world().createObject("Body", &puppet);
  auto& bodySprite = body.addComponent<engine::SpriteRenderer>();
  auto& bodyResolver = body.addComponent<engine::SpriteResolver>();
  bodyResolver.category = "Body";
  bodyResolver.label = "Idle";
  // Tail hangs below Body, so its library is two levels up, not on its direct parent.
  engine::SceneObject& tail = world().createObject("Tail", &body);
  auto& tailSprite = tail.addComponent<engine::SpriteRenderer>();
  auto& tailResolver = tail.addComponent<engine::SpriteResolver>();
  tailResolver.category = "Tail";
  tailResolver.label = "Idle";
  auto red = world().resources().load<engine::Sprite>("Sprites/red");
  auto blue = world().resources().load<engine::Sprite>("Sprites/blue");
  runner->step(2);
  EXPECT_EQ(bodySprite.sprite, red);
  EXPECT_EQ(tailSprite.sprite, red);

  // Only the library's asset changes. The resolvers keep their category and label and pick up the
  // new set at the next step.
  library.spriteLibraryAsset = world().resources().load<engine::SpriteLibraryAsset>("Blue");
  runner->step();
  EXPECT_EQ(bodySprite.sprite, blue);
  EXPECT_EQ(tailSprite.sprite, red);  // a label the new set lacks keeps the sprite it had

  // Checked without a step: a label that is not in the set leaves the sprite as it was.
  bodyResolver.SetCategoryAndLabel("Body", "Missing");
  EXPECT_EQ(bodySprite.sprite, blue);
}

}  // namespace

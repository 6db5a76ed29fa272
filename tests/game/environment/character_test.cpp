/*
 * Plays the side-view character in a headless world, feeding keys and frames and then reading its
 * body, controller, animator and sounds. CharacterTest builds a bare character on two strips of
 * ground, with settings that make the results easy to work out. PlaygroundFox loads the shipped
 * scene instead and checks how the shipped settings behave together. Both fixtures listen to the
 * audio system's events to learn what was played, so a sound is judged by its start and not by its
 * samples.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/environment/character_audio.h"
#include "game/environment/character_controller_2d.h"
#include "support/level_play.h"

namespace {

namespace fs = std::filesystem;
using engine::Key;
using engine::SceneObject;
using game::GroundType;

// A side-view character on a strip of soft ground (x < 0) and hard ground (x > 0), its top at y = 0, with a
// clip of its own for every kind of sound so that the heard clips tell which one played.
class CharacterTest : public ::testing::Test {
 protected:
  // The folder carries the name of the running test, so tests running side by side do not share
  // one.
  fs::path root =
      fs::path(::testing::TempDir()) /
      ("mishap-character-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::unique_ptr<engine::HeadlessRunner> runner;
  SceneObject* hero = nullptr;
  SceneObject* puppet = nullptr;
  game::CharacterController2D* controller = nullptr;
  game::CharacterAudio* sounds = nullptr;
  engine::Rigidbody2D* body = nullptr;
  std::vector<std::string> heard;

  void SetUp() override {
    // Clears what an interrupted earlier run may have left; without it copy_file() would fail on
    // the existing clips.
    fs::remove_all(root);
    fs::create_directories(root);
    // The same recording is stored under five names. The sound itself does not matter, since
    // events are told apart by the name of the clip.
    for (const char* name : {"soft_step", "hard_step", "soft_land", "hard_land", "jump"})
      fs::copy_file(fs::path(MISHAP_FIXTURES) / "audio/click.wav", root / (std::string(name) + ".wav"));
    runner = test::quietGame(root.string());
    // Notes just the moment a clip starts; other kinds of audio events would otherwise be counted
    // as further sounds.
    engine::AudioSystem::of(world()).onEvent = [this](const engine::AudioEvent& e) {
      if (e.kind == engine::AudioEvent::Kind::Started) heard.push_back(e.clip);
    };
    ground("Soft", -10, game::kSoftGroundLayer);
    ground("Hard", 10, game::kHardGroundLayer);
  }
  void TearDown() override {
    // The world goes before its folder, so the files are deleted when nothing in the game uses
    // them any more.
    runner.reset();
    fs::remove_all(root);
  }
  engine::World& world() { return runner->world(); }
  std::shared_ptr<const engine::AudioClip> clip(const char* name) {
    return world().resources().load<engine::AudioClip>(name);
  }

  // The box is 20 wide and 1 high around its centre. A centre of -10 therefore covers x from -20
  // to 0, one of 10 covers 0 to 20, and the height of -0.5 puts the top at 0.
  void ground(const char* name, float centreX, int layer) {
    SceneObject& o = world().createObject(name);
    o.setPosition({centreX, -0.5f, 0});
    o.setLayer(layer);
    o.addComponent<engine::BoxCollider2D>().size = {20, 1};
  }

  // Standing at x (its feet at y, 0 by default).
  void spawn(float x, float y = 0) {
    hero = &world().createObject("Hero");
    hero->setTag("Player");
    // The collider is 1 high and centred on the object, so raising the centre by 0.5 puts the feet
    // at y.
    hero->setPosition({x, y + 0.5f, 0});
    auto& feet = hero->addComponent<engine::BoxCollider2D>();
    feet.size = {0.8f, 1};
    feet.friction = 0;  // the controller alone sets the pace
    body = &hero->addComponent<engine::Rigidbody2D>();
    // Keeps the body upright; a box pushed along the ground could otherwise tip over.
    body->fixedRotation = true;
    puppet = &world().createObject("Puppet", hero);
    // Steps and voice get a source each, on children of their own, so a jump and a footstep do not
    // share one.
    SceneObject& steps = world().createObject("Feet", hero);
    SceneObject& voice = world().createObject("Voice", hero);
    sounds = &hero->addComponent<game::CharacterAudio>();
    sounds->footstepsAudioSource = &steps.addComponent<engine::AudioSource>();
    sounds->jumpingAudioSource = &voice.addComponent<engine::AudioSource>();
    sounds->softSteps = {clip("soft_step")};
    sounds->hardSteps = {clip("hard_step")};
    sounds->softLanding = clip("soft_land");
    sounds->hardLanding = clip("hard_land");
    sounds->jump = clip("jump");
    sounds->stepsTimeGap = 0.285f;
    controller = &hero->addComponent<game::CharacterController2D>();
    controller->puppet = puppet;
    // The controller reaches the sounds and the puppet through these references, so both have to
    // exist before it is set up.
    controller->audioPlayer = sounds;
    controller->acceleration = 30;
    controller->maxSpeed = 4;
    controller->jumpForce = 5;
  }

  int count(const std::string& clipName) const {
    return static_cast<int>(std::count(heard.begin(), heard.end(), clipName));
  }
};

// Left wins while both directions are held. Letting A go hands control to Right, which is still
// down and needs no second press.
TEST_F(CharacterTest, HoldingBothDirectionsRunsLeftAndTurnsTheBody) {
  spawn(-5);
  runner->step(5);
  runner->keyDown(Key::Right);
  runner->keyDown(Key::A);
  runner->runFor(0.5f);
  EXPECT_LT(body->velocity().x, -1);
  EXPECT_TRUE(controller->isFlipped());
  // The turn is a mirrored scale on the puppet, a child, and not on the hero that carries the
  // collider.
  EXPECT_EQ(puppet->localScale().x, -1);

  runner->keyUp(Key::A);
  runner->runFor(0.5f);
  EXPECT_GT(body->velocity().x, 1);
  EXPECT_FALSE(controller->isFlipped());
  EXPECT_EQ(puppet->localScale().x, 1);
  EXPECT_NEAR(body->velocity().x, 4, 1e-3f);  // held at the top speed
}

TEST_F(CharacterTest, OnlyTheFirstPhysicsStepOfAFrameGetsItsKeys) {
  spawn(-5, 5);  // in the air, where nothing else changes its horizontal speed
  runner->step();
  body->gravityScale = 0;
  // The controller sets the body's gravity scale from these three as its state changes, so zeroing
  // the body's own scale alone would not last.
  controller->jumpGravityScale = controller->fallGravityScale = controller->groundedGravityScale = 0;
  runner->keyDown(Key::Right);
  runner->step();  // the key arrives
  const float before = body->velocity().x;
  // A frame of 0.1 s holds five physics steps of 0.02 s. If each of them used the key, the gain
  // would be 30 * 0.1 = 3; with the first one alone it is 30 * 0.02 = 0.6.
  world().step(0.1f);  // five physics steps in one frame
  EXPECT_NEAR(body->velocity().x - before, 30 * 0.02f, 1e-4f);
}

TEST_F(CharacterTest, GroundIsSoftWhenBothKindsAreTouched) {
  struct Row {
    float x;
    GroundType expected;
  };
  // At x = 0 the box, 0.8 wide, spans -0.4 to 0.4 and rests on both strips, where soft ground
  // wins.
  for (const Row row : {Row{-5, GroundType::Soft}, Row{5, GroundType::Hard}, Row{0, GroundType::Soft}}) {
    SCOPED_TRACE(row.x);
    // The former hero is removed and a frame passes before the next one is spawned; hero is null
    // the first time round.
    if (hero) hero->destroy();
    runner->step();
    spawn(row.x);
    runner->runFor(0.2f);
    EXPECT_EQ(controller->groundType(), row.expected);
  }
}

TEST_F(CharacterTest, AJumpRisesFallsAndLandsWithTheSoundsOfTheGround) {
  spawn(-1);
  // Three different scales, so the value on the body shows which phase the controller is in.
  controller->jumpGravityScale = 0.5f;
  controller->fallGravityScale = 2;
  controller->groundedGravityScale = 1;
  runner->runFor(0.2f);
  runner->keyDown(Key::Right);
  runner->keyDown(Key::Space);
  runner->step(2);
  runner->keyUp(Key::Space);
  runner->step(2);
  EXPECT_TRUE(controller->isJumping());
  EXPECT_FALSE(controller->isFalling());
  EXPECT_EQ(count("jump"), 1);
  EXPECT_EQ(body->gravityScale, 0.5f);
  runner->runFor(0.3f);
  EXPECT_EQ(controller->groundType(), GroundType::None);
  EXPECT_FALSE(controller->isFalling());
  runner->runFor(1);  // past the top, about a second up at half gravity
  EXPECT_TRUE(controller->isFalling());
  EXPECT_TRUE(controller->isJumping());
  EXPECT_EQ(body->gravityScale, 2);
  // Falling is not yet landing: the landing sound has to wait for the ground.
  EXPECT_EQ(count("hard_land") + count("soft_land"), 0);
  runner->runFor(1.5f);
  EXPECT_FALSE(controller->isJumping());
  EXPECT_FALSE(controller->isFalling());
  // The ground is judged where the character comes down. It took off on the soft side and crosses
  // x = 0 in the air, hence one hard landing and no soft one.
  EXPECT_EQ(controller->groundType(), GroundType::Hard);  // it ran on past x = 0
  EXPECT_EQ(count("hard_land"), 1);
  EXPECT_EQ(count("soft_land"), 0);
  EXPECT_EQ(body->gravityScale, 1);
  EXPECT_GT(count("hard_step"), 0);
}

// The landing sound belongs to a jump. A plain drop gives none, and without speed the step timer
// does not run either.
TEST_F(CharacterTest, StandingStillOrDroppingWithoutAJumpIsSilent) {
  spawn(-5, 2);  // dropped from above: a fall, but no jump
  runner->runFor(1.5f);
  EXPECT_EQ(controller->groundType(), GroundType::Soft);
  EXPECT_FALSE(controller->isJumping());
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(sounds->stepsTimer, 0);
}

// A press in the air is remembered in jumpInput() and not lost, even though the key is up again
// long before the ground is reached. The jump uses it up, so exactly one follows.
TEST_F(CharacterTest, ASpacePressInTheAirAfterALedgeJumpsOnTheFirstGroundedStep) {
  spawn(-5, 1.5f);
  runner->step(3);
  runner->keyDown(Key::Space);
  runner->step(2);
  runner->keyUp(Key::Space);
  runner->step();
  EXPECT_TRUE(controller->jumpInput());  // kept until there is ground
  EXPECT_FALSE(controller->isJumping());
  runner->runFor(1);
  EXPECT_FALSE(controller->jumpInput());
  EXPECT_EQ(count("jump"), 1);
}

TEST_F(CharacterTest, StepsComeFasterAtSpeedAndNeverInTheAir) {
  spawn(-5);
  runner->step();
  struct Row {
    GroundType ground;
    float speed;
    int steps;  // of 0.285 step-time over 60 physics steps of 0.02 s
  };
  const Row rows[] = {{GroundType::Soft, 1, 4},
                      {GroundType::Hard, 0.5f, 2},
                      {GroundType::None, 1, 0},
                      {GroundType::Soft, 0, 0}};
  // At speed 1 the timer gathers 60 * 0.02 = 1.2, enough for four gaps of 0.285. At speed 0.5 it
  // gathers 0.6, enough for two. In the air or at speed 0 it gathers nothing.
  for (const Row& row : rows) {
    heard.clear();
    // Starts every row from zero; time left over from the row before could bring a step too early.
    sounds->stepsTimer = 0;
    for (int i = 0; i < 60; ++i)
      sounds->PlaySteps(row.ground, row.speed);
    runner->step();
    EXPECT_EQ(static_cast<int>(heard.size()), row.steps) << row.speed;
  }
  sounds->stepsTimer = 0.2f;
  sounds->PlaySteps(GroundType::None, 1);
  EXPECT_EQ(sounds->stepsTimer, 0.2f);  // airborne: the timer keeps its value
  sounds->softSteps.clear();
  // Well past the gap, so this call must want to play a step at once. The timer goes back to 0
  // although there is no clip to play.
  sounds->stepsTimer = 1;
  sounds->PlaySteps(GroundType::Soft, 1);  // no clips to pick from: silent, not a crash
  EXPECT_EQ(sounds->stepsTimer, 0);
}

TEST_F(CharacterTest, CanMoveOffIgnoresTheKeysAndGrabItemHoldsAnItem) {
  spawn(-5);
  SceneObject& hand = world().createObject("Hand", hero);
  hand.setLocalPosition({0.3f, 0.2f, 0});
  // The hand is tilted so that the lamp's final angle shows whether it follows the hand.
  hand.setLocalRotation(30);
  controller->handAnchor = &hand;
  runner->step(3);
  EXPECT_TRUE(controller->CanMove());
  controller->setCanMove(false);
  runner->keyDown(Key::Right);
  runner->runFor(0.5f);
  EXPECT_NEAR(body->velocity().x, 0, 1e-3f);

  SceneObject& lamp = world().createObject("Lamp");
  // The lamp starts far away and turned by 80, so ending at the hand with 30 cannot be left over
  // from its old pose. The grab clears its local position and rotation and lets the parent decide.
  lamp.setPosition({7, 7, 0});
  lamp.setRotation(80);
  controller->GrabItem(lamp);
  EXPECT_EQ(lamp.parent(), &hand);
  EXPECT_EQ(lamp.localPosition().x, 0);
  EXPECT_EQ(lamp.localRotation(), 0);
  EXPECT_NEAR(lamp.rotation(), 30, 1e-3f);
}

TEST_F(CharacterTest, ATopSpeedOfZeroStandsStillInsteadOfFailing) {
  spawn(-5);
  // The running speed is a share of the top speed, so zero here leads to the division that the
  // controller has to avoid.
  controller->maxSpeed = 0;
  runner->keyDown(Key::Right);
  runner->runFor(0.5f);
  EXPECT_EQ(body->velocity().x, 0);
  EXPECT_EQ(sounds->stepsTimer, 0);  // a speed of 0 / 0 would have made it NaN, and silent for good
  EXPECT_EQ(world().failures(), 0u);
}

// The shipped fox on the shipped playground, as the player knows it: it runs up to its top speed, and stops
// when the key is let go, its animation and its footsteps with it.
class PlaygroundFox : public ::testing::Test {
 protected:
  std::unique_ptr<engine::HeadlessRunner> runner = test::quietGame(MISHAP_RESOURCES);
  SceneObject* hero = nullptr;
  engine::Rigidbody2D* body = nullptr;
  engine::Animator* animator = nullptr;
  game::CharacterController2D* controller = nullptr;
  int steps = 0;  // footsteps heard

  void SetUp() override {
    runner->world().loadScene("Playground");
    engine::AudioSystem::of(runner->world()).onEvent = [this](const engine::AudioEvent& e) {
      // Other objects in the shipped scene may play sounds too; the path limits the count to the
      // hero's feet.
      if (e.kind == engine::AudioEvent::Kind::Started && e.objectPath == "Critter/Hero/Feet") ++steps;
    };
    runner->runFor(0.5f);  // dropped onto the grass
    hero = runner->world().find("Critter/Hero");
    // A failed assertion in SetUp() keeps the test body from running, so the tests may use these
    // pointers unchecked.
    ASSERT_NE(hero, nullptr);
    body = hero->getComponent<engine::Rigidbody2D>();
    controller = hero->getComponent<game::CharacterController2D>();
    animator = controller->animator.get();
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(controller->groundType(), GroundType::Soft);
  }
  // Seconds of frames until the fox moves slower than `speed`, at most `limit`.
  float secondsUntilSlowerThan(float speed, float limit) {
    // The speed is tested before a frame is run, so a fox that is already slow gives 0. One that
    // does not slow down gives at least the limit, which then fails the caller's bound.
    float t = 0;
    for (; t < limit && std::abs(body->velocity().x) >= speed; t += engine::HeadlessRunner::kFrameSeconds)
      runner->step();
    return t;
  }
};

TEST_F(PlaygroundFox, RunsUpToItsTopSpeedAndStopsSoonAfterTheKeyIsLetGo) {
  const float top = controller->maxSpeed;
  runner->keyDown(Key::Right);
  runner->runFor(0.4f);
  EXPECT_GT(body->velocity().x, 0.85f * top) << "it gets going within half a second";
  runner->runFor(0.6f);
  // RunningSpeed is the share of the top speed, so 1 means flat out, whatever maxSpeed is set to.
  EXPECT_NEAR(animator->GetFloat("RunningSpeed"), 1, 1e-4f);
  EXPECT_TRUE(animator->GetBool("Grounded"));
  const float from = hero->position().x;
  const int stepsBefore = steps;

  runner->keyUp(Key::Right);
  // One frame lets the release reach the game; the time measured next starts after it.
  runner->step();
  EXPECT_LE(secondsUntilSlowerThan(0.01f, 2), 0.3f);
  EXPECT_LT(hero->position().x - from, 1) << "it slides less than a unit";
  EXPECT_LE(steps - stepsBefore, 1) << "a step may land as it stops, no more";
  runner->runFor(1);
  EXPECT_NEAR(body->velocity().x, 0, 1e-3f);
  EXPECT_EQ(animator->GetFloat("RunningSpeed"), 0);
  EXPECT_TRUE(animator->GetBool("Grounded"));
}

// A grippy fox would stop dead where it lands from a running jump; it keeps its speed on landing instead,
// because it is set to take back the speed it had in the air.
TEST_F(PlaygroundFox, ARunningJumpLandsAtSpeedOnlyWhenTheSpeedIsResetOnLanding) {
  EXPECT_TRUE(controller->resetSpeedOnLand) << "as shipped";
  // Runs the same jump with the setting on and off. The second pass shows that the speed kept on
  // landing comes from the setting and not from the jump itself.
  for (const bool reset : {true, false}) {
    SCOPED_TRACE(reset);
    controller->resetSpeedOnLand = reset;
    runner->keyDown(Key::Right);
    runner->runFor(0.5f);
    runner->keyDown(Key::Space);
    runner->step(2);
    runner->keyUp(Key::Space);
    // Waits until the fox has left the ground; right after the press it may still touch it, and
    // the checks in the air would come too early.
    ASSERT_TRUE(runner->runUntil([&] { return controller->groundType() == GroundType::None; }, 10));
    EXPECT_FALSE(animator->GetBool("Grounded"));
    EXPECT_NEAR(animator->GetFloat("RunningSpeed"), 1, 1e-4f) << "running on in the air";
    ASSERT_TRUE(runner->runUntil([&] { return !controller->isJumping(); }, 120));
    EXPECT_TRUE(animator->GetBool("Grounded"));
    // Read in the frame in which the jump ends. Right is still held, so a later reading would show
    // the fox speeding up again and hide the loss.
    const float landed = body->velocity().x;
    if (reset)
      EXPECT_GT(landed, 0.8f * controller->maxSpeed);
    else
      EXPECT_LT(landed, 0.5f * controller->maxSpeed);
    // Brings the fox back to rest, so the second pass starts from the same state as the first.
    runner->keyUp(Key::Right);
    runner->runFor(0.5f);
    EXPECT_NEAR(body->velocity().x, 0, 1e-3f);
    EXPECT_EQ(animator->GetFloat("RunningSpeed"), 0);
  }
}

}  // namespace

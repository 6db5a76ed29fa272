/*
 * Each test builds a small tree of objects in a headless world, points a component at its effect
 * objects, sends it action names directly and then checks active flags, colours, looping or the
 * names heard. Delayed effects appear only as the runner advances, so the checks are placed on
 * either side of a delay. The fixture is built anew for each test, so no object or pending call
 * carries over from one to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "game/actors/item_anima_control.h"
#include "game/actors/lv5_light_anima.h"
#include "game/actors/reaction_behaviours.h"
#include "game/game_types.h"

using engine::SceneObject;
using ::testing::ElementsAre;

namespace {

// Writes every action name it hears, to show what a controller passes on and when.
class Ear : public game::ChildControlBase {
 public:
  // Must be set before the first action or reset arrives, because both overrides dereference it
  // without a check.
  std::vector<std::string>* heard = nullptr;
  using ChildControlBase::CurrentActionPlay;
  // This override alone would hide the base's other overloads of the name; the using-declaration
  // keeps them callable on an Ear.
  void CurrentActionPlay(const std::string& name) override { heard->push_back(name); }
  void ResetInit() override { heard->push_back("reset"); }
};

class Actors : public ::testing::Test {
 protected:
  Actors() {
    engine::WorldOptions o;
    o.logToStderr = false;
    runner = std::make_unique<engine::HeadlessRunner>(o);
    game::registerGameTypes(world().registry());  // delayed calls find operations by name
  }
  engine::World& world() { return runner->world(); }
  // The active state is set before the caller adds components. On an object made active, a
  // component's fields are therefore filled in while it is already live; a test that needs them in
  // place first passes false and activates the object later.
  SceneObject& make(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
    SceneObject& o = world().createObject(name, parent);
    o.setActive(active);
    return o;
  }

  // Declared before runner and so destroyed after it, which keeps an Ear's pointer valid during
  // the runner's teardown.
  std::vector<std::string> heard;
  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(Actors, TheControllerPassesActionNamesAfterTheCallReturnedAndHonoursPlayOnce) {
  SceneObject& item = make("Car");
  auto& ear = item.addComponent<Ear>();
  ear.heard = &heard;
  auto& control = item.addComponent<game::ItemAnimaControl>();
  control.animatorClipNameList = {"Die", "Leave"};
  control.childControlList = {&ear};
  control.isPlayOnce = true;

  control.PlayAnimator(0, 0);
  EXPECT_TRUE(heard.empty()) << "nothing happens inside the call, even without a delay";
  EXPECT_FALSE(control.isFirst);
  runner->step();
  EXPECT_THAT(heard, ElementsAre("Die"));

  control.PlayAnimator(2, 0);  // out of range: nothing, not even isFirst
  control.PlayAnimator(-1, 0);
  control.PlayAnimator(1, 0.5f);
  control.ResetInit();
  runner->runFor(0.6f);
  // The exact list also shows that the two out-of-range calls queued nothing, since 0.6 s would
  // have delivered it. "Leave" waits 0.5 s and so lands after the reset.
  EXPECT_THAT(heard, ElementsAre("Die", "reset", "Leave")) << "a later reset does not stop a waiting cue";
}

TEST_F(Actors, DrnoeExplodesAndVanishesCuttingItsPendingLightning) {
  SceneObject& scene = make("Scene");
  SceneObject& drone = make("Drone", &scene);
  drone.setLocalPosition({2, 3, 0});
  SceneObject& light = make("Light", &drone, false);
  SceneObject& boom = make("Boom", &drone, false);
  boom.setLocalPosition({1, 0, 0});
  auto& d = drone.addComponent<game::DrnoeControl>();
  d.lightFx = &light;
  d.explosionFx = &boom;
  d.explosionDelay = 0.1f;
  d.lightingDelay = 0.5f;  // later than the vanishing at 0.3 s: never shown

  d.CurrentActionPlay("Snow");
  runner->runFor(0.05f);
  EXPECT_FALSE(boom.activeSelf()) << "an unknown name changes nothing";
  d.CurrentActionPlay("Rain");
  runner->runFor(0.2f);
  EXPECT_TRUE(boom.activeSelf());
  // This brings the time since "Rain" to about 0.4 s, past the vanishing at 0.3 s but short of the
  // lightning at 0.5 s.
  runner->runFor(0.2f);
  EXPECT_FALSE(drone.activeSelf());
  EXPECT_EQ(boom.parent(), &scene) << "the explosion stays in the scene";
  // The drone at (2, 3, 0) plus the local offset (1, 0, 0) gives (3, 3, 0), so the change of
  // parent must keep the world position.
  EXPECT_EQ(boom.position(), (engine::Vec3{3, 3, 0}));
  drone.setActive(true);
  // About 0.9 s after "Rain", well past the 0.5 s lightning delay: a routine that had merely
  // paused while the drone was inactive would have had time to show the light.
  runner->runFor(0.5f);
  EXPECT_FALSE(light.activeSelf()) << "the routine ended with the deactivation";
}

TEST_F(Actors, TheFireDiesDownAndAResetRestoresItsLooping) {
  SceneObject& lamp = make("Lamp");
  SceneObject& burn = make("Burn", &lamp, false);
  SceneObject& fire = make("Fire", &lamp, false);
  // A child of the fire, so that the looping checks cover emitters below the fire object as well
  // as its own.
  SceneObject& sparks = make("Sparks", &fire);
  auto& fireFx = fire.addComponent<engine::ParticleEmitter>();
  auto& sparksFx = sparks.addComponent<engine::ParticleEmitter>();
  auto& l = lamp.addComponent<game::LightControl>();
  l.burnFx = &burn;
  l.fireFx = &fire;
  l.fireDelay = 0.1f;
  l.hidefireDelay = 0.3f;

  l.CurrentActionPlay("event3");
  l.CurrentActionPlay("event1");
  l.CurrentActionPlay("event2");
  runner->runFor(0.2f);
  EXPECT_TRUE(burn.activeSelf());
  EXPECT_TRUE(fire.activeSelf());
  EXPECT_TRUE(fireFx.looping);
  l.ResetInit();  // before the fire dies down: the pending HideFx still comes
  EXPECT_FALSE(burn.activeSelf());
  EXPECT_FALSE(fire.activeSelf());
  // About 0.5 s after the events, beyond the 0.3 s delay. The pending call changes the looping
  // even though the reset has already deactivated the fire.
  runner->runFor(0.3f);
  EXPECT_FALSE(fireFx.looping);
  EXPECT_FALSE(sparksFx.looping);
  l.ResetInit();
  EXPECT_TRUE(fireFx.looping);
  EXPECT_TRUE(sparksFx.looping);
}

TEST_F(Actors, RolesDieAndOnlyTheOnesWithAResetComeBack) {
  SceneObject& man = make("Man");
  SceneObject& die = make("Die", &man);
  SceneObject& blood = make("Blood", &man);
  SceneObject& flash = make("Flash", &man);
  SceneObject& outfire = make("Outfire", &man);
  auto& role = man.addComponent<game::Lv5RoleControl>();
  role.dieFx = &die;
  role.bloodFx = &blood;
  role.flashFx = &flash;
  role.outfireFx = &outfire;
  role.dieDelay = 0.2f;
  // The effects start active and are assigned after the component was added to an active object,
  // so switching them off takes a frame here.
  runner->step();  // first frame: every effect switched off
  EXPECT_FALSE(die.activeSelf());
  EXPECT_FALSE(flash.activeSelf());

  role.CurrentActionPlay("Die");
  // One frame separates the two effects: the flash has no delay to wait for, while the die effect
  // is held back for 0.2 s.
  runner->step();
  EXPECT_TRUE(flash.activeSelf());
  EXPECT_FALSE(die.activeSelf());
  runner->runFor(0.2f);
  EXPECT_TRUE(die.activeSelf());
  EXPECT_TRUE(blood.activeSelf());
  role.ResetInit();
  EXPECT_FALSE(die.activeSelf());
  EXPECT_FALSE(blood.activeSelf());
  EXPECT_TRUE(flash.activeSelf()) << "the flash is left on";

  SceneObject& box = make("Box");
  SceneObject& smoke = make("Smoke", &box, false);
  auto& carton = box.addComponent<game::Lv5CartonControl>();
  carton.smokeDarkFx = &smoke;
  carton.CurrentActionPlay("Burn");
  runner->step();
  carton.ResetInit();
  EXPECT_TRUE(smoke.activeSelf()) << "no reset: the smoke stays";
}

TEST_F(Actors, TheCloudRainsAtOnceAndHidesOnReset) {
  SceneObject& cloud = make("Cloud");
  SceneObject& rain = make("Rain", &cloud);
  auto& sprite = cloud.addComponent<engine::SpriteRenderer>();
  auto& c = cloud.addComponent<game::Lv5CloudControl>();
  c.rainFx = &rain;
  // The reset state disables the cloud's sprite renderer and deactivates the rain object, so the
  // two are checked differently. No frame runs between the later calls and their checks, which
  // pins both changes as immediate.
  runner->step();
  EXPECT_FALSE(sprite.enabled());
  EXPECT_FALSE(rain.activeSelf());
  c.CurrentActionPlay("Rain");
  EXPECT_TRUE(sprite.enabled());
  EXPECT_TRUE(rain.activeSelf());
  c.ResetInit();
  EXPECT_FALSE(sprite.enabled());
  EXPECT_FALSE(rain.activeSelf());
}

TEST_F(Actors, LightsComeOnOneAnEventAndTheThirdGoesOutLater) {
  SceneObject& street = make("Street");
  std::vector<SceneObject*> lights;
  auto& anima = street.addComponent<game::Lv5LightAnima>();
  for (int i = 0; i < 3; ++i) {
    lights.push_back(&make("Light" + std::to_string(i), &street));
    anima.lightList.emplace_back(lights.back());
  }
  runner->step();
  EXPECT_FALSE(lights[0]->activeSelf());
  // The number in the name counts from one and the list from zero: "event2" lights index 1 and
  // leaves its neighbours dark.
  anima.playAniamtion("event2");
  EXPECT_THAT(std::vector<bool>({lights[0]->activeSelf(), lights[1]->activeSelf(), lights[2]->activeSelf()}),
              ElementsAre(false, true, false));
  anima.playAniamtion("event3");
  anima.ResetInit();
  EXPECT_FALSE(lights[2]->activeSelf());
  anima.playAniamtion("event3");
  runner->runFor(3.6f);
  EXPECT_FALSE(lights[2]->activeSelf()) << "out again 3.5 s after event3";
  // A name that matches no light is reported in the log, and the captured line carries the
  // method's own spelling, so renaming it in one place breaks this check.
  anima.playAniamtion("dance");
  EXPECT_EQ(runner->log().captured().back().text, "playAniamtion");
}

}  // namespace

#include "game/actors/lv5_item_change.h"

namespace {

TEST_F(Actors, TheControlItemFadesOutAndBackInWhiteWhateverItsTint) {
  SceneObject& cloud = make("Cloud");
  SceneObject& puff = make("Puff", &cloud);
  auto& sprite = puff.addComponent<engine::SpriteRenderer>();
  // Red rather than white, so that a fade which overwrites the tint can be told from one that
  // changes only the alpha.
  sprite.color = {1, 0, 0, 1};
  auto& change = cloud.addComponent<game::Lv5ItemChange>();
  change.spriteList = {&sprite};
  runner->step();

  change.Click();  // no animation state machine: grab and release change nothing
  change.UnClick();
  EXPECT_EQ(sprite.color, (engine::Color{1, 0, 0, 1}));
  // The empty case is tested first because back() on an empty container is undefined.
  EXPECT_TRUE(runner->log().captured().empty() || runner->log().captured().back().text != "Init");

  change.Hide(3);  // the argument is not a duration: every fade takes 0.5 s
  runner->runFor(0.25f);
  // Half of the 0.5 s fade leaves an alpha of 0.5. The tolerance of 0.05 equals 0.025 s of fading,
  // which leaves room for frame steps.
  EXPECT_NEAR(sprite.color.a, 0.5f, 0.05f);
  EXPECT_EQ(sprite.color.r, 1);
  EXPECT_EQ(sprite.color.g, 0) << "the fade-out keeps the tint";
  // 0.55 s in total, just past the end of the fade; only then is the object deactivated.
  runner->runFor(0.3f);
  EXPECT_FALSE(puff.activeSelf());
  EXPECT_EQ(sprite.color.a, 0);

  // The object has to be active again at once, before any frame runs, while the colour takes the
  // full fade to return.
  change.Show(0);
  EXPECT_TRUE(puff.activeSelf());
  runner->runFor(0.55f);
  EXPECT_EQ(sprite.color, (engine::Color{1, 1, 1, 1})) << "back opaque white";
}

TEST_F(Actors, ARoleStartsWithItsEffectOffAndKeepsItAfterAReset) {
  // Set up as a template makes it: the fields are in place before the object is first active.
  SceneObject& man = make("Man", nullptr, false);
  SceneObject& die = make("Die", &man);
  auto& role = man.addComponent<game::RoleControl>();
  role.dieFx = &die;
  role.dieFxDelay = 0.1f;
  // activeSelf is the object's own flag, still true under an inactive parent. Without this
  // precondition the next check could pass although nothing had been switched off.
  ASSERT_TRUE(die.activeSelf());
  man.setActive(true);
  EXPECT_FALSE(die.activeSelf()) << "switched off at creation";

  role.CurrentActionPlay("Leave");
  // Twice the 0.1 s delay, so an effect wrongly started by "Leave" would already be visible.
  runner->runFor(0.2f);
  EXPECT_FALSE(die.activeSelf()) << "another name leaves it off";
  role.CurrentActionPlay("Die");
  runner->runFor(0.05f);
  EXPECT_FALSE(die.activeSelf()) << "not before its delay";
  // 0.15 s after "Die", past the 0.1 s delay that the previous check at 0.05 s fell short of.
  runner->runFor(0.1f);
  EXPECT_TRUE(die.activeSelf()) << "\"Die\" switches it on";
  role.ResetInit();
  EXPECT_TRUE(die.activeSelf()) << "no reset: the effect stays";
}

}  // namespace

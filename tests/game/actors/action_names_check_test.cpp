// The check of the items' action names against the animators and light sequences they drive.
#include "game/actors/action_names_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/prototype.h"
#include "game/game_types.h"

namespace {

TEST(ActionNamesCheck, NamesEachActionAndTriggerThatTheAnimatorTheItemFindsDoesNotHave) {
  engine::WorldOptions o;
  o.resourcesRoot = MISHAP_FIXTURES;
  o.logToStderr = false;
  engine::HeadlessRunner runner(o);
  engine::World& world = runner.world();
  game::registerGameTypes(world.registry());
  const auto actors = world.resources().load<engine::Prototype>("anim/Templates/Actors");
  // The box's animator is the first below it that starts active; an item without an animator passes its names
  // to its reaction behaviours only, and nothing is said of them.
  EXPECT_THAT(
      game::CheckActionNames(*actors, world.registry(), world.resources()),
      ::testing::ElementsAre(
          "anim/Templates/Actors: objects[0].components[0].animatorClipNameList[1]: \"Opn\" is no trigger of "
          "anim/Controllers/Crate, the controller of the Animator on \"Crate\" (Open); the item never plays "
          "it",
          "anim/Templates/Actors: objects[1].components[0].animatorClipNameList[1]: \"Heat\" is no trigger "
          "of "
          "anim/Controllers/Bomb, the controller of the Animator on \"Inner\" (Explode, Reset); the item "
          "never "
          "plays it",
          "anim/Templates/Actors: objects[2].components[0].animatorClipNameList[1]: \"event4\" is no action "
          "of "
          "the Lv5LightAnima on \"Lights\" (event1, event2, event3); the item never plays it",
          "anim/Templates/Actors: objects[3].components[0]: Lv5ItemChange sets the trigger \"Rain\" of the "
          "Animator on \"Cloud\", but anim/Controllers/Crate has no such trigger (Open); the item never "
          "changes "
          "its look",
          "anim/Templates/Actors: objects[3].components[0]: Lv5ItemChange sets the trigger \"Init\" of the "
          "Animator on \"Cloud\", but anim/Controllers/Crate has no such trigger (Open); the item never "
          "changes "
          "its look"));
}

}  // namespace

// The shipped play scene, with its panels that fade in, its scene cover, the pause and the feedback of the
// items, keeps the play's timings: the result panel 1 s after the event's result, the coins home after their
// flight, the next level 1.3 s after the tap.
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/handle.h"
#include "engine/io/preference_store.h"
#include "engine/ui/button.h"
#include "game/data/data_center.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/flow/result_ui.h"
#include "support/level_play.h"

#ifndef MISHAP_RESOURCES
#define MISHAP_RESOURCES "resources"
#endif

namespace {

constexpr double kFrame = 1.0 / 60;

TEST(ShippedTimings, TheResultTheCoinsAndTheNextLevelComeWhenTheyAlwaysDid) {
  auto runner = test::quietGame(MISHAP_RESOURCES);
  engine::World& world = runner->world();
  test::playLevel(*runner, 1);
  runner->step();
  // The winning drop of the first level: its result 2.5 s after the drop.
  test::dragWorld(*runner, {-3.5f, 4.5f, 0}, {-1.5f, -5.5f, 0});
  const double dropped = world.clock().time();
  const auto shown = [&] { return game::GameManager::instance->resultUI->object().activeInHierarchy(); };
  ASSERT_TRUE(runner->runUntil(shown, 600));
  EXPECT_NEAR(world.clock().time() - dropped, 2.5 + 1, 1.5 * kFrame) << "the result panel";

  const int moneyBefore = game::G::dc(world).GetMoney();
  world.find("Canvas/Result/Success/Next")->getComponent<engine::Button>()->click();
  const double tapped = world.clock().time();
  // A weak handle, not an address: the next level's manager may be made where the first one was.
  const engine::Handle<game::GameManager> first = game::GameManager::instance;
  ASSERT_TRUE(runner->runUntil([&] { return game::G::dc(world).GetMoney() != moneyBefore; }, 600));
  EXPECT_NEAR(world.clock().time() - tapped, game::G::FLY_COINS_DURATION + 0.1, 2.5 * kFrame)
      << "the coins home, then the money";
  ASSERT_TRUE(runner->runUntil([&] { return !first && game::GameManager::instance; }, 600));
  EXPECT_NEAR(world.clock().time() - tapped, game::ResultUI::kNextLevelDelay, 2.5 * kFrame)
      << "the next level";
  EXPECT_EQ(world.prefs().getInt(game::G::LEVEL, 0), 2);
}

}  // namespace

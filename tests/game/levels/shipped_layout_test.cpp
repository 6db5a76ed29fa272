#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"
#include "game/hud/play_ui.h"

#ifndef MISHAP_RESOURCES
#define MISHAP_RESOURCES "resources"
#endif

namespace {

// The shipped start and play scenes load without a single error and open level 1 on the start panel.
TEST(ShippedLayout, TheGameBootsIntoThePlaySceneOnItsStartPanelWithoutErrors) {
  engine::WorldOptions o;
  o.logToStderr = false;
  o.resourcesRoot = MISHAP_RESOURCES;
  engine::HeadlessRunner runner(o);
  game::registerGameTypes(runner.world().registry());
  runner.world().loadScene("StartScene");
  runner.step(5);
  for (const auto& e : runner.log().captured())
    EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
  ASSERT_TRUE(game::GameManager::instance);
  EXPECT_EQ(runner.world().sceneName(), "PlayScene");
  game::PlayUI& hud = *game::GameManager::instance->playUI;
  EXPECT_TRUE(hud.preparePanel->activeInHierarchy());

  // The start control begins play.
  runner.world().find("Canvas/Prepare/Start")->getComponent<engine::Button>()->click();
  runner.step();
  EXPECT_FALSE(hud.preparePanel->activeSelf());
  EXPECT_TRUE(hud.playPanel->activeInHierarchy());
  for (const auto& e : runner.log().captured())
    EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
}

}  // namespace

#include "game/audio/audio_manager.h"
#include "game/menus/settings_ui.h"

namespace {

TEST(ShippedLayout, TheSettingsSwitchesStoreTheirValuesAndSilenceTheSound) {
  engine::WorldOptions o;
  o.logToStderr = false;
  o.resourcesRoot = MISHAP_RESOURCES;
  engine::HeadlessRunner runner(o);
  game::registerGameTypes(runner.world().registry());
  engine::World& world = runner.world();
  world.loadScene("PlayScene");
  runner.step(2);
  game::GameManager::instance->ShowSettings();
  runner.step();
  engine::SceneObject& sound = *world.find("Canvas/Settings/SoundRow/AudioSwitch");
  engine::SceneObject& knob = *sound.findChild("Knob");
  EXPECT_FLOAT_EQ(knob.localPosition().x, -29) << "on, from an empty store";

  sound.getComponent<engine::Button>()->click();  // runs the switch's Toggle and the panel's ToggleAudio
  EXPECT_EQ(world.prefs().getInt(game::G::AUDIO, 1), 0);
  EXPECT_FALSE(game::AudioManager::instance->isAudio);
  runner.runFor(0.5f);
  EXPECT_NEAR(knob.localPosition().x, 29, 1e-3f);

  world.find("Canvas/Settings/VibrationRow/HapticsSwitch")->getComponent<engine::Button>()->click();
  EXPECT_EQ(world.prefs().getInt(game::G::HAPTICS, 1), 0);
  sound.getComponent<engine::Button>()->click();
  EXPECT_EQ(world.prefs().getInt(game::G::AUDIO, 0), 1);
  EXPECT_TRUE(game::AudioManager::instance->isAudio);
  for (const auto& e : runner.log().captured())
    EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
}

}  // namespace

namespace {

TEST(ShippedLayout, TheShopShowsTheMoneyAndLeadsBackToPlay) {
  engine::WorldOptions o;
  o.logToStderr = false;
  o.resourcesRoot = MISHAP_RESOURCES;
  engine::HeadlessRunner runner(o);
  game::registerGameTypes(runner.world().registry());
  engine::World& world = runner.world();
  world.loadScene("PlayScene");
  runner.step(2);
  game::G::dc(world).AddMoney(1500);
  game::GameManager::instance->GoToShopScene();
  runner.step(2);
  EXPECT_EQ(world.sceneName(), "ShopScene");
  EXPECT_EQ(world.find("Canvas/Shop/Money/Count")->getComponent<engine::Text>()->text, "1.5K");
  EXPECT_TRUE(game::AudioManager::instance) << "the audio manager came along";
  world.find("Canvas/Shop/Back")->getComponent<engine::Button>()->click();
  runner.step(2);
  EXPECT_EQ(world.sceneName(), "PlayScene");
  for (const auto& e : runner.log().captured())
    EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
}

}  // namespace

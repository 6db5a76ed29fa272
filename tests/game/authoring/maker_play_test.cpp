#include <filesystem>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/prototype.h"
#include "engine/core/scene_object.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/authoring/authored_scene.h"
#include "game/authoring/level_scene_data.h"
#include "game/authoring/maker.h"
#include "game/data/g.h"
#include "game/flow/fly_coin.h"
#include "game/flow/game_manager.h"
#include "game/flow/result_ui.h"
#include "game/flow/sdk_manager.h"
#include "game/game_types.h"
#include "game/hud/how_to_play.h"
#include "game/hud/play_ui.h"
#include "game/hud/tips.h"
#include "game/menus/settings_ui.h"
#include "game/menus/toast_manager.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/generator.h"
#include "support/level_play.h"

namespace game {
namespace {

// The shipped play scene in the maker's set-up, with the authored beach scene (a cloud level whose events
// name three weathers) beside it.
class MakerInThePlayScene : public ::testing::Test {
 protected:
  MakerInThePlayScene() {
    runner = test::quietGame(MISHAP_RESOURCES);
    world().loadScene("PlayScene");
    runner->step();  // loaded at the end of this frame; the game manager starts in the next
    // This has to be set between the two steps: once the manager has started without it, the level
    // would already be built.
    GameManager::instance->isMakeScene = true;
    runner->step();
    const auto authored = ReadAuthoredScene(
        world(), std::filesystem::path(MISHAP_RESOURCES) / "AuthoredScenes" / "Scene2.json");
    level = &PlaceAuthoredScene(world(), *authored);
    maker = &world().createObject("MakerPanel").addComponent<Maker>();
    // The level is given before the step in which the maker starts.
    maker->level = level;
    runner->step();
  }

  engine::World& world() { return runner->world(); }
  engine::SceneObject& sceneRoot() { return GameScene::instance->generator->object(); }
  PlayUI& hud() { return *GameManager::instance->playUI; }
  GameManager& manager() { return *GameManager::instance; }
  ResultUI& result() { return *manager().resultUI; }
  engine::SceneObject& canvasChild(const char* name) { return *world().find("Canvas")->findChild(name); }
  std::size_t coinsInFlight() {
    return world().find("Canvas")->getComponentsInChildren<FlyCoin>(true).size();
  }

  std::unique_ptr<engine::HeadlessRunner> runner;
  LevelSceneData* level = nullptr;
  Maker* maker = nullptr;
};

// The level start is still reported as an event, though no scene is built and the play interface
// stays hidden.
TEST_F(MakerInThePlayScene, TheLevelStartBuildsNothing) {
  EXPECT_EQ(sceneRoot().childCount(), 0u);
  EXPECT_FALSE(hud().object().activeSelf());
  EXPECT_THAT(SDKManager::Sdk(world()).events(),
              ::testing::ElementsAre(R"({"event":"level_started","level":1})"));
}

TEST_F(MakerInThePlayScene, PlayAndBackAlternateAsOftenAsWanted) {
  // The second round finds leftovers of the first: a scene not cleared would give 10 children
  // instead of 5, and buttons not cleared 6 instead of 3.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    maker->ActivateScene();
    runner->step();
    EXPECT_EQ(maker->sceneData.id, 2);
    EXPECT_EQ(sceneRoot().childCount(), 2u + 1u + 2u) << "two layers, the cloud, two scene items";
    EXPECT_TRUE(hud().object().activeSelf());
    EXPECT_EQ(hud().chooseBtnParent->childCount(), 3u) << "one button per weather, not one per play";
    EXPECT_FALSE(level->object().activeSelf()) << "only the built scene is seen and dragged";
    EXPECT_FALSE(maker->object().activeSelf());

    maker->MakeScene();
    runner->step();
    EXPECT_EQ(sceneRoot().childCount(), 0u);
    EXPECT_FALSE(hud().object().activeSelf());
    EXPECT_EQ(hud().chooseBtnParent->childCount(), 0u);
    EXPECT_EQ(GameManager::instance->gp, GamePhase::Prepare) << "no pointer input reaches the game";
    EXPECT_TRUE(level->object().activeSelf());
    EXPECT_TRUE(maker->object().activeSelf());
  }
}

// Whatever play was doing, back in authoring nothing of it shows or arrives later, and the next play starts
// as a level begins.
TEST_F(MakerInThePlayScene, BackPutsAwayEveryPanelAndPendingCallOfPlay) {
  maker->ActivateScene();
  runner->step();
  const int money = G::dc(world()).GetMoney();
  manager().EventStarted();                            // the return and hint buttons go
  manager().ShowResult(true);                          // a result on its way
  manager().FlyCoins(50, 10, {0, 0, 0}, 7);            // coins in flight, which would store level 7
  hud().ShowTips(std::make_shared<engine::Sprite>());  // the hint picture, and its fade-out pending
  ToastManager::Show(world(), "a toast", 3);
  manager().howToPlay->Show(ItemType::Cloud, true);
  manager().settingsUI->Show();
  result().ShowResult(false);  // the fail panel
  AudioManager& audio = *AudioManager::instance;
  audio.PlaySfx("OnShot1", audio.tap, 0, 1, 1, false);  // a cue's sound
  runner->step();
  ASSERT_GT(coinsInFlight(), 0u);
  const engine::Handle<engine::AudioSource> cue = audio.nameAudioDict.back().second;
  ASSERT_TRUE(cue && cue->isPlaying());

  maker->MakeScene();
  runner->step();
  EXPECT_FALSE(result().object().activeSelf());
  EXPECT_FALSE(result().failPanel->activeSelf());
  EXPECT_FALSE(result().failbg->activeSelf());
  EXPECT_EQ(coinsInFlight(), 0u);
  EXPECT_FALSE(hud().tips->object().activeSelf());
  EXPECT_FALSE(canvasChild("Toast").activeSelf());
  EXPECT_FALSE(manager().howToPlay->showing());
  EXPECT_FALSE(manager().settingsUI->object().activeSelf());
  EXPECT_FALSE(canvasChild("Money").activeSelf());
  EXPECT_TRUE(maker->object().activeSelf());
  EXPECT_FALSE(cue->isPlaying());

  runner->step(4 * 60);  // past every delay above
  EXPECT_FALSE(result().object().activeSelf()) << "the pending result never comes";
  EXPECT_FALSE(result().successPanel->activeSelf());
  EXPECT_FALSE(canvasChild("Toast").activeSelf());
  EXPECT_EQ(G::dc(world()).GetMoney(), money) << "the coins never land";
  EXPECT_FALSE(world().prefs().hasKey(G::LEVEL));

  maker->ActivateScene();
  runner->step();
  EXPECT_FALSE(result().object().activeSelf());
  EXPECT_TRUE(hud().returnBtn->activeSelf());
  EXPECT_TRUE(result().retrybtn->enabled());
  EXPECT_TRUE(result().nextlevelbtn->enabled());
}

TEST_F(MakerInThePlayScene, RetryPlaysTheSceneAgainAndNextGoesBackStoringNothing) {
  maker->ActivateScene();
  runner->step();
  const int builds = GameScene::instance->builds;
  result().ShowResult(false);
  result().Retry();
  runner->step();
  EXPECT_EQ(GameScene::instance->builds, builds + 1);
  EXPECT_FALSE(result().object().activeSelf());
  EXPECT_TRUE(hud().object().activeSelf());
  EXPECT_FALSE(maker->object().activeSelf());
  EXPECT_FALSE(level->object().activeSelf());

  result().ShowResult(true);
  result().NextLevel();
  runner->step(2 * 60);  // past the game's next-level delay
  EXPECT_TRUE(maker->object().activeSelf());
  EXPECT_FALSE(result().object().activeSelf());
  EXPECT_EQ(sceneRoot().childCount(), 0u);
  EXPECT_EQ(world().sceneName(), "PlayScene");
  EXPECT_EQ(GameManager::instance.get(), &manager());
  EXPECT_FALSE(world().prefs().hasKey(G::LEVEL));
  EXPECT_EQ(G::dc(world()).GetMoney(), 0);
}

// A test play shows what the catalogue gives the scene: the number, hint and fail panel of the first level
// that plays it, or for a scene no level plays yet its id and the game's own hint.
TEST_F(MakerInThePlayScene, TestPlayTakesTheLevelThatPlaysTheScene) {
  struct Case {
    int sceneId;
    const char* label;
    const char* hint;
    bool showFail;
  };
  for (const Case& c :
       {Case{2, "Level 2", "Beach day! He packed sunscreen, not a scarf.", false},
        Case{4, "Level 4", "Rise and shine, Count. Mind the daylight.", true},
        Case{7, "Level 13", "Fairy lights, a rain cloud, and not one waterproof plug.", false},
        Case{99, "Scene 99", PlayUI::kDefaultHint, false}}) {
    SCOPED_TRACE(c.sceneId);
    manager().TakeLevelOfScene(c.sceneId);
    manager().ActivateUI();
    EXPECT_EQ(hud().levelText->text, c.label);
    EXPECT_EQ(hud().hintText->text, c.hint);
    EXPECT_EQ(manager().isShowFail, c.showFail);
  }
}

}  // namespace
}  // namespace game

/*
 * Plays an authored level from the maker inside the real play scene and goes back again, checking
 * that each way leaves no remains. ActivateScene builds the authored tree's record under the
 * generator's object and hides the tree and the maker; MakeScene empties that object and shows
 * both again. The counts are read after a step, when objects destroyed during the frame are gone.
 */
#include <filesystem>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/prototype.h"
#include "engine/core/scene_object.h"
#include "engine/platform/publisher_sdk.h"
#include "game/authoring/authored_scene.h"
#include "game/authoring/level_scene_data.h"
#include "game/authoring/maker.h"
#include "game/flow/game_manager.h"
#include "game/flow/sdk_manager.h"
#include "game/game_types.h"
#include "game/hud/play_ui.h"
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
  // Whatever is built for play hangs under the generator's object, so its child count tells
  // whether a scene stands.
  engine::SceneObject& sceneRoot() { return GameScene::instance->generator->object(); }
  PlayUI& hud() { return *GameManager::instance->playUI; }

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

}  // namespace
}  // namespace game

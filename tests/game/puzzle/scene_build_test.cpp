/*
 * Builds scenes from a small fixture with gaps in it and checks what comes out: layers, control
 * items, scene item drivers and weather buttons. The SceneBuild tests start a level through play()
 * and then read the generator, the items control and the HUD, or make a choice and look at the
 * event it fires. The SceneAssets tests play nothing: they read the level data and check the lists
 * of problems and warnings that CheckSceneAssets returns. Missing templates are expected here;
 * they must leave an empty place or a message and not stop the build.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/actors/background.h"
#include "game/actors/item_anima_control.h"
#include "game/data/data_manager.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"
#include "game/hud/play_ui.h"
#include "game/puzzle/btn_control.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/generator.h"
#include "game/puzzle/item_attribute.h"
#include "game/puzzle/items_control.h"
#include "game/puzzle/scene_assets_check.h"
#include "support/level_play.h"

using game::AttributeType;
using game::GamePhase;
using game::GameScene;

namespace {

// Scene 1: a cloud scene with three layers (the third template is missing), two control items, three scene
// items (the third template is missing) and cloud events naming Rain, Snow, Rain. Scene 2: nothing to drag.
// Scene 3: cloud events naming one weather only.
class SceneBuild : public ::testing::Test {
 protected:
  // No scene is loaded here, so GameScene::instance and the accessors below are usable only after
  // play().
  SceneBuild() {
    engine::WorldOptions o;
    o.logToStderr = false;
    o.resourcesRoot = std::string(MISHAP_FIXTURES) + "/scene_build";
    runner = std::make_unique<engine::HeadlessRunner>(o);
    game::registerGameTypes(world().registry());
  }
  engine::World& world() { return runner->world(); }
  GameScene& scene() { return *GameScene::instance; }
  game::Generator& generator() { return *scene().generator; }
  game::ItemsControl& control() { return *scene().itemControl; }
  engine::SceneObject& buttonParent() { return *game::GameManager::instance->playUI->chooseBtnParent; }

  void play(int level) { test::playLevel(*runner, level); }
  // Keeps the order of the children, which lets a test check the order of the buttons as well as
  // their names.
  std::vector<std::string> childNames(engine::SceneObject& o) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < o.childCount(); ++i)
      names.push_back(o.child(i).name());
    return names;
  }

  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(SceneBuild, OnlyTheFirstLayerShowsAndTheLastControlItemIsTheMainItem) {
  play(1);
  // Three entries for two usable layers: events name a layer by its index, so dropping the missing
  // one would shift those after it.
  ASSERT_EQ(generator().backgroundList.size(), 3u);
  EXPECT_TRUE(generator().backgroundList[0]->object().activeSelf());
  EXPECT_FALSE(generator().backgroundList[1]->object().activeSelf());
  EXPECT_FALSE(generator().backgroundList[2]) << "the missing layer keeps its place, empty";
  // Layer 0 keeps the template's colours: a show without a fade does not touch them.
  const auto& street = generator().backgroundList[0]->srds;
  ASSERT_EQ(street.size(), 2u) << "the inactive child's sprite is not collected";
  // The template's 0.5 has to survive; a show with a fade would have ended at 1.
  EXPECT_FLOAT_EQ(street[0]->color.r, 0.5f);

  game::ItemAttribute& main = *scene().itemAtt;
  EXPECT_EQ(main.startPos, (engine::Vec3{3, 4, 0}));
  EXPECT_EQ(main.object().position(), (engine::Vec3{3, 4, 0}));
  EXPECT_EQ(main.attribute, AttributeType::None) << "every control item starts play carrying None";
  EXPECT_TRUE(scene().IsDragTiggerEvent);
  EXPECT_TRUE(control().isNeedDrag);
  EXPECT_EQ(world().findAllWithTag("Control").size(), 2u);

  // One driver per scene item, in order; the missing one leaves its place empty.
  ASSERT_EQ(control().animaControlLst.size(), 3u);
  EXPECT_EQ(control().animaControlLst[0]->object().name(), "Car");
  EXPECT_EQ(control().animaControlLst[0]->object().localPosition(), (engine::Vec3{2, -1, 0}))
      << "a scene item stands where its template puts it";
  // Places 1 and 2 are empty for different reasons: the Lamp template has no ItemAnimaControl on
  // its root, and the Ghost template cannot be made at all.
  EXPECT_FALSE(control().animaControlLst[1]) << "the lamp has no driver";
  EXPECT_FALSE(control().animaControlLst[2]);
  EXPECT_TRUE(runner->log().contains(engine::LogLevel::Error, "scene 1: sceneItems[2]"));
  EXPECT_TRUE(runner->log().contains(engine::LogLevel::Error, "scene 1: bgNames[2]"));
  EXPECT_EQ(world().find("point"), nullptr) << "the event-point markers are cleared with the build";
}

TEST_F(SceneBuild, ButtonsComeForTwoOrMoreDistinctCloudWeathersInFirstMetOrder) {
  play(1);
  // The events name Rain, Snow, Rain. The second Rain adds no button, and Rain stays first because
  // it was met first.
  EXPECT_THAT(childNames(buttonParent()), ::testing::ElementsAre("RainBtn", "SnowBtn"));
  play(3);
  EXPECT_EQ(buttonParent().childCount(), 0u) << "one weather only: no buttons";
}

TEST_F(SceneBuild, AChoiceArmsTheControlItemAndOpensPlay) {
  play(1);
  EXPECT_EQ(game::GameManager::instance->gp, GamePhase::Prepare);
  // Child 1 is Snow because the buttons stand in first-met order, Rain and then Snow.
  buttonParent().child(1).getComponent<engine::Button>()->click();  // Snow
  EXPECT_EQ(scene().itemAtt->attribute, AttributeType::Snow);
  EXPECT_EQ(scene().curAbType, AttributeType::Snow);
  EXPECT_EQ(game::GameManager::instance->gp, GamePhase::Start);
  game::PlayUI& hud = *game::GameManager::instance->playUI;
  EXPECT_EQ(hud.tipText->text, "DRAG THE CLOUD");
  EXPECT_FALSE(hud.chooseBtn->activeSelf());
  EXPECT_FALSE(hud.hintBg->activeSelf());
}

TEST_F(SceneBuild, WithNothingToDragAChoiceFiresTheEventAtOnce) {
  play(2);
  EXPECT_FALSE(scene().IsDragTiggerEvent);
  // No drag follows: the checks below hold as soon as this call returns, without a frame in
  // between.
  game::GameManager::instance->ItemAttributeBtnOnClick(AttributeType::Rain);
  EXPECT_TRUE(control().isRight);
  EXPECT_EQ(control().lastBgIndex, 1);
  EXPECT_TRUE(generator().backgroundList[1]->object().activeSelf());
  EXPECT_FALSE(generator().backgroundList[0]->object().activeSelf());
  EXPECT_NE(game::GameManager::instance->playUI->tipText->text, "DRAG THE CLOUD");
}

TEST_F(SceneBuild, ARebuildWithoutControlItemsForgetsTheFirstBuildsMainItem) {
  play(1);
  const game::SceneData* nothingToDrag = game::G::dc(world()).gld->scene(2);
  ASSERT_NE(nothingToDrag, nullptr);
  // Builds in place, without loading the play scene again, so the same generator and items control
  // must let go of what the first build gave them.
  scene().CreateScene(*nothingToDrag);
  EXPECT_FALSE(generator().mainItem);
  EXPECT_FALSE(scene().itemAtt);
  EXPECT_FALSE(control().mainItem);
  EXPECT_FALSE(scene().IsDragTiggerEvent);
  EXPECT_FALSE(control().isNeedDrag);
  // The references were checked before this frame, so they were cleared by the rebuild itself and
  // not merely emptied when the objects went. Choosing after it shows that the event does not
  // depend on anything from the first build.
  runner->step();  // the first build's objects are gone now
  game::GameManager::instance->ItemAttributeBtnOnClick(AttributeType::Rain);
  EXPECT_TRUE(control().isRight) << "the choice fires the second scene's event";
}

TEST_F(SceneBuild, TheSwitchedLayerFadesInRealTimeEvenWhilePaused) {
  play(2);
  // With a scale of 0 game time stands still, so any change of alpha below comes from real time.
  world().clock().setTimeScale(0);
  control().TiggerEvent(game::ItemType::Cloud, AttributeType::Wind);
  const auto& night = generator().backgroundList[1]->srds;
  // The fade lasts 0.5 seconds, so a frame of 1/60 adds 1/30, about 0.033. That much is there
  // before any frame has been stepped.
  EXPECT_FLOAT_EQ(night[0]->color.a, 1.0f / 60 / 0.5f) << "the first step runs at once";
  runner->step(15);
  // The immediate step and 15 frames make 16 steps: 16/30, about 0.533.
  EXPECT_NEAR(night[0]->color.a, 16.0f / 60 / 0.5f, 1e-4f);
  // Now 36 steps, past the 30 that the fade needs.
  runner->step(20);
  EXPECT_EQ(night[0]->color.r, 1) << "a faded show ends untinted white";
  // At least 1 and not exactly 1, so a last step that goes a little over is accepted.
  EXPECT_GE(night[0]->color.a, 1);
}

}  // namespace

namespace {

TEST(SceneAssets, EveryNamedTemplateClipAndPictureIsChecked) {
  const auto runner = test::quietGame(std::string(MISHAP_FIXTURES) + "/scene_build");
  engine::World& world = runner->world();
  // Read straight from the resources, with no scene loaded, so the data is checked as a whole and
  // not one level at a time.
  const auto gld =
      game::DataManager::GetInstance().ReadObject<game::GameLevelData>(world.resources(), "game_level_data");
  ASSERT_TRUE(gld);
  const auto problems = game::CheckSceneAssets(world, *gld);
  // Compares only the start of a message, which leaves its ending free to change.
  auto has = [&](const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.starts_with(text); });
  };
  EXPECT_TRUE(has("game_level_data: sceneData[0].bgNames[2]: the template BgPrefabs/Nowhere cannot be made"));
  EXPECT_TRUE(
      has("game_level_data: sceneData[0].sceneItems[1].name: the template ItemPrefabs/Lamp has no "
          "ItemAnimaControl on its root"));
  EXPECT_TRUE(
      has("game_level_data: sceneData[0].sceneItems[2].name: the template ItemPrefabs/Ghost cannot be made"));
  EXPECT_TRUE(
      has("game_level_data: sceneData[1].answer: the hint picture Sprite/weather_Wind cannot be read"));
  // The first layer exists, so it must not be listed; without this, a check that reported
  // everything would pass.
  EXPECT_FALSE(has("game_level_data: sceneData[0].bgNames[0]")) << problems.front();
}

TEST(SceneAssets, AControlItemWithItsOwnSpriteIsAWarningNotAProblem) {
  const auto runner = test::quietGame(std::string(MISHAP_FIXTURES) + "/scene_build");
  engine::World& world = runner->world();
  const auto gld =
      game::DataManager::GetInstance().ReadObject<game::GameLevelData>(world.resources(), "game_level_data");
  ASSERT_TRUE(gld);
  std::vector<std::string> warnings;
  // The third argument collects the warnings and may be left out, as the last check of this test
  // does.
  const auto problems = game::CheckSceneAssets(world, *gld, &warnings);
  const std::string cloud =
      "game_level_data: sceneData[0].controlItems[0].name: the template ControlPrefabs/Cloud has a "
      "SpriteRenderer on its root, which Lv5ItemChange cannot fade";
  // Stops the test here if the list is empty, since the next line reads its first entry.
  ASSERT_FALSE(warnings.empty());
  EXPECT_TRUE(warnings[0].starts_with(cloud)) << warnings[0];
  // The fixture may cause no other kind of warning, so a new kind would show up here.
  for (const std::string& w : warnings)
    EXPECT_NE(w.find("ControlPrefabs/Cloud has a SpriteRenderer on its root"), std::string::npos) << w;
  // The same control item must not be in both lists: a sprite on the root is a warning alone.
  for (const std::string& p : problems)
    EXPECT_FALSE(p.starts_with("game_level_data: sceneData[0].controlItems[0]")) << p;
  EXPECT_EQ(game::CheckSceneAssets(world, *gld), problems) << "the same problems without warnings";
}

}  // namespace

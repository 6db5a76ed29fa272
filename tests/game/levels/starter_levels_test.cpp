// The shipped starter levels: the catalogues agree with themselves and with the templates, every scene's
// answer is its fatal accident, and every level can be played to its win through the real game.

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/actors/background.h"
#include "game/audio/audio_manager.h"
#include "game/data/catalogue_check.h"
#include "game/data/data_manager.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"
#include "game/hud/play_ui.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/generator.h"
#include "game/puzzle/item_attribute.h"
#include "game/puzzle/items_control.h"
#include "game/puzzle/scene_assets_check.h"
#include "support/level_play.h"

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;
using game::AttributeType;
using game::ItemType;

namespace {

#ifdef MISHAP_RESOURCES
const fs::path kShipped = MISHAP_RESOURCES;
#else
// Without a path from the build, the resources folder is reached from the fixtures: two folders
// up, then down into resources.
const fs::path kShipped = fs::path(MISHAP_FIXTURES) / ".." / ".." / "resources";
#endif

// The root is a parameter because the data tests read the shipped folder itself, while the play
// tests run on a temporary copy. The types are registered here, so callers can load a scene at
// once.
std::unique_ptr<engine::HeadlessRunner> makeRunner(const fs::path& root) {
  engine::WorldOptions o;
  o.logToStderr = false;
  o.resourcesRoot = root.string();
  auto runner = std::make_unique<engine::HeadlessRunner>(o);
  game::registerGameTypes(runner->world().registry());
  return runner;
}

// Reads both catalogues straight from the resources, without loading a scene. Each is optional,
// since reading may yield nothing, and Init runs only on those that were read.
class StarterData : public ::testing::Test {
 protected:
  StarterData() : runner(makeRunner(kShipped)) {
    gd =
        game::DataManager::GetInstance().ReadObject<game::GameData>(runner->world().resources(), "game_data");
    gld = game::DataManager::GetInstance().ReadObject<game::GameLevelData>(runner->world().resources(),
                                                                           "game_level_data");
    if (gld) gld->Init();
    if (gd) gd->Init();
  }
  // Follows three links: the level number to its row, the row's dataId to a config, and the
  // config's sceneId through a dictionary to an index into the scenes. Levels and data ids count
  // from 1, so level 1 reads levels[0]. An id of 0 turns into a huge index after the cast, and
  // at() throws on it instead of reading a wrong row.
  const game::SceneData& sceneOfLevel(int level) {
    const game::LevelData& l = gd->levels.at(static_cast<std::size_t>(level - 1));
    const game::DataConfig& c = gd->dataConfigs.at(static_cast<std::size_t>(l.dataId - 1));
    return gld->sceneData.at(gld->sceneDataDict.at(c.sceneId));
  }
  const game::DataConfig& configOfLevel(int level) {
    return gd->dataConfigs.at(
        static_cast<std::size_t>(gd->levels.at(static_cast<std::size_t>(level - 1)).dataId - 1));
  }

  std::unique_ptr<engine::HeadlessRunner> runner;
  std::optional<game::GameData> gd;
  std::optional<game::GameLevelData> gld;
};

TEST_F(StarterData, TheCataloguesAndTheirAssetsHaveNoProblems) {
  EXPECT_THAT(game::CheckCatalogues(runner->world().resources()), ::testing::IsEmpty());
  ASSERT_TRUE(gld);
  // Warnings are collected apart from problems, and the shipped assets must have neither.
  std::vector<std::string> warnings;
  EXPECT_THAT(game::CheckSceneAssets(runner->world(), *gld, &warnings), ::testing::IsEmpty());
  EXPECT_THAT(warnings, ::testing::IsEmpty());
}

// The first four levels are the starter scenes in order; the scene ids run 1 to N, and every level has its
// hint line and the fitted camera.
TEST_F(StarterData, TheFirstFourLevelsPlayScenesOneToFourInOrder) {
  ASSERT_TRUE(gd && gld);
  ASSERT_GE(gd->levels.size(), 4u);
  for (std::size_t i = 0; i < gld->sceneData.size(); ++i)
    EXPECT_EQ(gld->sceneData[i].id, static_cast<int>(i + 1));
  for (int i = 1; i <= static_cast<int>(gd->levels.size()); ++i) {
    EXPECT_EQ(gd->levels[static_cast<std::size_t>(i - 1)].id, i);
    const game::DataConfig& c = configOfLevel(i);
    if (i <= 4) {
      EXPECT_EQ(c.sceneId, i);
      // Of the first four levels only the fourth sets showFail: there a wrong drop ends the try,
      // while levels 1 and 2 let the player drag again.
      EXPECT_EQ(c.showFail, i == 4 ? 1 : 0) << "level " << i;
    }
    EXPECT_EQ(c.adapter, 1);
    // An ASSERT, because the next check dereferences the optional.
    ASSERT_TRUE(c.hint.has_value());
    EXPECT_FALSE(c.hint->empty()) << "level " << i << " has a hint line";
  }
}

TEST_F(StarterData, EveryAnswerIsTheFatalAccidentAndTheOnlyOne) {
  ASSERT_TRUE(gld);
  for (const game::SceneData& s : gld->sceneData) {
    // The answer is a pair of indexes: an event point, and an event within that point's own list.
    // With at(), an index outside its list throws instead of reading past the end.
    const auto& point = s.eventPoints.at(static_cast<std::size_t>(s.answer.eventPointIndex));
    const auto& event = point.tiggerEvents.at(static_cast<std::size_t>(s.answer.eventIndex));
    EXPECT_TRUE(event.isDeath) << "scene " << s.id;
    // The answer is fatal by the check above, so a total of one death proves that no other event
    // in the scene is.
    int deaths = 0, harmless = 0;
    for (const auto& p : s.eventPoints) {
      EXPECT_GE(p.raidusX, 1.0f) << "scene " << s.id;
      EXPECT_LE(p.raidusX, 2.0f) << "scene " << s.id;
      for (const auto& e : p.tiggerEvents) {
        (e.isDeath ? deaths : harmless)++;
        EXPECT_GE(e.resultDelay, 1.5f);
        EXPECT_LE(e.resultDelay, 3.0f);
      }
    }
    EXPECT_EQ(deaths, 1) << "scene " << s.id;
    EXPECT_GE(harmless, 1) << "scene " << s.id << " has a wrong but harmless event too";
  }
}

TEST_F(StarterData, TheSunLevelsUseSunEventsCarryingNone) {
  for (int level : {1, 4}) {
    const game::SceneData& s = sceneOfLevel(level);
    EXPECT_EQ(s.type, ItemType::Sun);
    ASSERT_EQ(s.controlItems.size(), 1u);
    EXPECT_EQ(s.controlItems.back().name, "Sun");
    for (const auto& p : s.eventPoints)
      for (const auto& e : p.tiggerEvents) {
        // Sun events carry no weather, which fits the play tests below: their fire helper chooses
        // an attribute for cloud events only.
        EXPECT_EQ(e.ctrlItemType, ItemType::Sun);
        EXPECT_EQ(e.attribute, AttributeType::None);
      }
  }
}

TEST_F(StarterData, TheCloudLevelNamesAllThreeWeathersAndSwitchesTheBackground) {
  const game::SceneData& s = sceneOfLevel(2);
  EXPECT_EQ(s.type, ItemType::Cloud);
  ASSERT_EQ(s.controlItems.size(), 1u);
  EXPECT_EQ(s.controlItems.back().name, "Cloud");
  // A set drops repeats and sorts by enum value, so the ElementsAre below demands exactly these
  // three weathers, and also that the enum declares Wind before Rain before Snow.
  std::set<AttributeType> weathers;
  bool switches = false;
  for (const auto& p : s.eventPoints)
    for (const auto& e : p.tiggerEvents) {
      EXPECT_EQ(e.ctrlItemType, ItemType::Cloud);
      weathers.insert(e.attribute);
      // One event with a background index other than 0 is enough.
      switches = switches || e.eventBgIndex != 0;
    }
  EXPECT_THAT(weathers,
              ::testing::ElementsAre(AttributeType::Wind, AttributeType::Rain, AttributeType::Snow));
  EXPECT_TRUE(switches);
}

TEST_F(StarterData, TheThirdLevelHasNothingToDrag) {
  const game::SceneData& s = sceneOfLevel(3);
  EXPECT_EQ(s.type, ItemType::Cloud);
  EXPECT_TRUE(s.controlItems.empty());
  std::set<AttributeType> weathers;
  for (const auto& p : s.eventPoints)
    for (const auto& e : p.tiggerEvents)
      weathers.insert(e.attribute);
  // With no item to drag, choosing a weather is the player's whole move, so there must be at least
  // two to choose from.
  EXPECT_GE(weathers.size(), 2u);
}

TEST_F(StarterData, EveryLevelHasALoopingAndAOneShotSound) {
  for (const game::SceneData& s : gld->sceneData) {
    // The conditional expression in the loop yields one of these two flags itself, so the
    // assignment sets whichever matches the cue. Anything other than Cycle counts as one-shot
    // here.
    bool cycle = false, oneShot = false;
    for (const auto& p : s.eventPoints)
      for (const auto& e : p.tiggerEvents)
        for (const auto& a : e.audioList)
          (a.play == game::PlayAudio::Cycle ? cycle : oneShot) = true;
    EXPECT_TRUE(cycle) << "scene " << s.id;
    EXPECT_TRUE(oneShot) << "scene " << s.id;
  }
}

// Plays the shipped levels in the play scene of the scene-building fixture: a copy of the shipped resources
// with that layout added, in a temporary folder.
class StarterPlay : public ::testing::Test {
 protected:
  StarterPlay() {
    // The process id gives test runs at the same time a folder each, and the removal clears what
    // an earlier run with the same id may have left behind.
    root = fs::temp_directory_path() / ("mishap_starter_levels_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(kShipped, root, fs::copy_options::recursive);
    fs::create_directories(root / "Scenes");
    // If the shipped folder already has a layout of this name, it is replaced in the copy only.
    // Without overwrite_existing the copy would throw in that case.
    fs::copy_file(fs::path(MISHAP_FIXTURES) / "scene_build" / "Scenes" / "PlayScene.json",
                  root / "Scenes" / "PlayScene.json", fs::copy_options::overwrite_existing);
    // Made last, so the world gets a resource root that is already complete.
    runner = makeRunner(root);
  }
  ~StarterPlay() override {
    // The runner goes first, so the world is gone before its files are deleted. The error code
    // form of remove_all reports a failure through its argument, so none is thrown out of the
    // destructor.
    runner.reset();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  engine::World& world() { return runner->world(); }
  // This accessor and those built on it look up the live instance on each call instead of keeping
  // it, since a test may play several levels in turn.
  game::GameScene& scene() { return *game::GameScene::instance; }
  game::ItemsControl& control() { return *scene().itemControl; }
  // Usable only on levels with a control item. Level 3 has none, so code that may run there tests
  // itemAtt first.
  game::ItemAttribute& main() { return *scene().itemAtt; }
  const game::SceneData& data() { return scene().curData; }
  Vec2 screen(Vec3 p) { return engine::Camera::main(world())->worldToScreen(p); }

  void play(int level) { test::playLevel(*runner, level); }
  void drag(Vec3 from, Vec3 to) { test::dragWorld(*runner, from, to); }
  void choose(AttributeType a) { game::GameManager::instance->ItemAttributeBtnOnClick(a); }
  const game::TiggerEvent& answer() {
    const auto& a = data().answer;
    return data()
        .eventPoints.at(static_cast<std::size_t>(a.eventPointIndex))
        .tiggerEvents.at(static_cast<std::size_t>(a.eventIndex));
  }
  Vec3 answerPoint() {
    return data().eventPoints.at(static_cast<std::size_t>(data().answer.eventPointIndex)).pos;
  }
  // Plays the drop of one event, from the control item's home to the event point.
  void fire(const game::EventPoint& point, const game::TiggerEvent& event) {
    // The weather is chosen before the drag, so the cloud already carries it when it is dropped.
    // On level 3 the choice is the whole try, and the drag below is skipped.
    if (event.ctrlItemType == ItemType::Cloud) choose(event.attribute);
    // The drag starts from startPos, so the item must be at home: after a wrong drop, wait for its
    // return before firing again.
    if (scene().itemAtt) drag(main().startPos, point.pos);
  }

  fs::path root;
  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(StarterPlay, EveryLevelBuildsWithoutErrors) {
  for (int level = 1; level <= 4; ++level) {
    play(level);
    EXPECT_EQ(data().id, level);
    // The empty text stands for any message, so this asks whether the log holds an error at all.
    EXPECT_FALSE(runner->log().contains(engine::LogLevel::Error, "")) << "level " << level;
    // The count alone does not show that each scene item got its driver, so the loop below also
    // checks that no slot is empty.
    ASSERT_EQ(control().animaControlLst.size(), data().sceneItems.size());
    for (const auto& driver : control().animaControlLst)
      EXPECT_TRUE(driver) << "level " << level;
    EXPECT_EQ(scene().generator->backgroundList.size(), data().bgNames.size());
    // Both sides must agree: of these four levels only the third lists no control item, so only
    // there may itemAtt be empty.
    EXPECT_EQ(static_cast<bool>(scene().itemAtt), !data().controlItems.empty());
  }
}

TEST_F(StarterPlay, EveryLevelIsWonByItsAnswer) {
  for (int level = 1; level <= 4; ++level) {
    play(level);
    const auto& point = data().eventPoints.at(static_cast<std::size_t>(data().answer.eventPointIndex));
    fire(point, answer());
    // Read straight after the drop: the verdict and the background do not wait for resultDelay,
    // which the effects below need.
    EXPECT_TRUE(control().isRight) << "level " << level;
    EXPECT_EQ(control().lastBgIndex, answer().eventBgIndex) << "level " << level;
    runner->runFor(answer().resultDelay + 0.2f);  // the effects play out; the result panel follows later
    EXPECT_FALSE(runner->log().contains(engine::LogLevel::Warning, "")) << "level " << level;
    EXPECT_FALSE(runner->log().contains(engine::LogLevel::Error, "")) << "level " << level;
    if (scene().itemAtt) {
      const Vec3 at = main().object().position();
      EXPECT_NEAR(at.x, answerPoint().x, 1e-3f) << "a winning item stays on its point, level " << level;
      EXPECT_NEAR(at.y, answerPoint().y, 1e-3f);
    }
  }
}

// The effect objects that the fatal accident of each level switches on.
TEST_F(StarterPlay, TheAccidentsShowTheirEffects) {
  // "Item/Part": the part below the scene item of that name.
  const auto part = [&](std::string_view path) -> engine::SceneObject* {
    // Splits at the first slash: "Snowman/Puddle" looks up Snowman in the world and then Puddle
    // below it. If the item is missing the result is nullptr, which active reports as false, so a
    // missing part fails an expectation instead of crashing.
    const auto slash = path.find('/');
    engine::SceneObject* item = world().find(path.substr(0, slash));
    return item ? item->find(path.substr(slash + 1)) : nullptr;
  };
  const auto active = [&](std::string_view path) {
    engine::SceneObject* o = part(path);
    return o && o->activeInHierarchy();
  };
  play(1);
  // The event point is written out as a number in this test, so it has to agree with the
  // catalogue's answer: 0 on levels 1 and 4, 1 on level 2.
  fire(data().eventPoints[0], answer());
  runner->runFor(2);
  EXPECT_TRUE(active("Snowman/Puddle")) << "the snowman leaves a puddle";
  ASSERT_NE(part("Snowman/Body"), nullptr);
  EXPECT_LT(part("Snowman/Body")->localScale().y, 0.2f) << "and melts down";

  play(2);
  fire(data().eventPoints[1], answer());
  runner->runFor(1.5f);
  EXPECT_TRUE(active("Sunbather/Ice")) << "the sunbather is frozen in a block of ice";
  EXPECT_TRUE(active("Sunbather/Shiver"));
  EXPECT_TRUE(scene().generator->backgroundList[1]->object().activeSelf()) << "and the beach is snowed in";

  play(4);
  fire(data().eventPoints[0], answer());
  runner->runFor(2);
  EXPECT_TRUE(active("Vampire/Smoke"));
  EXPECT_TRUE(active("Vampire/Fire")) << "the count catches fire";
  EXPECT_TRUE(active("Vampire/Ash")) << "and leaves a heap of ash";
}

TEST_F(StarterPlay, HarmlessDropsOnRetryLevelsResetAndSendTheItemHome) {
  // Only levels 1 and 2 fit: level 3 has no item to send home, and on level 4 a wrong drop ends
  // the try.
  for (int level = 1; level <= 2; ++level) {
    play(level);
    for (const auto& point : data().eventPoints)
      for (const auto& event : point.tiggerEvents) {
        if (event.isDeath) continue;
        fire(point, event);
        EXPECT_FALSE(control().isRight) << "level " << level;
        // Covers the event's own delay and 1.3 s more for the reset and the way home. The next
        // pass depends on it, because its drag starts at startPos and needs dragging enabled
        // again.
        runner->runFor(event.resultDelay + 0.7f + 0.6f);
        EXPECT_EQ(main().object().localPosition(), main().startPos) << "level " << level;
        EXPECT_TRUE(control().isNeedDrag) << "level " << level;
      }
    // After every wrong try the answer still wins.
    const auto& point = data().eventPoints.at(static_cast<std::size_t>(data().answer.eventPointIndex));
    fire(point, answer());
    EXPECT_TRUE(control().isRight) << "level " << level;
  }
}

// On its way home after a harmless drop, the whole control item fades out: no part of it stays opaque and
// jumps back in full view.
TEST_F(StarterPlay, AReturningControlItemFadesOutWhole) {
  for (int level = 1; level <= 2; ++level) {
    play(level);
    // The loop keeps the first harmless event and the point it belongs to; once harmless is set,
    // later events no longer match. Both pointers lead into the scene's current data, so they must
    // not be used after another level is played.
    const game::EventPoint* point = nullptr;
    const game::TiggerEvent* harmless = nullptr;
    for (const auto& p : data().eventPoints)
      for (const auto& e : p.tiggerEvents)
        if (!harmless && !e.isDeath) point = &p, harmless = &e;
    ASSERT_TRUE(harmless) << "level " << level;
    fire(*point, *harmless);
    runner->runFor(harmless->resultDelay + 0.25f);  // half-way through the fade-out
    const auto sprites = main().object().getComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_FALSE(sprites.empty());
    // Half-way through, an opaque sprite should be near alpha 0.5, while a part left out of the
    // fade would still be at 1. The limit of 0.75 tells the two apart without depending on the
    // exact frame.
    for (const engine::SpriteRenderer* sprite : sprites)
      EXPECT_LT(sprite->color.a, 0.75f) << sprite->object().path() << ", level " << level;
  }
}

TEST_F(StarterPlay, TheLightningTakesTheGolferAwayAndLeavesTheScorch) {
  play(3);
  EXPECT_FALSE(scene().IsDragTiggerEvent);
  // There is no drop on this level, so the choice alone must decide the win.
  choose(AttributeType::Rain);
  EXPECT_TRUE(control().isRight);
  runner->runFor(1.5f);
  engine::SceneObject* golfer = world().find("Golfer");
  ASSERT_NE(golfer, nullptr);
  // The body is switched off, not destroyed, so findChild must still return it.
  engine::SceneObject* body = golfer->findChild("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->activeSelf()) << "struck and gone";
  engine::SceneObject* scorch = golfer->findChild("Scorch");
  ASSERT_NE(scorch, nullptr) << "the scorch mark stays in the scene";
  EXPECT_TRUE(scorch->activeSelf());
}

TEST_F(StarterPlay, AWrongDropOnTheLastLevelEndsTheTry) {
  play(4);
  EXPECT_TRUE(game::GameManager::instance->isShowFail);
  // The first harmless event settles the test, since one wrong drop ends the try and a second
  // could not be dragged. The loop runs out only if the level has no harmless event, and that
  // counts as a failure.
  for (const auto& point : data().eventPoints)
    for (const auto& event : point.tiggerEvents)
      if (!event.isDeath) {
        fire(point, event);
        EXPECT_FALSE(control().isRight);
        EXPECT_FALSE(control().isNeedDrag) << "a resolved drop disables dragging";
        return;
      }
  FAIL() << "level 4 has no wrong drop";
}

// A catalogue with integers outside their enums still plays: only what they stand for does nothing. Level 1's
// one-shot cue is played as 2, and level 2 gains a cloud event of weather 7.
TEST_F(StarterPlay, ValuesOutsideTheirEnumsDoNothingAndEveryLevelStillPlays) {
  // This is the temporary copy, so the shipped catalogue stays as it is. The edit has to be
  // finished before play loads the level.
  const fs::path catalogue = root / "game_level_data.json";
  nlohmann::json scenes = nlohmann::json::parse(std::ifstream(catalogue));
  // These names are references into the parsed tree, so the change to cues[0] below ends up in
  // what is written back.
  nlohmann::json& first = scenes["sceneData"][0];
  const nlohmann::json& won = first["answer"];
  nlohmann::json& cues = first["eventPoints"][won["eventPointIndex"].get<std::size_t>()]["tiggerEvents"]
                              [won["eventIndex"].get<std::size_t>()]["audioList"];
  ASSERT_EQ(cues[0]["play"], 1) << "a one-shot cue, and the looping one after it";
  ASSERT_EQ(cues[1]["play"], 0);
  cues[0]["play"] = 2;
  nlohmann::json& cloudEvents = scenes["sceneData"][1]["eventPoints"][0]["tiggerEvents"];
  // A copy, not a reference: only the new event may get weather 7, and push_back can move the
  // array's elements.
  nlohmann::json odd = cloudEvents[0];
  odd["attribute"] = 7;
  cloudEvents.push_back(odd);
  // The stream is a temporary that is flushed and closed at the end of this statement, so the file
  // is complete before the game reads it.
  std::ofstream(catalogue) << scenes.dump(1);

  // The cues can be observed only through an AudioManager, so the test builds one, with both
  // sources in place before the manager joins them. It is made before play and inspected
  // afterwards, so the object has to outlive the scene load.
  engine::SceneObject& speaker = world().createObject("AudioManager");
  speaker.addComponent<engine::AudioSource>();
  speaker.addComponent<engine::AudioSource>();
  speaker.addComponent<game::AudioManager>();
  play(1);
  ASSERT_TRUE(game::GameScene::instance) << "the catalogue was read";
  EXPECT_EQ(static_cast<int>(answer().audioList[0].play), 2) << "the integer is kept";
  fire(data().eventPoints.at(static_cast<std::size_t>(data().answer.eventPointIndex)), answer());
  EXPECT_TRUE(control().isRight);
  runner->runFor(answer().resultDelay);
  // Cues sound on child objects of the manager. The missing OnShot1 shows that the cue with value
  // 2 was skipped, and BgSfx shows that the rest of the list was still played.
  EXPECT_EQ(speaker.findChild("OnShot1"), nullptr) << "the cue of no kind plays nothing";
  ASSERT_NE(speaker.findChild("BgSfx"), nullptr) << "the cue after it plays";
  EXPECT_TRUE(speaker.findChild("BgSfx")->getComponent<engine::AudioSource>()->isPlaying());

  play(2);
  // The level's events now name four different attributes, the three weathers and 7, yet only
  // three buttons may appear.
  EXPECT_EQ(game::GameManager::instance->playUI->chooseBtnParent->childCount(), 3u)
      << "wind, rain and snow; weather 7 gets no button";
  // The odd event was added at the end of the first point's list, so the answer's indexes still
  // lead to the same event as before.
  const auto& point = data().eventPoints.at(static_cast<std::size_t>(data().answer.eventPointIndex));
  fire(point, answer());
  EXPECT_TRUE(control().isRight);
  EXPECT_FALSE(runner->log().contains(engine::LogLevel::Error, ""));
}

}  // namespace

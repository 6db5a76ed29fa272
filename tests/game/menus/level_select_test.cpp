/*
 * Checks how the stored level number becomes progress, how the level select and replays use it,
 * and how the game copes with very large level catalogues. The first test works on plain numbers;
 * the others drive the shipped scenes, or a rewritten copy of their resources, through a headless
 * runner. The stored level is the thread through them: it is written to the preferences before a
 * scene loads, decides which tiles are solved, next or locked, and moves on when a level that is
 * not a replay is won.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"
#include "engine/io/preference_store.h"
#include "engine/io/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/catalogue_json.h"
#include "game/data/data_manager.h"
#include "game/data/g.h"
#include "game/data/level_progress.h"
#include "game/flow/game_manager.h"
#include "game/flow/result_ui.h"
#include "game/hud/play_ui.h"
#include "game/menus/level_select_ui.h"
#include "support/level_play.h"

#ifndef MISHAP_RESOURCES
#define MISHAP_RESOURCES "resources"
#endif

namespace {

using game::LevelProgress;

// One row of the table below: the stored level and the number of levels go in, the other three are
// the expected answers.
struct ProgressCase {
  int storedLevel, levelCount;
  int solved, next;
  bool allSolved;
};

// The expected values follow two sums: solved is the smaller of stored - 1 and the count, and next
// is (stored - 1) % count + 1. With 11 stored and 4 levels that gives min(10, 4) = 4 solved and 10
// % 4 + 1 = 3 as the next.
TEST(LevelProgress, CountsTheSolvedLevelsAndTheNextOne) {
  const ProgressCase cases[] = {
      {1, 4, 0, 1, false},   // a first launch
      {3, 4, 2, 3, false},   // levels 1 and 2 solved
      {4, 4, 3, 4, false},   // the last one still to go
      {5, 4, 4, 1, true},    // all solved: the stored level plays the first again
      {11, 4, 4, 3, true},   // going round: never more solved than there are
      {5, 24, 4, 5, false},  // new levels added after all four were solved
  };
  for (const ProgressCase& c : cases) {
    const LevelProgress p{c.storedLevel, c.levelCount};
    SCOPED_TRACE("Level " + std::to_string(c.storedLevel) + " of " + std::to_string(c.levelCount));
    EXPECT_EQ(p.solvedCount(), c.solved);
    EXPECT_EQ(p.nextPosition(), c.next);
    EXPECT_EQ(p.allSolved(), c.allSolved);
    EXPECT_TRUE(p.isPlayable(c.next));
  }
  // With 3 stored of 4, levels 1 and 2 are solved, 3 is next and 4 is locked.
  const LevelProgress midway{3, 4};
  EXPECT_TRUE(midway.isSolved(2));
  EXPECT_FALSE(midway.isSolved(3));
  EXPECT_FALSE(midway.isPlayable(4)) << "a level after the next one waits";
  EXPECT_TRUE(midway.solvesTheLast(4));
  // Level 8 is the last position of the second round of four, but 9 stored means that all four
  // were solved long before.
  EXPECT_FALSE(LevelProgress({9, 4}).solvesTheLast(8)) << "going round again is no news";
}

// The shipped game: level select, replay and the result of a replayed level.
class Replaying : public ::testing::Test {
 protected:
  Replaying() { runner = test::quietGame(MISHAP_RESOURCES); }
  engine::World& world() { return runner->world(); }
  void press(const std::string& path) { world().find(path)->getComponent<engine::Button>()->click(); }
  // Needs a scene with a game manager to be open. The tests call it afresh after a scene change
  // instead of keeping a reference.
  game::GameManager& gm() { return *game::GameManager::instance; }
  // An empty store counts as level 1, the same as a first launch.
  int storedLevel() { return world().prefs().getInt(game::G::LEVEL, 1); }
  int money() { return game::G::dc(world()).GetMoney(); }
  // The shipped catalogue grows; the texts name however many levels it has.
  int levelCount() {
    // Loaded here because some tests ask for the count before they have opened any scene.
    game::G::dc(world()).Load();
    return LevelProgress::of(world()).levelCount;
  }
  std::string solvedText(int solved) {
    return std::to_string(solved) + " of " + std::to_string(levelCount()) + " solved";
  }

  // Wins the level being played and takes its result, until the next scene has begun.
  void winAndGoOn() {
    // The first wait lets the result panel come up before its button is pressed, the second covers
    // the change of scene. A caller can read the stored level and the money straight afterwards.
    gm().ShowResult(true);
    runner->runFor(1.1f);
    press("Canvas/Result/Success/Next");
    runner->runFor(1.5f);
  }

  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(Replaying, ASolvedLevelPlaysAgainForNothingAndLeavesTheStoredLevel) {
  // Levels 1 and 2 are solved, 3 is next and 4 is locked, so the page shows all the kinds of tile.
  world().prefs().setInt(game::G::LEVEL, 3);
  world().loadScene("LevelSelectScene");
  runner->step(2);
  EXPECT_EQ(world().find("Canvas/LevelSelect/Solved")->getComponent<engine::Text>()->text, solvedText(2));
  EXPECT_TRUE(world().find("Canvas/LevelSelect/Grid/Page1/Level1/Solved")->activeSelf());
  EXPECT_TRUE(world().find("Canvas/LevelSelect/Grid/Page1/Level4/Lock")->activeSelf());

  press("Canvas/LevelSelect/Grid/Page1/Level1");
  runner->step(2);
  ASSERT_TRUE(game::GameManager::instance);
  EXPECT_TRUE(gm().isReplay);
  EXPECT_EQ(gm().curLevel, 1);
  EXPECT_EQ(gm().curLevelData.id, 1) << "the first level's content";
  // Noted before the result is shown, so a payment at any point of the replay would show in the
  // comparison below.
  const int before = money();

  gm().ShowResult(true);
  runner->runFor(1.1f);
  // Both the amount and its text are checked: the panel still shows a reward line, but with
  // nothing in it.
  EXPECT_EQ(gm().resultUI->rewardCash, 0);
  EXPECT_EQ(gm().resultUI->rewardText->text, "+0");
  EXPECT_EQ(world().find("Canvas/Toast/Text")->getComponent<engine::Text>()->text,
            game::ResultUI::kReplayNote);
  press("Canvas/Result/Success/Next");
  runner->runFor(1.5f);
  EXPECT_EQ(storedLevel(), 3) << "a replay never moves the stored level";
  EXPECT_EQ(money(), before) << "nor pays a second time";
  ASSERT_TRUE(game::GameManager::instance);
  EXPECT_FALSE(gm().isReplay) << "the next level is the stored one";
  EXPECT_EQ(gm().curLevel, 3);

  // Played on from there, the stored level pays and grows as before.
  winAndGoOn();
  // Shows that the replay left nothing behind: the same win that changed nothing before now moves
  // 3 to 4 and pays.
  EXPECT_EQ(storedLevel(), 4);
  EXPECT_GT(money(), before);
}

// With every level solved they come round again: the first is the next to play and keeps its tick.
TEST_F(Replaying, AllSolvedEveryTileHasItsTickTheNextOneToo) {
  // One past the count is the lowest stored level at which all are solved; with 4 levels it is 5,
  // and level 1 comes next.
  world().prefs().setInt(game::G::LEVEL, levelCount() + 1);
  world().loadScene("LevelSelectScene");
  runner->step(2);
  EXPECT_EQ(world().find("Canvas/LevelSelect/Solved")->getComponent<engine::Text>()->text,
            solvedText(levelCount()));
  // Stops at whichever is smaller, the catalogue or the page, since tiles beyond the first page
  // are not under Page1.
  for (int position = 1; position <= std::min(levelCount(), game::LevelSelectUI::kTilesPerPage); ++position) {
    SCOPED_TRACE(position);
    const engine::SceneObject* tile =
        world().find("Canvas/LevelSelect/Grid/Page1/Level" + std::to_string(position));
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->findChild("Solved")->activeSelf());
    EXPECT_FALSE(tile->findChild("Lock")->activeSelf());
  }
}

TEST_F(Replaying, TheNextLevelFromTheSelectIsPlayedNotReplayed) {
  world().prefs().setInt(game::G::LEVEL, 2);
  world().loadScene("LevelSelectScene");
  runner->step(2);
  press("Canvas/LevelSelect/Grid/Page1/Level3");  // locked: nothing starts
  runner->step(2);
  // The press on the locked tile was followed by frames, so a scene change that it had caused
  // would be visible here.
  EXPECT_EQ(world().sceneName(), "LevelSelectScene");
  press("Canvas/LevelSelect/Grid/Page1/Level2");
  runner->step(2);
  EXPECT_FALSE(gm().isReplay);
  EXPECT_FALSE(gm().playUI->preparePanel->activeSelf()) << "straight into play";
  winAndGoOn();
  EXPECT_EQ(storedLevel(), 3);
}

TEST_F(Replaying, ARetryOfAReplayStaysAReplayAndTheMenuEndsIt) {
  world().prefs().setInt(game::G::LEVEL, 4);
  // The replay is chosen before the level starts. Level 4 is the stored one, yet level 2 is what
  // gets played, because a chosen replay goes first.
  game::Replay::choose(world(), 2);
  test::playLevel(*runner, 4);
  EXPECT_TRUE(gm().isReplay);
  // A reload builds the scene again, so the choice has to outlive the game manager that first read
  // it.
  gm().ReloadLevel();
  runner->step(2);
  EXPECT_TRUE(gm().isReplay);
  EXPECT_EQ(gm().curLevel, 2);

  world().loadScene("LevelSelectScene");
  runner->step(2);
  // Going back to the menu drops the choice, and the stored level 4 is current again.
  press("Canvas/LevelSelect/Back");
  runner->step(2);
  EXPECT_FALSE(gm().isReplay);
  EXPECT_EQ(gm().curLevel, 4);
  EXPECT_TRUE(world().find("Canvas/Prepare")->activeInHierarchy()) << "back on the start panel";
}

TEST_F(Replaying, SolvingTheLastLevelSaysThatTheLevelsComeRoundAgain) {
  // Read once up front, so that the messages are compared with the number of levels the test began
  // with.
  const int last = levelCount();
  test::playLevel(*runner, last);
  gm().ShowResult(true);
  runner->runFor(1.6f);
  // The toast has to be there before its text is read below.
  ASSERT_TRUE(world().find("Canvas/Toast/Text"));
  const auto& toast = *world().find("Canvas/Toast/Text")->getComponent<engine::Text>();
  EXPECT_EQ(toast.text, "All " + std::to_string(last) + " levels solved! Next, they come round again.");
  EXPECT_TRUE(world().find("Canvas/Toast")->activeInHierarchy());

  // Taking the result moves the stored level past the last one, which is what the level select
  // then shows as all solved.
  press("Canvas/Result/Success/Next");
  runner->runFor(1.5f);
  world().loadScene("LevelSelectScene");
  runner->step(2);
  EXPECT_TRUE(world().find("Canvas/LevelSelect/AllSolved")->activeInHierarchy());
  EXPECT_EQ(world().find("Canvas/LevelSelect/Solved")->getComponent<engine::Text>()->text, solvedText(last));
}

}  // namespace

// A copy of the shipped resources whose catalogues hold 6,000 levels, the shipped scenes over and over under
// new ids: a scene catalogue of about 21 MB as the level maker writes it, larger than any other resource may
// be. A level far down it starts and plays, and the level select opens on its page, with that page's tiles
// only.
class LargeCatalogue : public ::testing::Test {
 protected:
  // Has to be a multiple of the tiles on a page, as the test below expects the page count to be
  // the plain quotient: 6000 / 12 = 500.
  static constexpr int kLevels = 6000;

  // Builds the altered copy completely before the game starts: copy, read, multiply, write, date
  // back, then make the runner.
  LargeCatalogue() {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder, and
    // anything left under that name is cleared first.
    root_ = fs::temp_directory_path() / ("mishap_large_catalogue_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::copy(MISHAP_RESOURCES, root_, fs::copy_options::recursive);
    game::GameData gd;
    game::readRecord(readFile(root_ / "game_data.json"), "game_data", gd);
    game::GameLevelData gld;
    std::string schema;
    // The schema text is taken along and handed back when writing, so the rewritten catalogue
    // carries the same one.
    game::readRecord(readFile(root_ / "game_level_data.json"), "game_level_data", gld, &schema);
    // A copy, not a reference: the list it comes from is emptied a few lines below and then filled
    // from this one.
    const std::vector<game::SceneData> shipped = gld.sceneData;
    gd.levels.clear();
    gd.dataConfigs.clear();
    gld.sceneData.clear();
    for (int id = 1; id <= kLevels; ++id) {
      gd.levels.push_back({id, 0, id});
      gd.dataConfigs.push_back({id, id, "Hint of level " + std::to_string(id), 1, 0});
      // Ids start at 1 and indices at 0. With 24 shipped scenes, id 24 takes index 23 and id 25
      // starts again at index 0. The copied scene still has its shipped id, so the next line
      // replaces it.
      gld.sceneData.push_back(shipped[static_cast<std::size_t>(id - 1) % shipped.size()]);
      gld.sceneData.back().id = id;
    }
    writeFile(root_ / "game_data.json", game::writeRecord(gd));
    writeFile(root_ / "game_level_data.json",
              game::writeRecord(gld, game::JsonWriter::Style::Indented, schema));
    // Dated back, as files nobody is writing are, so that the game may keep what it read.
    for (const char* file : {"game_data.json", "game_level_data.json"})
      fs::last_write_time(root_ / file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    runner = test::quietGame(root_.string());
  }
  ~LargeCatalogue() override {
    // The game is shut down before its folder is deleted. The deletion takes an error code because
    // an exception must not leave a destructor.
    runner.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  engine::World& world() { return runner->world(); }

  static std::string readFile(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are on every platform; a file that cannot be opened
    // reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void writeFile(const std::filesystem::path& file, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // constructor relies on this when it dates the files back, as a later write would set the time
    // to now again.
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }

  std::filesystem::path root_;
  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(LargeCatalogue, ALevelFarDownStartsAndTheSelectBuildsTheShownPageOnly) {
  // Guards the premise: with a file within the ordinary limit the test would prove nothing about
  // large ones.
  ASSERT_GT(std::filesystem::file_size(root_ / "game_level_data.json"), engine::kMaxResourceBytes);
  test::playLevel(*runner, 5990);
  ASSERT_TRUE(game::GameManager::instance);
  EXPECT_EQ(game::GameManager::instance->curLevel, 5990);
  EXPECT_EQ(game::GameManager::instance->curLevelData.id, 5990);
  ASSERT_EQ(world().failures(), 0u) << world().firstFailure();

  world().loadScene("LevelSelectScene");
  runner->step(2);
  engine::SceneObject* grid = world().find("Canvas/LevelSelect/Grid");
  ASSERT_TRUE(grid);
  auto& select = *world().find("Canvas/LevelSelect")->getComponent<game::LevelSelectUI>();
  EXPECT_EQ(select.pageCount(), kLevels / game::LevelSelectUI::kTilesPerPage);
  EXPECT_EQ(world().find("Canvas/LevelSelect/Pages/Page")->getComponent<engine::Text>()->text, "500 / 500");
  // The grid holds one page object, not 500.
  EXPECT_EQ(grid->childCount(), 1u);
  // Page 500 starts at 499 * 12 + 1 = 5989 and ends at 6000, so one page has a solved tile, the
  // next one and locked ones.
  const engine::SceneObject* next = world().find("Canvas/LevelSelect/Grid/Page500/Level5990");
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->findChild("Solved")->activeSelf()) << "the next level";
  EXPECT_TRUE(world().find("Canvas/LevelSelect/Grid/Page500/Level5989/Solved")) << "a solved one";
  EXPECT_TRUE(world().find("Canvas/LevelSelect/Grid/Page500/Level6000/Lock")) << "a locked one";

  select.PrevPage();
  EXPECT_FALSE(world().find("Canvas/LevelSelect/Grid/Page500")) << "the page left is gone at once";
  // The first and last tile of page 499: 498 * 12 + 1 = 5977 and 499 * 12 = 5988.
  EXPECT_TRUE(world().find("Canvas/LevelSelect/Grid/Page499/Level5977"));
  EXPECT_TRUE(world().find("Canvas/LevelSelect/Grid/Page499/Level5988"));
  runner->step();
  // Counted after a frame because the old page can no longer be found at once but leaves the grid
  // when the frame ends.
  EXPECT_EQ(grid->childCount(), 1u) << "and freed with the frame";
  EXPECT_EQ(world().failures(), 0u) << world().firstFailure();
}

// One past the catalogues' limit the level cannot start, and the player reads which file is at fault.
TEST_F(LargeCatalogue, ACatalogueTooLargeIsToldOnTheScreen) {
  // A single byte over the limit, so the size alone makes the file unreadable. Resizing sets its
  // write time to now, which is why it is dated back once more.
  std::filesystem::resize_file(root_ / "game_level_data.json", game::kMaxCatalogueBytes + 1);
  std::filesystem::last_write_time(root_ / "game_level_data.json",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  test::playLevel(*runner, 1);
  runner->runFor(1);
  // Exactly one failure: the problem is reported once, not again with each frame of the second
  // that was run.
  EXPECT_EQ(world().failures(), 1u);
  const engine::SceneObject* toast = world().find("Canvas/Toast/Text");
  ASSERT_TRUE(toast) << "no toast shown";
  const std::string& text = toast->getComponent<engine::Text>()->text;
  EXPECT_EQ(text, "Cannot read game_level_data");
}

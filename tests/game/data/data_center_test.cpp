/*
 * Tests the data center against a real preference store and real catalogue files in a temporary
 * folder. The item map lives as JSON text under one preference key, while the level and scene
 * catalogues come from two JSON files. The fixture chains log, store, resources and data center,
 * and reopen rebuilds the last three over the same folder, so that only what reached the disk
 * survives. The tests change, break or remove files and stored text between calls to Load and
 * Save, then check what is kept, thrown and logged. Where a catalogue may be reused, they compare
 * the shared pointers for identity and the records behind them for content.
 */
#include "game/data/data_center.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <climits>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/data_error.h"
#include "engine/io/log.h"
#include "engine/io/preference_store.h"
#include "engine/io/resources.h"
#include "engine/platform/android_bridge.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/data/catalogue_json.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"
#include "game/hud/play_ui.h"
#include "game/menus/haptics.h"
#include "game/menus/settings_ui.h"
#include "temp_resources.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class DataCenterTest : public ::testing::Test {
 protected:
  // The fixture files and the player folder have to exist before reopen, which opens the store
  // inside that folder. The store sits one level down, so tests that list the root for leftover
  // files do not see what the store writes.
  DataCenterTest() {
    log_.setStderr(false);
    res_.copyFixtures();
    fs::create_directories(res_.root() / "player");
    reopen();
  }

  // A new launch: the store read back from its file, fresh resources and a fresh data center.
  void reopen() {
    // The data center was built over the store and the resources, so it goes first. The old store
    // is also gone before the new one opens the same file, so the two never hold it at once.
    dc_.reset();
    prefs_.reset();
    prefs_ = std::make_unique<engine::PreferenceStore>(res_.root() / "player" / "prefs.db", log_);
    resources_ = std::make_unique<engine::Resources>(res_.root());
    dc_ = std::make_unique<DataCenter>(log_, *prefs_, *resources_);
  }

  // Reads through the open store, so it also shows a value that was set but not yet written to the
  // file. A test that cares about the file checks hasUnsavedChanges or calls reopen.
  std::string stored() const { return prefs_->getString(G::DATA_CENTER); }

  // The order of these members matters: they are destroyed from the last to the first, so the data
  // center goes before the store and resources it uses, the store before its log, and the folder
  // is removed when nothing has it open any more.
  TempResources res_;
  engine::Log log_;
  std::unique_ptr<engine::PreferenceStore> prefs_;
  std::unique_ptr<engine::Resources> resources_;
  std::unique_ptr<DataCenter> dc_;
};

TEST_F(DataCenterTest, FirstLaunchHasNoMoneyAndTheSwitchesOn) {
  // Both catalogue pointers are null until a Load has read them, which other tests use to tell how
  // far a failed Load came.
  EXPECT_FALSE(dc_->gd);
  EXPECT_FALSE(dc_->gld);
  dc_->Load();
  EXPECT_EQ(dc_->GetMoney(), 0);
  EXPECT_TRUE(dc_->items.empty());
  ASSERT_TRUE(dc_->gd && dc_->gld);
  // levelDict is filled by Init, so its size shows that Load also prepared the records and did not
  // just parse them.
  EXPECT_EQ(dc_->gd->levelDict.size(), 3u);
  EXPECT_EQ(dc_->gd->maxRetryAdSeqId, 7);
  EXPECT_EQ(dc_->gld->at(2).bgNames[0], "Yard");

  // What the game's own readers make of an empty store, beside a store of a player who has played on and
  // switched everything off: a reader that ignored the store, or defaulted otherwise, shows here.
  struct Case {
    bool firstLaunch;
    int money, level;
    bool startPanel, audio, haptics;
  };
  for (const Case c : {Case{true, 0, 1, true, true, true}, Case{false, 30, 7, false, false, false}}) {
    SCOPED_TRACE(c.firstLaunch ? "first launch" : "a player who has played");
    // Each row gets a folder of its own. The counter in TempResources keeps the two apart although
    // both carry the same test name.
    const TempResources data;
    if (!c.firstLaunch) {
      // This store closes at the end of the block, before the runner opens its world over the same
      // folder. The second row depends on the values having reached the file by then.
      engine::PreferenceStore played(data.root() / "prefs.sqlite", log_);
      played.setInt(G::LEVEL, 7);
      played.setInt(G::AUDIO, 0);
      played.setInt(G::HAPTICS, 0);
      played.setInt(G::LOAD_START_UI, G::LOAD_NO);
      played.setString(G::DATA_CENTER, R"({"keys":["Money"],"values":[30]})");
    }
    engine::WorldOptions o;
    o.logToStderr = false;
    // This part plays with the resources in MISHAP_RESOURCES, not the fixture copies; only the
    // data folder belongs to the test.
    o.resourcesRoot = MISHAP_RESOURCES;
    o.dataFolder = data.root();
    engine::HeadlessRunner runner(o);
    engine::World& world = runner.world();
    registerGameTypes(world.registry());
    world.loadScene("PlayScene");
    runner.step(2);
    ASSERT_TRUE(GameManager::instance);
    GameManager& gm = *GameManager::instance;
    EXPECT_EQ(G::dc(world).GetMoney(), c.money);
    EXPECT_EQ(gm.playUI->coinText->text, std::to_string(c.money));
    EXPECT_EQ(gm.curLevel, c.level);
    EXPECT_EQ(gm.playUI->preparePanel->activeSelf(), c.startPanel);
    ASSERT_TRUE(AudioManager::instance);
    EXPECT_EQ(AudioManager::instance->isAudio, c.audio);
    gm.ShowSettings();
    runner.step();
    EXPECT_EQ(gm.settingsUI->audioSwitch->IsOn, c.audio);
    EXPECT_EQ(gm.settingsUI->hapticsSwitch->IsOn, c.haptics);
    // The bridge keeps a running count, so the test compares the difference around one Feedback
    // call: 1 with haptics on, 0 with them off.
    const std::uint64_t pulses = engine::AndroidBridge::of(world).pulseCount();
    Haptics::Feedback(world, 0.5f);
    EXPECT_EQ(engine::AndroidBridge::of(world).pulseCount() - pulses, c.haptics ? 1u : 0u);
  }
}

TEST_F(DataCenterTest, SaveStoresTheCompactMapAndTheNextLaunchRestoresIt) {
  dc_->AddMoney(57);
  dc_->Save();
  EXPECT_EQ(stored(), R"({"keys":["Money"],"values":[57]})");
  EXPECT_FALSE(prefs_->hasUnsavedChanges()) << "Save writes the store to storage";

  // Drops the map held in memory, so the 57 below can only come from the file.
  reopen();
  dc_->Load();
  EXPECT_EQ(dc_->GetMoney(), 57);
}

TEST_F(DataCenterTest, ItemOperations) {
  dc_->AddMoney(5);
  dc_->UseMoney(10);
  EXPECT_EQ(dc_->GetMoney(), 5) << "refused: too little";
  EXPECT_TRUE(dc_->HasEnoughMoney(5));
  EXPECT_FALSE(dc_->HasEnoughMoney(6));
  dc_->UseMoney(5);
  EXPECT_EQ(dc_->GetMoney(), 0);

  EXPECT_FALSE(dc_->UseItem("Gem", 1));
  EXPECT_FALSE(dc_->items.contains("Gem")) << "a refusal changes nothing";
  // Using 0 of an unknown item succeeds and leaves an entry of 0 behind, unlike the refusal above,
  // which adds no entry.
  EXPECT_TRUE(dc_->UseItem("Gem", 0));
  ASSERT_TRUE(dc_->items.contains("Gem"));
  EXPECT_EQ(dc_->items.at("Gem"), 0);

  dc_->AddItem("Key", -3);
  EXPECT_EQ(dc_->GetItemAmount("Key"), 0) << "nothing the player owns goes below 0";
  // The need is compared as a plain number: the player holds 0, and 0 is at least -3.
  EXPECT_TRUE(dc_->HasEnoughItems("Key", -3));
  dc_->AddItem("Key", INT_MAX);
  dc_->AddItem("Key", INT_MAX);
  EXPECT_EQ(dc_->GetItemAmount("Key"), INT_MAX) << "saturates instead of wrapping";
  // Using a negative amount adds to the stock. INT_MIN cannot be negated in an int, and INT_MAX -
  // INT_MIN would be 4294967295, so the result has to saturate at INT_MAX.
  EXPECT_TRUE(dc_->UseItem("Key", INT_MIN));
  EXPECT_EQ(dc_->GetItemAmount("Key"), INT_MAX);
}

TEST_F(DataCenterTest, MoneyStopsAtZeroAndAtTheIntLimit) {
  struct Case {
    int start, add, expected;
  };
  // The rows cross each limit and also stay between them. INT_MAX - 10 + 57 would pass the top by
  // 47 and stops at INT_MAX; 20 - 57 would be -37 and stops at 0; INT_MAX + INT_MIN is -1 and
  // stops at 0 too; 100 - 40 gives a plain 60.
  for (const Case c : {Case{INT_MAX - 10, 57, INT_MAX}, Case{INT_MAX, INT_MAX, INT_MAX}, Case{20, -57, 0},
                       Case{0, INT_MIN, 0}, Case{INT_MAX, INT_MIN, 0}, Case{100, -40, 60}}) {
    SCOPED_TRACE(::testing::Message() << c.start << " + " << c.add);
    // The start is put straight into the map, so each row tests a single addition and does not
    // depend on the row before.
    dc_->items[G::MONEY] = c.start;
    dc_->AddMoney(c.add);
    EXPECT_EQ(dc_->GetMoney(), c.expected);
  }
}

TEST_F(DataCenterTest, LoadKeepsTheMapInMemoryWhenNothingIsStoredAndReplacesItOtherwise) {
  dc_->AddMoney(30);
  dc_->Load();
  EXPECT_EQ(dc_->GetMoney(), 30);
  prefs_->setString(G::DATA_CENTER, "");
  dc_->Load();
  EXPECT_EQ(dc_->GetMoney(), 30);

  prefs_->setString(G::DATA_CENTER, R"({"keys":["Gem","Money"],"values":[2,57]})");
  // Key exists only in memory when Load runs. Its absence below shows that the stored map replaces
  // the whole one and is not merged into it, and Money goes from 30 to 57 rather than to 87.
  dc_->AddItem("Key", 1);
  dc_->Load();
  EXPECT_EQ(dc_->items, (std::map<std::string, int>{{"Gem", 2}, {"Money", 57}}));
}

// The catalogues' files made older than any stamp's settling time, as files that nobody is writing are.
void settle(const TempResources& res) {
  // Call this after the last write to the files, since any later write makes them young again.
  for (const char* file : {"game_data.json", "game_level_data.json"})
    fs::last_write_time(res.root() / file, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST_F(DataCenterTest, LoadReusesUnchangedCataloguesAndReadsChangedOnesAgain) {
  // The fixtures were copied a moment ago and still count as young. Without this the second Load
  // would read them again and the pointer checks below would fail.
  settle(res_);
  dc_->Load();
  const std::shared_ptr<const GameLevelData> scenes = dc_->gld;
  const std::shared_ptr<const GameData> levels = dc_->gd;
  dc_->Load();
  // Comparing shared pointers compares addresses, so this holds only if the very same object was
  // kept, not an equal one.
  EXPECT_EQ(dc_->gld, scenes) << "unchanged: the records of the last read";
  EXPECT_EQ(dc_->gd, levels);

  // Each catalogue is looked at on its own. Rewritten in place, same size: the times tell.
  std::string text = res_.read("game_data.json");
  const auto hint = text.find("\"hint\": \"");
  ASSERT_NE(hint, std::string::npos);
  // The search text is 9 characters long, so hint + 9 is the first character of the hint itself.
  // Choosing between Q and R guarantees a real change while the length stays the same, so the file
  // size cannot give it away.
  text[hint + 9] = text[hint + 9] == 'Q' ? 'R' : 'Q';
  res_.write("game_data.json", text);
  // A copy by value, because levels points at the object the data center holds. If Load read into
  // that object in place, both pointers would show the new text and only this copy would reveal
  // it.
  const GameData before = *levels;
  dc_->Load();
  EXPECT_EQ(dc_->gld, scenes);
  EXPECT_NE(dc_->gd, levels) << "changed: read again";
  EXPECT_NE(*dc_->gd, *levels);
  EXPECT_EQ(*levels, before) << "the holder of the previous catalogue keeps it as it was";

  // Read again while the file is young, since a write within the same tick of the file system's clock would
  // not show; once it has settled, reused.
  const std::shared_ptr<const GameData> young = dc_->gd;
  dc_->Load();
  EXPECT_NE(dc_->gd, young);
  settle(res_);
  // The file's time has just been moved, so this Load may still read it. Its result is the one
  // that the next Load has to reuse.
  dc_->Load();
  const std::shared_ptr<const GameData> settled = dc_->gd;
  dc_->Load();
  EXPECT_EQ(dc_->gd, settled);

  // Replaced by another file (a rename over it), and asked to read again.
  fs::copy_file(res_.root() / "game_level_data.json", res_.root() / "copy.json");
  fs::rename(res_.root() / "copy.json", res_.root() / "game_level_data.json");
  settle(res_);
  dc_->Load();
  // The addresses differ while the contents are equal: the change of file alone leads to a new
  // read, without a look at whether the text is different.
  EXPECT_NE(dc_->gld, scenes);
  EXPECT_EQ(*dc_->gld, *scenes);
  const std::shared_ptr<const GameLevelData> renamed = dc_->gld;
  // Both files are settled and unchanged here, so only this call can account for the two new
  // objects.
  dc_->ReadCataloguesAgain();
  dc_->Load();
  EXPECT_NE(dc_->gld, renamed);
  EXPECT_NE(dc_->gd, settled);
}

TEST_F(DataCenterTest, AChangeInMemoryIsNotKeptByTheNextLoadWhenItsSaveFailed) {
  settle(res_);
  dc_->Load();
  // Kept by value, since the next lines edit the data center's own object in place.
  const GameLevelData onDisk = *dc_->gld;
  dc_->gld->sceneData.push_back(dc_->gld->at(1));
  dc_->gld->sceneData.back().id = 9;
  // Lookups by id go through a dictionary that Init builds, so the new scene cannot be found
  // before this call.
  dc_->gld->Init();
  // A folder where the save's temporary file goes: the save fails before it touches the catalogue.
  fs::create_directories(res_.root() / fmt::format("game_level_data.json.tmp-{}", ::getpid()) / "in-the-way");
  // The blocking folder has to carry exactly the temporary name the save uses, built from the
  // catalogue's file name and the process id. If that scheme changes, the save goes through and
  // this line fails.
  EXPECT_THROW(dc_->SaveGameLevelData(), fs::filesystem_error);
  dc_->Load();
  // The file is settled and was never touched, so its time and size alone would allow reuse. Load
  // still has to drop the edited object.
  EXPECT_EQ(*dc_->gld, onDisk) << "what the file says plays, not the change that was not saved";
  EXPECT_EQ(dc_->gld->scene(9), nullptr);
}

TEST_F(DataCenterTest, SaveGameLevelDataKeepsTheFilesSchema) {
  const std::string text = res_.read("game_level_data.json");
  // The schema line is spliced in after the first two characters, which works only if the fixture
  // opens with a brace and a line break.
  ASSERT_EQ(text.substr(0, 2), "{\n");
  res_.write("game_level_data.json",
             "{\n  \"$schema\": \"Schemas/game_level_data.schema.json\",\n" + text.substr(2));
  dc_->Load();
  dc_->SaveGameLevelData();
  // The schema reference is handed to writeRecord beside the record, so the save must carry it
  // along with the data it writes.
  EXPECT_EQ(res_.read("game_level_data.json"),
            writeRecord(*dc_->gld, JsonWriter::Style::Indented, "Schemas/game_level_data.schema.json"));
  EXPECT_TRUE(res_.read("game_level_data.json").starts_with("{\n  \"$schema\": \"Schemas/game_level_data"));
}

TEST_F(DataCenterTest, BadStoredMapKeepsTheItemsSetsTheTextAsideAndWarns) {
  struct Case {
    std::string text;
    std::string why;  // part of the warning
  };
  // Each row breaks one rule of the stored form: a JSON object, both lists present and really
  // arrays, as many counts as keys, keys that are strings and do not repeat, counts that fit an
  // int. 2147483648 is one above INT_MAX.
  const std::vector<Case> cases = {
      {"{\"keys\":[\"Money\"],", "data_center: line 1"},
      {R"({"keys":["Money","Gem"],"values":[1]})", "data_center: values: holds 1 counts for 2 keys"},
      {R"({"keys":["Money","Money"],"values":[1,2]})", "data_center: keys[1]: \"Money\" repeats keys[0]"},
      {R"({"keys":[1],"values":[1]})", "data_center: keys[0]: expected a string"},
      {R"({"keys":[null],"values":[1]})", "data_center: keys[0]"},
      {R"({"values":[1]})", "data_center: keys: missing"},
      {R"({"keys":["Money"],"values":"1"})", "data_center: values: expected an array"},
      {R"({"keys":["Money"],"values":[2147483648]})", "data_center: values[0]"},
      {"[]", "data_center: expected an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Clears the copies set aside by the previous row, so each row's copy is numbered broken-1
    // again. The log is cleared as well, so an earlier warning cannot satisfy this row's checks.
    prefs_->deleteAll();
    log_.clearCapture();
    dc_->items = {{"Money", 30}};
    prefs_->setString(G::DATA_CENTER, c.text);

    dc_->Load();
    EXPECT_EQ(dc_->items, (std::map<std::string, int>{{"Money", 30}}));
    EXPECT_EQ(stored(), c.text) << "the stored text stays until the next Save";
    EXPECT_EQ(prefs_->getString("data_center.broken-1"), c.text);
    EXPECT_TRUE(log_.contains(engine::LogLevel::Warning, c.why));
    EXPECT_TRUE(log_.contains(engine::LogLevel::Warning, "copied to \"data_center.broken-1\""));

    dc_->Load();  // the same bad text again is not copied twice
    EXPECT_FALSE(prefs_->hasKey("data_center.broken-2"));
  }

  // The last row's text still sits in broken-1, so a different bad text has to take the next free
  // number instead of overwriting it.
  prefs_->setString(G::DATA_CENTER, "another bad text");
  dc_->Load();
  EXPECT_EQ(prefs_->getString("data_center.broken-1"), cases.back().text);
  EXPECT_EQ(prefs_->getString("data_center.broken-2"), "another bad text");
}

TEST_F(DataCenterTest, ALevelCatalogueThatCannotBeReadStopsTheLoadBeforeTheItems) {
  struct Case {
    const char* gameData;  // nullptr: no file
    std::string error;
  };
  for (const Case& c :
       {Case{nullptr, "game_data: no such resource"}, Case{"", "game_data: the level catalogue is empty"},
        Case{"{\"levels\": [}", "game_data: line 1, column 13"}}) {
    SCOPED_TRACE(c.error);
    fs::remove(res_.root() / "game_data.json");
    if (c.gameData) res_.write("game_data.json", c.gameData);
    reopen();
    // The stored map is valid and differs from the one in memory, so finding 30 rather than 57
    // afterwards shows that Load stopped before it reached the items.
    prefs_->setString(G::DATA_CENTER, R"({"keys":["Money"],"values":[57]})");
    dc_->items = {{"Money", 30}};
    try {
      dc_->Load();
      // ADD_FAILURE records the failure and goes on with the other rows, where FAIL would leave
      // the test.
      ADD_FAILURE() << "loaded";
    } catch (const engine::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    EXPECT_EQ(dc_->GetMoney(), 30);
    EXPECT_FALSE(dc_->gd);
  }
}

TEST_F(DataCenterTest, SceneCatalogueEmptyGivesAnEmptyCatalogueAndMissingThrows) {
  res_.write("game_level_data.json", "");
  reopen();
  dc_->Load();
  ASSERT_TRUE(dc_->gld);
  EXPECT_TRUE(dc_->gld->sceneData.empty());
  EXPECT_EQ(dc_->gld->scene(1), nullptr);

  fs::remove(res_.root() / "game_level_data.json");
  // A fresh data center has no catalogue from the first half of the test, so a null gd below means
  // this Load never read one, although game_data.json is still in place.
  reopen();
  EXPECT_THROW(dc_->Load(), engine::ResourceError);
  EXPECT_FALSE(dc_->gd) << "the scene catalogue is read first";
}

TEST_F(DataCenterTest, SaveGameLevelDataReplacesTheFileAndReadsBackEqual) {
  EXPECT_THROW(dc_->SaveGameLevelData(), std::logic_error)
      << "nothing loaded: nothing to write over the file";
  dc_->Load();
  SceneData made = dc_->gld->at(1);
  made.id = 3;
  // 0.3 has no exact float value, so the equality after the reopen checks that the written digits
  // bring back the very same float.
  made.eventPoints[0].raidusX = 0.3f;
  dc_->gld->sceneData.push_back(made);
  dc_->gld->Init();

  dc_->SaveGameLevelData();
  // An assertion, because calling back on an empty list is undefined.
  ASSERT_FALSE(log_.captured().empty());
  EXPECT_EQ(log_.captured().back().text, "数据保存成功!");
  EXPECT_EQ(log_.captured().back().level, engine::LogLevel::Info);
  EXPECT_EQ(res_.read("game_level_data.json"), writeRecord(*dc_->gld));
  // The save goes through a temporary file beside the catalogue, and none may be left over.
  for (const auto& entry : fs::directory_iterator(res_.root()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

  const std::shared_ptr<const GameLevelData> saved = dc_->gld;
  dc_->Load();
  EXPECT_EQ(*dc_->gld, *saved) << "a load right after the save reads the new file, not a cached copy";
  reopen();
  dc_->Load();
  EXPECT_EQ(*dc_->gld, *saved);
  EXPECT_EQ(dc_->gld->at(3).eventPoints[0].raidusX, 0.3f);
}

TEST_F(DataCenterTest, SaveGameLevelDataThatCannotReplaceTheFileThrowsAndLeavesIt) {
  // Without a loaded catalogue the save would throw a logic_error before it got as far as the
  // file.
  dc_->Load();
  // Running as root defeats permission tricks; a folder in the file's place cannot be renamed over.
  fs::remove(res_.root() / "game_level_data.json");
  fs::create_directories(res_.root() / "game_level_data.json");
  // A folder with something in it cannot be replaced by a rename, and the text inside shows
  // afterwards that nothing was touched.
  res_.write("game_level_data.json/keep", "old");
  log_.clearCapture();
  try {
    dc_->SaveGameLevelData();
    FAIL() << "saved";
  } catch (const fs::filesystem_error& e) {
    EXPECT_NE(std::string(e.what()).find("game_level_data.json"), std::string::npos) << e.what();
  }
  EXPECT_EQ(res_.read("game_level_data.json/keep"), "old");
  EXPECT_FALSE(log_.contains("数据保存成功!"));
  for (const auto& entry : fs::directory_iterator(res_.root()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace game

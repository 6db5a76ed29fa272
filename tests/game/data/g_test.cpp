/*
 * Pins down the shared constants and helpers of G, with the scene names and messages beside them.
 * Number and time formatting are checked by tables of input and exact text, while the helpers for
 * the camera, random guesses, child cleanup and the data center run inside small worlds built by
 * quietWorld. Those worlds are independent of each other, which the last test relies on.
 */
#include "game/data/g.h"

#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include <climits>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "engine/render/camera.h"
#include "game/data/data_center.h"
#include "game/data/messages.h"
#include "game/data/scenes.h"

namespace game {
namespace {

// The fixed seed makes the random draws the same on each run, so the test that counts hits cannot
// fail now and then.
engine::WorldOptions quietWorld() {
  engine::WorldOptions options;
  options.logToStderr = false;
  options.seed = 7;
  return options;
}

TEST(G, ConstantsAreSpelledAsTheGameUsesThem) {
  EXPECT_EQ(G::CLOUD_LEVLE_TIP, "DRAG THE CLOUD");
  EXPECT_EQ(G::SUN_LEVLE_TIP, "DRAG THE SUN");
  EXPECT_EQ(G::FLY_COINS_DURATION, 0.5f);
  EXPECT_EQ(G::LOAD_YES, 1);
  EXPECT_EQ(G::LOAD_NO, 0);
  // The strings are written out because they are the names under which values sit in a player's
  // store. After a change of spelling the old values would no longer be found.
  const std::vector<std::string_view> keys = {G::AUDIO,      G::HAPTICS,      G::MONEY,
                                              G::LEVEL,      G::DATA_CENTER,  G::FIRST_LOGIN_TIME,
                                              G::LOGIN_TIME, G::LOAD_START_UI};
  EXPECT_EQ(keys, (std::vector<std::string_view>{"Audio", "Haptics", "Money", "Level", "data_center",
                                                 "first_login_time", "login_time", "load_start_ui"}));
  EXPECT_EQ(Scenes::PLAY_SCENE, "PlayScene");
  EXPECT_EQ(Scenes::START_SCENE, "StartScene");
  EXPECT_EQ(Scenes::SHOP_SCENE, "ShopScene");
  EXPECT_EQ(Messages::NO_ADS, "No ads now, try later :(");
  EXPECT_EQ(Messages::NO_MONEY, "Not enough money :(");
}

TEST(G, FormatNum) {
  // A unit starts only above its threshold: 1000 stays plain and 1001 becomes 1.0K, just as
  // 1000000 is still 1000.0K. 999999 is 999.999 thousand and rounds up to 1000.0K without moving
  // on to M. 1250 is exactly 1.25 thousand, and the tie rounds up to 1.3K. Negative numbers are
  // never shortened.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "0"},          {1000, "1000"},          {1001, "1.0K"},       {1500, "1.5K"},
      {1250, "1.3K"},    {1049, "1.0K"},          {999999, "1000.0K"},  {1000000, "1000.0K"},
      {1000001, "1.0M"}, {2750000, "2.8M"},       {1000000001, "1.0B"}, {INT_MAX, "2.1B"},
      {-5000, "-5000"},  {INT_MIN, "-2147483648"}};
  for (const auto& [num, text] : cases)
    EXPECT_EQ(G::FormatNum(num), text) << num;
}

TEST(G, FormatNumUsesAPointWhateverTheLocale) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    std::locale comma;
    try {
      // The constructor throws runtime_error for a name the system does not know, so the names are
      // tried in turn and the first one installed is enough.
      comma = std::locale(name);
    } catch (const std::runtime_error&) {
      continue;  // not installed here
    }
    const std::locale previous = std::locale::global(comma);
    const std::string text = G::FormatNum(1500);
    // The global locale is restored before the check, so a failure is reported, and later tests
    // run, under the usual one.
    std::locale::global(previous);
    EXPECT_EQ(text, "1.5K") << name;
    return;
  }
  GTEST_SKIP() << "no comma-decimal locale is installed";
}

TEST(G, FormatTime) {
  // Minutes are not carried over into hours, so 3600 gives 60:00. Division truncates toward zero:
  // -75 splits into -1 minute and -15 seconds, and both parts keep their sign.
  const std::vector<std::pair<int, std::string>> cases = {{75, "01:15"}, {3600, "60:00"},  {0, "00:00"},
                                                          {59, "00:59"}, {6000, "100:00"}, {-75, "-01:-15"}};
  for (const auto& [num, text] : cases)
    EXPECT_EQ(G::FormatTime(num), text) << num;
}

TEST(G, DebugArrayWritesOneLine) {
  engine::Log log;
  log.setStderr(false);
  G::DebugArray(log, std::vector<int>{1, 2}, "ids");
  G::DebugArray(log, std::vector<int>{}, "");
  // 0.1f is not exactly a tenth, yet it has to print as 0.1 and not with the digits of its binary
  // value.
  G::DebugArray(log, std::vector<float>{0.5f, 0.1f}, "delays");
  G::DebugArray(log, std::vector<std::string>{"Park", "Yard"}, "bgNames");
  ASSERT_EQ(log.captured().size(), 4u);
  EXPECT_EQ(log.captured()[0].text, "ids: [ 1 2 ]");
  EXPECT_EQ(log.captured()[1].text, "[ ]");
  EXPECT_EQ(log.captured()[2].text, "delays: [ 0.5 0.1 ]");
  EXPECT_EQ(log.captured()[3].text, "bgNames: [ Park Yard ]");
}

TEST(G, InitCameraSizeFitsTheAspectRatio) {
  engine::World world(quietWorld());
  auto& camera = world.createObject("Main Camera").addComponent<engine::Camera>();
  struct Case {
    engine::Vec2 screen;
    float size;
  };
  // The expected sizes follow 22 - 10 * (width / height) / (9 / 16). 1080x1920 has a ratio of
  // exactly 9 / 16 and gives 12; 1000x1000 gives 22 - 17.78 = 4.22; 900x1800 gives 22 - 8.89 =
  // 13.11. Taller screens get a larger view.
  for (const Case& c : {Case{{1080, 1920}, 12.0f}, Case{{1000, 1000}, 4.2222214f},
                        Case{{1080, 2340}, 13.794871f}, Case{{900, 1800}, 13.111111f}}) {
    G::InitCameraSize(camera, c.screen);
    EXPECT_FLOAT_EQ(camera.orthographicSize, c.size) << c.screen.x << "x" << c.screen.y;
  }
  // The camera still has the size from the last row, 900x1800. A height of 0 would make the ratio
  // a division by zero.
  G::InitCameraSize(camera, {1080, 0});
  EXPECT_FLOAT_EQ(camera.orthographicSize, 13.111111f) << "a screen without area changes nothing";

  // This overload is given no camera or size; it takes both from the world.
  world.setScreenSize({1080, 2340});
  G::InitCameraSize(world);
  EXPECT_FLOAT_EQ(camera.orthographicSize, 13.794871f);
}

TEST(G, GuessSucceedsWithTheGivenProbability) {
  engine::World world(quietWorld());
  for (int i = 0; i < 100; ++i) {
    EXPECT_FALSE(G::Guess(world.random(), 0.0f));
  }
  int hits = 0;
  for (int i = 0; i < 10000; ++i)
    hits += G::Guess(world.random(), 0.25f) ? 1 : 0;
  // 10000 draws at 0.25 should give 2500 hits. The standard deviation is about 43, so a margin of
  // 200 is more than four times that.
  EXPECT_NEAR(hits, 2500, 200);
}

TEST(G, CleanContentContainerDestroysEveryChildButNotTheContainer) {
  engine::World world(quietWorld());
  engine::SceneObject& container = world.createObject("Content");
  for (const char* name : {"a", "b", "c"})
    world.createObject(name, &container);
  G::CleanContentContainer(container);
  // The children are counted after a frame, so the check does not depend on them leaving their
  // parent during the call itself.
  world.step(0.016f);
  EXPECT_EQ(container.childCount(), 0u);
  EXPECT_EQ(world.find("Content"), &container);
}

TEST(G, EachWorldHasOneDataCenterOverItsOwnStore) {
  engine::World first(quietWorld());
  engine::World second(quietWorld());
  DataCenter& dc = G::dc(first);
  EXPECT_EQ(&G::dc(first), &dc);
  EXPECT_NE(&G::dc(second), &dc);
  dc.AddMoney(3);
  dc.Save();
  EXPECT_EQ(first.prefs().getString(G::DATA_CENTER), R"({"keys":["Money"],"values":[3]})");
  // Money saved in the first world must not show up in the store of the second.
  EXPECT_FALSE(second.prefs().hasKey(G::DATA_CENTER));
}

}  // namespace
}  // namespace game

/*
 * Runs the game twice on one scratch data folder and checks what each launch leaves behind. The
 * first run's trace gives the scenes and the reward, and the preference database gives what was
 * stored. The second run must then keep the first login time, the level and the reward while it
 * renews the login time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/io/log.h"
#include "engine/io/preference_store.h"
#include "game/data/g.h"
#include "run_support.h"

#ifndef MISHAP_RESOURCES
#define MISHAP_RESOURCES "resources"
#endif

namespace {

// Two launches of the shipped game on one data folder, driven as a player would through the command line:
// boot, start panel, a won level, the next level without the start panel, the shop and back; then a second
// launch.
TEST(WholeGame, TwoLaunchesKeepTheProgressAndRenewTheLaunch) {
  Scratch scratch;
  app::HeadlessOptions o;
  o.resources = MISHAP_RESOURCES;
  o.dataDir = scratch.path("data").string();
  o.seed = 3;
  o.trace = "-";
  o.logToStderr = false;
  // Level 1: drag the sun from (-3.5, 4.5) onto the snowman's point at (-1.5, -5.5); the event takes 2.5 s.
  o.script = scratch.write("first.txt", R"(wait 3f
tap Canvas/Prepare/Start
wait 2f
press world -3.5 4.5
wait 1f
move world -2.5 0
wait 1f
move world -1.5 -5.5
wait 1f
release world -1.5 -5.5
wait 4
tap Canvas/Result/Success/Next
wait 2.5
tap Canvas/PlayUI/PlayPanel/Return
wait 2f
tap Canvas/Prepare/Shop
wait 3f
tap Canvas/Shop/Back
wait 3f
)");
  const Outcome first = run(o);
  ASSERT_EQ(first.code, 0) << first.err;
  auto scenes = [](const Outcome& r) {
    std::vector<std::string> names;
    for (const auto& l : r.lines())
      if (l["kind"] == "scene_loaded") names.push_back(l["scene"]);
    return names;
  };
  // The match is exact, so a scene loaded once too often or out of turn fails as well.
  EXPECT_THAT(scenes(first),
              ::testing::ElementsAre("StartScene", "PlayScene", "PlayScene", "ShopScene", "PlayScene"));
  const auto won = first.find("result_shown", {{"success", true}});
  ASSERT_FALSE(won.is_null()) << first.out;
  // Taken from the trace, so the test does not fix the amount; its digits are looked for in the
  // stored data after both launches.
  const int reward = won["reward"];

  std::string firstLogin, firstLaunch;
  {
    // The block closes this store before the second run opens the same data folder.
    engine::Log log;
    log.setStderr(false);
    engine::PreferenceStore prefs(scratch.path("data") / "prefs.sqlite", log);
    // The fallback 1 differs from the expected 2, so a key that was never written fails here.
    EXPECT_EQ(prefs.getInt(game::G::LEVEL, 1), 2);
    EXPECT_EQ(prefs.getInt(game::G::LOAD_START_UI, 1), game::G::LOAD_NO)
        << "the next level skipped the panel";
    firstLogin = prefs.getString(game::G::FIRST_LOGIN_TIME);
    firstLaunch = prefs.getString(game::G::LOGIN_TIME);
    EXPECT_THAT(prefs.getString(game::G::DATA_CENTER), ::testing::HasSubstr(std::to_string(reward)));
  }

  // The second launch taps nothing and is given a frame count instead; the data folder and the
  // other options carry over.
  o.script.reset();
  o.frames = 10;
  const Outcome second = run(o);
  ASSERT_EQ(second.code, 0) << second.err;
  engine::Log log;
  log.setStderr(false);
  engine::PreferenceStore prefs(scratch.path("data") / "prefs.sqlite", log);
  EXPECT_EQ(prefs.getString(game::G::FIRST_LOGIN_TIME), firstLogin);
  EXPECT_NE(prefs.getString(game::G::LOGIN_TIME), firstLaunch);
  EXPECT_EQ(prefs.getInt(game::G::LOAD_START_UI, 0), game::G::LOAD_YES);
  EXPECT_EQ(prefs.getInt(game::G::LEVEL, 1), 2);
  EXPECT_THAT(prefs.getString(game::G::DATA_CENTER), ::testing::HasSubstr(std::to_string(reward)));
  // Matches only the start of the text, so whatever follows the colon may differ between runs.
  auto logged = [](const Outcome& r, const std::string& start) {
    for (const auto& l : r.lines())
      if (l["kind"] == "log" && l["text"].get<std::string>().starts_with(start)) return true;
    return false;
  };
  EXPECT_TRUE(logged(first, "Saving first login time:"));
  EXPECT_FALSE(logged(second, "Saving first login time:"));
  EXPECT_TRUE(logged(second, "Saving login time:"));
}

}  // namespace

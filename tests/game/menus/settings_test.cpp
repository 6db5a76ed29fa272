/*
 * Checks the switches of the shipped settings panel: what they show, what they store and what they
 * change in the running game. A table of rows drives most tests, so a switch is described once and
 * put through the same steps as the others. The fixture's open starts a new game, fills its store
 * if asked, begins level 1 and shows the panel; the tests then press switches and compare words,
 * knob, store and presentation.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/presentation.h"
#include "engine/core/scene_object.h"
#include "engine/io/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/menus/settings_ui.h"
#include "support/level_play.h"

#ifndef MISHAP_RESOURCES
#define MISHAP_RESOURCES "resources"
#endif

namespace {

// The comfort switches of the shipped settings panel: each row, its preference key, and the values stored
// for on and off.
struct SwitchRow {
  // The row and switch names are parts of the scene path. The key is a reference, so the string it
  // is bound to has to outlive the table.
  const char* row;
  const char* switchName;
  const std::string& key;
  int on, off;
  const char* onWord;
  const char* offWord;
};

// The order matters: TakeEffectAtOnce picks reduced motion as row 1 and text size as row 3.
const SwitchRow kRows[] = {
    {"TapToCarryRow", "TapToCarrySwitch", game::G::TAP_TO_CARRY, 1, 0, "ON", "OFF"},
    {"MotionRow", "ReducedMotionSwitch", game::G::REDUCED_MOTION, 1, 0, "ON", "OFF"},
    {"CaptionsRow", "CaptionsSwitch", game::G::CAPTIONS, 1, 0, "ON", "OFF"},
    {"TextSizeRow", "TextSizeSwitch", game::G::TEXT_SIZE, 150, 100, "150%", "100%"},
};

class ComfortSwitches : public ::testing::Test {
 protected:
  // The play scene with the settings panel open, over a store that already holds `stored`.
  void open(int storedIndex, int stored) {
    // A new game on each call, so a test can open several times without values left over. The
    // store is filled before the level loads, because the panel has to show what it finds there. A
    // negative index leaves the store empty; open(3, 150) starts with large text.
    runner = test::quietGame(MISHAP_RESOURCES);
    if (storedIndex >= 0) world().prefs().setInt(kRows[storedIndex].key, stored);
    test::playLevel(*runner, 1);
    game::GameManager::instance->settingsUI->Show();
    runner->step();
  }
  engine::World& world() { return runner->world(); }
  engine::SceneObject& switchOf(const SwitchRow& r) {
    return *world().find(std::string("Canvas/Settings/") + r.row + "/" + r.switchName);
  }
  std::string words(const SwitchRow& r) {
    return switchOf(r).findChild("State")->getComponent<engine::Text>()->text;
  }
  void press(const SwitchRow& r) { switchOf(r).getComponent<engine::Button>()->click(); }

  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(ComfortSwitches, StartOffAndStoreEachPressInWordsAndInTheStore) {
  open(-1, 0);
  for (const SwitchRow& r : kRows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(words(r), r.offWord);
    EXPECT_FALSE(switchOf(r).getComponent<game::Switch>()->IsOn);
    press(r);
    // The fallback -1 is neither the on nor the off value of any row, so a press that stored
    // nothing fails both comparisons.
    EXPECT_EQ(world().prefs().getInt(r.key, -1), r.on);
    EXPECT_EQ(words(r), r.onWord);
    press(r);
    EXPECT_EQ(world().prefs().getInt(r.key, -1), r.off);
    EXPECT_EQ(words(r), r.offWord);
  }
}

TEST_F(ComfortSwitches, ShowWhatIsStored) {
  for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
    SCOPED_TRACE(kRows[i].row);
    open(i, kRows[i].on);
    EXPECT_TRUE(switchOf(kRows[i]).getComponent<game::Switch>()->IsOn);
    EXPECT_EQ(words(kRows[i]), kRows[i].onWord);
    // The other rows must still say off, which would catch two switches sharing a key or reading
    // each other's value.
    for (int j = 0; j < static_cast<int>(std::size(kRows)); ++j) {
      if (j != i) {
        EXPECT_EQ(words(kRows[j]), kRows[j].offWord) << kRows[j].row;
      }
    }
  }
}

TEST_F(ComfortSwitches, TakeEffectAtOnce) {
  open(-1, 0);
  EXPECT_FLOAT_EQ(engine::Presentation::current(world()).textScale, 1);
  // Text size stores 150 for on, which becomes a scale of 1.5 without loading the scene again.
  press(kRows[3]);
  EXPECT_FLOAT_EQ(engine::Presentation::current(world()).textScale, 1.5f);
  press(kRows[1]);
  EXPECT_LT(engine::Presentation::current(world()).motionScale, 1);
  EXPECT_LT(engine::Presentation::current(world()).particleShare, 1);
  // A second press has to bring back full motion, so the setting works both ways within one game.
  press(kRows[1]);
  EXPECT_FLOAT_EQ(engine::Presentation::current(world()).motionScale, 1);
}

TEST_F(ComfortSwitches, SoundAndVibrationSayOnAndOffToo) {
  open(-1, 0);
  for (const char* path :
       {"Canvas/Settings/SoundRow/AudioSwitch", "Canvas/Settings/VibrationRow/HapticsSwitch"}) {
    engine::SceneObject& s = *world().find(path);
    // Unlike the comfort switches these two are on with an empty store, so the first press turns
    // them off.
    EXPECT_EQ(s.findChild("State")->getComponent<engine::Text>()->text, "ON") << path;
    s.getComponent<engine::Button>()->click();
    EXPECT_EQ(s.findChild("State")->getComponent<engine::Text>()->text, "OFF") << path;
  }
}

// Opened from a level in play, the settings pause it; the knobs slide all the same, in real time.
TEST_F(ComfortSwitches, KnobsSlideOverAPausedLevel) {
  open(-1, 0);
  // The panel that open put up is hidden first, so that it comes up again through the game
  // manager, the way that pauses the level.
  game::GameManager::instance->settingsUI->Hide();
  game::GameManager::instance->ShowSettings();
  runner->step();
  ASSERT_EQ(world().clock().timeScale(), 0) << "the level waits";
  for (const SwitchRow& r : kRows) {
    SCOPED_TRACE(r.row);
    engine::SceneObject& knob = *switchOf(r).findChild("Knob");
    EXPECT_FLOAT_EQ(knob.localPosition().x, game::Switch::kOffKnob.x);
    press(r);
    // Runs a little longer than the slide takes. With the time scale at 0, a knob moved by game
    // time would still be at its off place here.
    runner->runFor(game::Switch::kSlideSeconds + 0.05f);
    EXPECT_NEAR(knob.localPosition().x, game::Switch::kOnKnob.x, 1e-3f);
    EXPECT_GT(game::Switch::kOnKnob.x, game::Switch::kOffKnob.x) << "on at the right";
  }
}

}  // namespace

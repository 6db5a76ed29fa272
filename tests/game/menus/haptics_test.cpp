/*
 * Checks how a requested vibration becomes an Android haptic pulse, or none at all. The tests send
 * requests through Haptics::Feedback on a headless world and read the outcome from the bridge's
 * pulse list, the world's log and the Haptics state kept for that world. A request has to pass the
 * stored setting first, and then triggers a one-time set-up before its pulse goes out. The set-up
 * tests depend on that order, because the first request let through changes the state they look
 * at.
 */
#include "game/menus/haptics.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "game/data/g.h"

using engine::AndroidBridge;
using game::HapticIntensity;
using game::Haptics;

namespace {

constexpr int kLongPress = 0, kVirtualKey = 1, kKeyboardTap = 3;
// Compared with whole log lines, so it has to match the logged text exactly, punctuation included.
constexpr const char* kInitLine = "Haptics::InitVibratorAndroid!";

class HapticsFeedback : public ::testing::Test {
 protected:
  static std::unique_ptr<engine::HeadlessRunner> makeRunner() {
    engine::WorldOptions o;
    o.logToStderr = false;
    return std::make_unique<engine::HeadlessRunner>(o);
  }
  engine::World& world() { return runner->world(); }
  const std::deque<engine::HapticPulse>& pulses() { return AndroidBridge::of(world()).pulses(); }
  static long initLines(engine::World& w) {
    const auto& lines = w.log().captured();
    return std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.text == kInitLine; });
  }

  // GoogleTest builds a new fixture for each test, so each one starts with a world whose haptics
  // are not set up yet.
  std::unique_ptr<engine::HeadlessRunner> runner = makeRunner();
};

TEST_F(HapticsFeedback, IntensityPicksTheAndroidConstant) {
  const std::pair<float, int> table[] = {
      {0.0f, kLongPress},
      {0.3299f, kLongPress},
      {0.33f, kVirtualKey},
      {0.5f, kVirtualKey},
      {-0.5f, kVirtualKey},
      {0.6599f, kVirtualKey},
      {0.66f, kKeyboardTap},
      {1.0f, kKeyboardTap},
      {-1.0f, kKeyboardTap},
      {1e30f, kKeyboardTap},
      {std::numeric_limits<float>::quiet_NaN(), kKeyboardTap},
  };
  for (const auto& [intensity, constant] : table) {
    Haptics::Feedback(world(), intensity);
    ASSERT_FALSE(pulses().empty());
    EXPECT_EQ(pulses().back().androidConstant, constant) << "intensity " << intensity;
  }
  // One pulse per call: the 11 rows must leave exactly 11 pulses, so a call that sent two would
  // show here.
  EXPECT_EQ(pulses().size(), std::size(table));

  // The value 7 matches none of the three levels and is expected to count as Heavy.
  const std::pair<HapticIntensity, int> levels[] = {{HapticIntensity::Light, kLongPress},
                                                    {HapticIntensity::Medium, kVirtualKey},
                                                    {HapticIntensity::Heavy, kKeyboardTap},
                                                    {static_cast<HapticIntensity>(7), kKeyboardTap}};
  for (const auto& [level, constant] : levels) {
    Haptics::Feedback(world(), level);
    EXPECT_EQ(pulses().back().androidConstant, constant) << static_cast<int>(level);
  }
}

TEST_F(HapticsFeedback, ADesktopRumbleGrowsFromLightToHeavyOnAndroidsConstants) {
  std::vector<std::pair<int, float>> rumbles;
  // The sink writes into a local vector by reference, so pulses may be sent only while this test
  // body runs.
  AndroidBridge::of(world()).setHapticSink(
      [&](int constant, float strength) { rumbles.emplace_back(constant, strength); });
  for (const HapticIntensity level :
       {HapticIntensity::Light, HapticIntensity::Medium, HapticIntensity::Heavy})
    Haptics::Feedback(world(), level);
  ASSERT_EQ(rumbles.size(), 3u);
  EXPECT_EQ(rumbles[0].first, kLongPress);
  EXPECT_EQ(rumbles[1].first, kVirtualKey);
  EXPECT_EQ(rumbles[2].first, kKeyboardTap);
  EXPECT_LT(rumbles[0].second, rumbles[1].second) << "Medium rumbles harder than Light";
  EXPECT_LT(rumbles[1].second, rumbles[2].second) << "Heavy rumbles hardest";
  EXPECT_FLOAT_EQ(rumbles[2].second, 1.0f);
}

TEST_F(HapticsFeedback, SettingIsReadAtEveryPulse) {
  Haptics::Feedback(world(), HapticIntensity::Medium);
  EXPECT_EQ(pulses().size(), 1u) << "an empty preference store means vibration on";
  // Just 0 switches vibration off; 2 and -1 count as on. Going 0, 1, 0 within one world shows that
  // an earlier answer is not remembered.
  const std::pair<int, bool> table[] = {{0, false}, {1, true}, {0, false}, {2, true}, {-1, true}};
  for (const auto& [setting, on] : table) {
    const std::size_t before = pulses().size();
    world().prefs().setInt(game::G::HAPTICS, setting);
    Haptics::Feedback(world(), 0.5f);
    EXPECT_EQ(pulses().size(), before + (on ? 1 : 0)) << "Haptics = " << setting;
  }
}

TEST_F(HapticsFeedback, SetUpWaitsForTheFirstPulseThatPassesTheSetting) {
  // A request stopped by the setting must leave no trace of the set-up, neither the flag nor the
  // log line.
  world().prefs().setInt(game::G::HAPTICS, 0);
  Haptics::Feedback(world(), HapticIntensity::Heavy);
  EXPECT_FALSE(Haptics::state(world()).androidInited);
  EXPECT_EQ(initLines(world()), 0);

  world().prefs().setInt(game::G::HAPTICS, 1);
  // Three pulses but a single init line: the second and third find the set-up already done.
  for (int i = 0; i < 3; ++i)
    Haptics::Feedback(world(), HapticIntensity::Light);
  EXPECT_EQ(initLines(world()), 1);
  const game::HapticsState& s = Haptics::state(world());
  EXPECT_TRUE(s.androidInited);
  EXPECT_EQ(s.HapticFeedbackLight, kLongPress);
  EXPECT_EQ(s.HapticFeedbackMedium, kVirtualKey);
  EXPECT_EQ(s.HapticFeedbackHeavy, kKeyboardTap);
  EXPECT_FALSE(s.playerView.isNull());
  ASSERT_EQ(pulses().size(), 3u);
  EXPECT_FLOAT_EQ(pulses()[0].strength, 0.3f);

  // A second world running beside the first shows that the flag is not shared, and that its pulse
  // does not land in the first world's list, which stays at 3.
  const auto other = makeRunner();
  EXPECT_FALSE(Haptics::state(other->world()).androidInited) << "each world sets up its own";
  Haptics::Feedback(other->world(), HapticIntensity::Light);
  EXPECT_EQ(initLines(other->world()), 1);
  EXPECT_EQ(pulses().size(), 3u);
}

TEST_F(HapticsFeedback, FailedSetUpIsNotRepeated) {
  // The class has to go before the first pulse, since a finished set-up would not look it up
  // again.
  AndroidBridge::of(world()).removeClass("android.view.HapticFeedbackConstants");
  try {
    Haptics::Feedback(world(), HapticIntensity::Light);
    ADD_FAILURE() << "no failure";
  } catch (const engine::AndroidError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("android.view.HapticFeedbackConstants"));
  }
  // The flag is set even though the set-up threw, which is why the next call skips the look-up and
  // fails later, on the object that was never obtained.
  EXPECT_TRUE(Haptics::state(world()).androidInited);
  try {
    Haptics::Feedback(world(), HapticIntensity::Light);
    ADD_FAILURE() << "no failure";
  } catch (const engine::AndroidError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("null object")) << "no second look-up of the class";
  }
  // The init line stands for a completed set-up, so a failed one leaves none.
  EXPECT_EQ(initLines(world()), 0);
  EXPECT_TRUE(pulses().empty());
}

}  // namespace

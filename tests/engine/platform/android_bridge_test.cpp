/*
 * Exercises the bridge that answers Android-style lookups of classes, fields and methods by name
 * without a device. The usual path goes from the player class to its current activity, from there
 * to the view, and then to performHapticFeedback on that view, which either records a pulse in the
 * bridge or hands it to a sink. The tests cover the values, the recording, the errors for names or
 * types that do not fit, and the separation between worlds.
 */
#include "engine/platform/android_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"

using engine::AndroidBridge;
using engine::AndroidError;
using engine::AndroidObject;
using ::testing::HasSubstr;

namespace {

constexpr const char* kConstants = "android.view.HapticFeedbackConstants";

// Takes two lookups: a static field of the player class gives the activity, and a field of that
// activity gives the view.
AndroidObject playerView(AndroidBridge& bridge) {
  const AndroidObject activity = bridge.getStaticObject(bridge.findClass(AndroidBridge::kPlayerClass),
                                                        AndroidBridge::kCurrentActivityField);
  return bridge.getObject(activity, AndroidBridge::kPlayerViewField);
}

TEST(AndroidBridge, FeedbackConstantsHoldAndroidsValues) {
  AndroidBridge bridge;
  const engine::AndroidClass c = bridge.findClass(kConstants);
  const std::pair<const char*, int> table[] = {{"LONG_PRESS", 0}, {"VIRTUAL_KEY", 1}, {"KEYBOARD_TAP", 3}};
  for (const auto& [field, value] : table)
    EXPECT_EQ(bridge.getStaticInt(c, field), value) << field;
}

TEST(AndroidBridge, PlayerViewPerformsFeedbackIntoTheRecordingSink) {
  AndroidBridge bridge;
  const AndroidObject view = playerView(bridge);
  ASSERT_FALSE(view.isNull());
  for (int constant : {0, 1, 3})
    EXPECT_TRUE(bridge.callBool(view, "performHapticFeedback", {constant}));
  // An unknown constant is answered with false, not with an exception, and leaves no pulse: the
  // count below stays at 3.
  EXPECT_FALSE(bridge.callBool(view, "performHapticFeedback", {42})) << "an unknown effect is not performed";
  ASSERT_EQ(bridge.pulses().size(), 3u);
  EXPECT_EQ(bridge.pulses()[0].androidConstant, 0);
  EXPECT_EQ(bridge.pulses()[1].androidConstant, 1);
  EXPECT_EQ(bridge.pulses()[2].androidConstant, 3);
  // Strength rises in the order of the constants 0, 1 and 3, and the exact values are left open
  // here.
  EXPECT_LT(bridge.pulses()[0].strength, bridge.pulses()[1].strength)
      << "a long press is the lightest rumble";
  EXPECT_LT(bridge.pulses()[1].strength, bridge.pulses()[2].strength);
}

TEST(AndroidBridge, ASinkTakesThePulsesUntilReset) {
  AndroidBridge bridge;
  const AndroidObject view = playerView(bridge);
  std::vector<std::pair<int, float>> device;
  bridge.setHapticSink([&](int constant, float strength) { device.emplace_back(constant, strength); });
  bridge.callBool(view, "performHapticFeedback", {1});
  ASSERT_EQ(device.size(), 1u);
  EXPECT_EQ(device[0].first, 1);
  EXPECT_FLOAT_EQ(device[0].second, 0.6f);
  // A pulse goes to the sink or to the record, not to both.
  EXPECT_TRUE(bridge.pulses().empty());
  // An empty function takes the sink away, and recording starts again with the next pulse.
  bridge.setHapticSink({});
  bridge.callBool(view, "performHapticFeedback", {3});
  EXPECT_EQ(device.size(), 1u);
  EXPECT_EQ(bridge.pulses().size(), 1u);
}

// A run without a device (headless, no trace) pulses for ever: the bridge counts them all and keeps a few.
TEST(AndroidBridge, PulsesWithoutASinkAreCountedAndOnlyTheLatestKept) {
  AndroidBridge bridge;
  const AndroidObject view = playerView(bridge);
  // Far more than the history holds, and no multiple of it, so trimming has to work at any point
  // and not just when the total divides evenly.
  const std::size_t total = 10 * AndroidBridge::kPulseHistory + 3;
  // Only the last call uses 3. Finding it at the back and 0 at the front shows that the oldest
  // pulses were dropped and the order was kept.
  for (std::size_t i = 0; i < total; ++i)
    bridge.callBool(view, "performHapticFeedback", {i + 1 == total ? 3 : 0});
  EXPECT_EQ(bridge.pulseCount(), total);
  ASSERT_EQ(bridge.pulses().size(), AndroidBridge::kPulseHistory);
  EXPECT_EQ(bridge.pulses().back().androidConstant, 3) << "the latest last";
  EXPECT_EQ(bridge.pulses().front().androidConstant, 0);
}

TEST(AndroidBridge, UnknownNamesFailNamingWhatWasAskedFor) {
  AndroidBridge bridge;
  const AndroidObject view = playerView(bridge);
  const engine::AndroidClass constants = bridge.findClass(kConstants);
  const engine::AndroidClass player = bridge.findClass(AndroidBridge::kPlayerClass);
  // Each entry pairs the text that the error must contain with the call that must fail. Besides
  // unknown names there are known ones used wrongly: an int field read as an object, an object
  // field read as an int, a call on a null object, a float argument, and no argument at all.
  const std::pair<const char*, std::function<void()>> table[] = {
      {"android.os.Vibrator", [&] { bridge.findClass("android.os.Vibrator"); }},
      {"CONFIRM", [&] { bridge.getStaticInt(constants, "CONFIRM"); }},
      {"LONG_PRESS", [&] { bridge.getStaticObject(constants, "LONG_PRESS"); }},
      {"currentActivity", [&] { bridge.getStaticInt(player, "currentActivity"); }},
      {"mView", [&] { bridge.getObject(view, "mView"); }},
      {"vibrate", [&] { bridge.callBool(view, "vibrate", {1}); }},
      {"performHapticFeedback", [&] { bridge.callBool(AndroidObject{}, "performHapticFeedback", {1}); }},
      {"performHapticFeedback", [&] { bridge.callBool(view, "performHapticFeedback", {1.0f}); }},
      {"performHapticFeedback", [&] { bridge.callBool(view, "performHapticFeedback", {}); }},
  };
  for (const auto& [name, call] : table) {
    // Caught by hand because the message has to be examined as well as the type of the exception.
    try {
      call();
      ADD_FAILURE() << name << ": no failure";
    } catch (const AndroidError& e) {
      EXPECT_THAT(e.what(), HasSubstr(name));
    }
  }
  // The failed feedback calls must be refused before they record anything.
  EXPECT_TRUE(bridge.pulses().empty());
}

TEST(AndroidBridge, RemovedClassIsUnknown) {
  AndroidBridge bridge;
  // Lets a test act out a platform that lacks a class; the other classes stay available.
  bridge.removeClass(kConstants);
  EXPECT_THROW(bridge.findClass(kConstants), AndroidError);
  EXPECT_NO_THROW(bridge.findClass(AndroidBridge::kPlayerClass));
}

TEST(AndroidBridge, OnePerWorld) {
  engine::WorldOptions o;
  o.logToStderr = false;
  engine::World first(o), second(o);
  // Asking twice for the same world must give the same bridge, since pulses and sink are kept in
  // it. A second world gets its own.
  EXPECT_EQ(&AndroidBridge::of(first), &AndroidBridge::of(first));
  EXPECT_NE(&AndroidBridge::of(first), &AndroidBridge::of(second));
}

}  // namespace

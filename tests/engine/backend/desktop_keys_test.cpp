/*
 * Checks that SDL key codes turn into engine keys: letters, digits and control codes arrive as
 * their character values, F12 as a flagged scancode, and '~' has no engine key.
 */
#include <gtest/gtest.h>

#include "engine/backend/sdl/desktop.h"

namespace {

TEST(DesktopKeys, MapsSdlKeyCodesOntoTheEngineKeys) {
  EXPECT_EQ(engine::keyFromSdlKeycode('a'), engine::Key::A);
  EXPECT_EQ(engine::keyFromSdlKeycode('z'), engine::Key::Z);
  EXPECT_EQ(engine::keyFromSdlKeycode('7'), engine::Key::Num7);
  EXPECT_EQ(engine::keyFromSdlKeycode('\r'), engine::Key::Return);
  EXPECT_EQ(engine::keyFromSdlKeycode(27), engine::Key::Escape);
  EXPECT_EQ(engine::keyFromSdlKeycode((1 << 30) | 0x45), engine::Key::F12);  // SDL's scancode-based codes
  EXPECT_EQ(engine::keyFromSdlKeycode('~'), engine::Key::Unknown);
}

}  // namespace

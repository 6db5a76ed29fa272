#include "engine/ui/keyboard_focus.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "support/recorder.h"

using engine::Key;
using ::testing::ElementsAre;

namespace {

// A menu of four buttons in a cross round the centre of a 1080 x 1920 screen (Top, Left, Right, and Back,
// the cancel button, below), one that takes no clicks under them, and a dialog that covers it all when it
// opens, with Ok and Close (its cancel button) side by side.
class Focus : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerTestTypes(world.registry());
    canvas = &world.instantiate("Templates/KeyPanel");
    for (engine::Button* b : canvas->getComponentsInChildren<engine::Button>(true))
      b->addListener([this, b] { clicks.push_back(b->object().name()); });
    runner.step();
  }

  void press(Key key, bool shift = false) {
    if (shift) runner.keyDown(Key::LeftShift);
    runner.keyDown(key);
    runner.step();
    runner.keyUp(key);
    if (shift) runner.keyUp(Key::LeftShift);
    runner.step();
  }

  std::string focused() const {
    const engine::Button* b = focus().focused();
    return b ? b->object().name() : "none";
  }
  engine::KeyboardFocus& focus() const { return engine::KeyboardFocus::of(world); }
  std::vector<std::string> order() const {
    std::vector<std::string> names;
    for (const engine::Button* b : engine::KeyboardFocus::reachable(world))
      names.push_back(b->object().name());
    return names;
  }

  engine::HeadlessRunner runner{test::quietOptions()};
  engine::World& world = runner.world();
  engine::SceneObject* canvas = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(Focus, TabGoesInReadingOrderOverWhatTakesClicksAndShiftTabGoesBack) {
  EXPECT_THAT(order(), ElementsAre("Top", "Left", "Right", "Back"));
  EXPECT_EQ(focused(), "none");  // no ring until the keyboard is used
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    press(Key::Tab);
    seen.push_back(focused());
  }
  EXPECT_THAT(seen, ElementsAre("Top", "Left", "Right", "Back", "Top"));
  press(Key::Tab, true);
  EXPECT_EQ(focused(), "Back");
}

TEST_F(Focus, ArrowsGoToTheNearestButtonThatWayAndStopAtTheEdge) {
  struct Case {
    const char* from;
    Key key;
    const char* to;
  };
  const Case cases[] = {
      {"Top", Key::Down, "Back"},  // straight below wins over the nearer ones off to the side
      {"Left", Key::Right, "Right"}, {"Right", Key::Up, "Top"}, {"Back", Key::Left, "Left"},
      {"Left", Key::Left, "Left"},   {"Top", Key::Up, "Top"},
  };
  for (const Case& c : cases) {
    focus().focus(*canvas->find(std::string("Menu/") + c.from)->getComponent<engine::Button>());
    press(c.key);
    EXPECT_EQ(focused(), c.to) << c.from;
  }
  focus().clear();
  press(Key::Down);  // without a ring the arrows are left to the game
  EXPECT_EQ(focused(), "none");
}

TEST_F(Focus, EnterAndSpacePressTheFocusedButtonWithItsPressSound) {
  int sounds = 0;
  engine::Button::setPressListener(world, [&](engine::Button&) { ++sounds; });
  press(Key::Return);  // nothing focused: nothing pressed
  press(Key::Tab);
  press(Key::Return);
  press(Key::Tab);
  press(Key::Space);
  EXPECT_THAT(clicks, ElementsAre("Top", "Left"));
  EXPECT_EQ(sounds, 2);
}

TEST_F(Focus, APanelOnTopTakesTheFocusAndItsCancelButtonTakesEscape) {
  press(Key::Tab);
  canvas->find("Dialog")->setActive(true);
  runner.step();
  EXPECT_EQ(focused(), "none");  // the focused button is covered now
  EXPECT_THAT(order(), ElementsAre("Ok", "Close"));
  press(Key::Escape);
  EXPECT_THAT(clicks, ElementsAre("Close"));
  canvas->find("Dialog")->setActive(false);
  press(Key::Escape);
  EXPECT_THAT(clicks, ElementsAre("Close", "Back"));
}

TEST_F(Focus, AKeyAComponentTookAndAPointerPressAreLeftToThem) {
  focus().take(Key::Tab);  // as a component's update would in the frame of the press
  runner.keyDown(Key::Tab);
  runner.step();
  EXPECT_EQ(focused(), "none");
  runner.keyUp(Key::Tab);
  runner.step();
  press(Key::Tab);
  EXPECT_EQ(focused(), "Top");
  runner.mouseDown({10, 10});
  runner.step();
  EXPECT_EQ(focused(), "none");  // the pointer is in use again: the ring goes
}

}  // namespace

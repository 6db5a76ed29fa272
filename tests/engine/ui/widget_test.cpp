/*
 * Checks where widgets land on the screen and how much work a frame spends on finding out. The
 * fixture holds a headless runner and one canvas; tests hang widgets under that canvas and compare
 * screenRect() with rectangles worked out by hand. Positions are offsets from the parent's centre
 * unless an anchor says otherwise, with y growing upwards. The last test steps whole frames and
 * reads how far a running count has grown.
 */
#include "engine/ui/widget.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/ui/button.h"
#include "support/recorder.h"

namespace {

// A canvas on the 1080 x 1920 reference screen, so one reference pixel is one screen pixel.
class Widgets : public ::testing::Test {
 protected:
  void SetUp() override { canvas.addComponent<engine::Canvas>(); }

  engine::Widget& widget(const char* name, engine::SceneObject* parent, engine::Vec2 size, engine::Vec3 at) {
    auto& o = world.createObject(name, parent);
    o.setLocalPosition(at);
    auto& w = o.addComponent<engine::Widget>();
    w.size = size;
    return w;
  }

  // The order of these members matters: the world comes from the runner, and the canvas is created
  // in the world.
  engine::HeadlessRunner runner{test::quietOptions()};
  engine::World& world = runner.world();
  engine::SceneObject& canvas = world.createObject("Canvas");
};

TEST_F(Widgets, SitOnTheirAnchorInTheNearestWidgetAboveMovedByPlainObjectsBetween) {
  engine::Widget& panel = widget("Panel", &canvas, {800, 600}, {0, 100, 0});  // centred, 100 up
  engine::Widget& corner = widget("Corner", &panel.object(), {100, 50}, {10, -10, 0});
  corner.anchor = {0, 1};  // the panel's top left
  corner.pivot = {0, 1};
  auto& row = world.createObject("Row", &panel.object());  // groups without a rectangle of its own
  row.setLocalPosition({0, -200, 0});
  engine::Widget& cell = widget("Cell", &row, {100, 100}, {150, 0, 0});

  struct Case {
    const engine::Widget* widget;
    engine::ScreenRect want;
  };
  // From the screen's centre (540, 960) the panel's centre is (540, 1060), so its lower left is
  // (140, 760). Its top left (140, 1360) plus (10, -10) puts the corner's top at 1350 and its
  // bottom at 1300. The row moves the cell's origin to (540, 860), so the cell is centred on (690,
  // 860).
  for (const Case& c : {Case{&panel, {140, 760, 800, 600}}, Case{&corner, {150, 1300, 100, 50}},
                        Case{&cell, {640, 810, 100, 100}}}) {
    const engine::ScreenRect r = c.widget->screenRect();
    EXPECT_FLOAT_EQ(r.x, c.want.x) << c.widget->object().name();
    EXPECT_FLOAT_EQ(r.y, c.want.y) << c.widget->object().name();
    EXPECT_FLOAT_EQ(r.width, c.want.width) << c.widget->object().name();
    EXPECT_FLOAT_EQ(r.height, c.want.height) << c.widget->object().name();
  }
}

TEST_F(Widgets, ACentredChildPutAtAScreenPointInCanvasSpaceIsDrawnThere) {
  engine::Canvas& c = *canvas.getComponent<engine::Canvas>();
  engine::Widget& dot = widget("Dot", &canvas, {10, 10}, {0, 0, 0});
  struct Case {
    engine::Vec2 screen, point, local;
  };
  // At 1440 x 1920 the scale stays 1 and only the centre moves: 140 - 720 = -580. At 540 x 960 the
  // scale is one half: (70 - 270) / 0.5 = -400.
  for (const Case k :
       {Case{{1080, 1920}, {140, 1810}, {-400, 850}}, Case{{1440, 1920}, {140, 1810}, {-580, 850}},
        Case{{540, 960}, {70, 905}, {-400, 850}}}) {
    world.setScreenSize(k.screen);
    const engine::Vec2 local = c.toCanvasSpace(k.point);
    EXPECT_FLOAT_EQ(local.x, k.local.x) << k.screen.x << " x " << k.screen.y;
    EXPECT_FLOAT_EQ(local.y, k.local.y) << k.screen.x << " x " << k.screen.y;
    dot.object().setLocalPosition({local.x, local.y, 0});
    const engine::ScreenRect r = dot.screenRect();
    EXPECT_FLOAT_EQ(r.x + r.width / 2, k.point.x);
    EXPECT_FLOAT_EQ(r.y + r.height / 2, k.point.y);
  }
}

}  // namespace

// Every button asks what lies under the pointer each frame; the widgets' rectangles are worked out once a
// frame for all of them, so a screen of many buttons costs in proportion to its widgets, not their square.
TEST_F(Widgets, AFrameWorksOutEachRectangleOnceHoweverManyButtonsAsk) {
  engine::Widget& panel = widget("Panel", &canvas, {1000, 1800}, {0, 0, 0});
  const auto rectanglesInAFrame = [&](int buttons) {
    std::vector<engine::Button*> made;
    for (int i = 0; i < buttons; ++i) {
      engine::Widget& face = widget("Button", &panel.object(), {40, 40}, {0, 0, 0});
      // Twenty to a row, 45 apart and 40 wide, so neighbours never overlap; i / 20 has to stay an
      // integer division to give the row.
      face.object().setLocalPosition(
          {static_cast<float>(i % 20) * 45 - 450, static_cast<float>(i / 20) * 45 - 800, 0});
      made.push_back(&face.object().addComponent<engine::Button>());
      widget("Label", &face.object(), {30, 30}, {0, 0, 0}).raycastTarget = false;
    }
    runner.mouseMove({540 - 450 + 45, 960 - 800});  // over the second button
    runner.step(2);
    // Read after two settling frames, so the difference covers one steady frame and none of the
    // set-up.
    const std::uint64_t before = engine::Widget::rectanglesWorkedOut();
    runner.step();
    const std::uint64_t work = engine::Widget::rectanglesWorkedOut() - before;
    EXPECT_TRUE(made[1]->hovered());
    EXPECT_FALSE(made[0]->hovered());
    for (engine::Button* b : made)
      b->object().destroy();
    runner.step();
    return work;
  };
  for (const int buttons : {10, 400}) {
    SCOPED_TRACE(buttons);
    // A face and a label per button, plus the panel: 400 buttons make 801 widgets and allow 2403
    // rectangles, where a pass over all widgets for each button would take 320400.
    const int widgets = 2 * buttons + 1;
    EXPECT_LE(rectanglesInAFrame(buttons), static_cast<std::uint64_t>(3 * widgets));
  }
}

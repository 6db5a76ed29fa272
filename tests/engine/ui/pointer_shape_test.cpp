#include "engine/ui/pointer_shape.h"

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "support/recorder.h"

namespace {

using engine::PointerShape;

// The panel's row (tests/fixtures/Templates/Panel.json): "Go" spans x 385-585 and "Stop" 595-695, both
// y 910-1010, on a 1080 x 1920 screen; nothing else takes the pointer until its cover is shown.
constexpr engine::Vec2 kShapeOnGo = {480, 960};
constexpr engine::Vec2 kShapeOnStop = {650, 960};
constexpr engine::Vec2 kBesideTheRow = {100, 300};

class PointerShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerTestTypes(world.registry());
    canvas = &world.instantiate("Templates/Panel");
    runner.step();  // the layout places the row
    // The world's own piece to drag: everything left of x = 200.
    engine::setDraggableTest(world, [](engine::Vec2 p) { return p.x < 200; });
  }
  PointerShape at(engine::Vec2 p) const { return engine::pointerShapeAt(world, p); }

  engine::HeadlessRunner runner{test::quietOptions()};
  engine::World& world = runner.world();
  engine::SceneObject* canvas = nullptr;
};

TEST_F(PointerShapes, AHandOverButtonsAndWhatTheWorldSaysCanBeDragged) {
  EXPECT_EQ(at(kShapeOnGo), PointerShape::Hand);
  EXPECT_EQ(at(kShapeOnStop), PointerShape::Hand);
  EXPECT_EQ(at(kBesideTheRow), PointerShape::Hand);
  EXPECT_EQ(at({900, 300}), PointerShape::Arrow);
  engine::setDraggableTest(world, {});
  EXPECT_EQ(at(kBesideTheRow), PointerShape::Arrow);
}

TEST_F(PointerShapes, NoHandOverAButtonThatTakesNoPressOrUnderACover) {
  canvas->find("Row/Stop")->getComponent<engine::Button>()->interactable = false;
  EXPECT_EQ(at(kShapeOnStop), PointerShape::Arrow);
  canvas->find("Row")->addComponent<engine::CanvasGroup>().interactable = false;
  EXPECT_EQ(at(kShapeOnGo), PointerShape::Arrow);

  canvas->find("Cover")->setActive(true);  // drawn on top of the row and the scene
  EXPECT_EQ(at(kBesideTheRow), PointerShape::Arrow) << "the scene under a widget cannot be reached";
}

}  // namespace

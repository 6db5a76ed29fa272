// Objects pinned to a control point of a sprite shape.
#include "game/environment/node_attach.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_shape.h"
#include "support/level_play.h"

namespace game {
namespace {

using engine::SplinePoint;
using engine::Vec2;
using engine::Vec3;

// A shape at (10, 0) scaled 2 across, with linear points at x = 0, 1, 2, 3 (heights 0, 1, 2, 3), and a pin.
class NodeAttachTest : public ::testing::Test {
 protected:
  NodeAttachTest() {
    runner = test::quietGame(MISHAP_RESOURCES);
    engine::SceneObject& hill = world().createObject("Hill");
    hill.setPosition({10, 0, 0});
    hill.setLocalScale({2, 1, 1});
    shape = &hill.addComponent<engine::SpriteShape>();
    for (int i = 0; i < 4; ++i)
      shape->spline.addPoint({{static_cast<float>(i), static_cast<float>(i)}, {}, {}, 0});
    engine::SceneObject& post = world().createObject("Post");
    // Far from the points of the shape, so a pin that has not moved is easy to tell from one that
    // has. The rotation of 30 serves the same purpose for the tilt.
    post.setPosition({-5, -5, 0});
    post.setRotation(30);
    // Made off, so that its settings are in place when it wakes, as a template makes it.
    post.setActive(false);
    pin = &post.addComponent<NodeAttach>();
  }

  engine::World& world() { return runner->world(); }
  engine::SceneObject& post() { return pin->object(); }
  // Fills in the settings first and wakes the object last, because the pin is to find them in
  // place. It can be called again on a pin that is already awake to change them.
  void attach(int index, bool runtimeUpdate = true) {
    pin->spriteShapeController = shape;
    pin->index = index;
    pin->runtimeUpdate = runtimeUpdate;
    post().setActive(true);
  }
  Vec3 at() { return post().position(); }

  std::unique_ptr<engine::HeadlessRunner> runner;
  engine::SpriteShape* shape = nullptr;
  NodeAttach* pin = nullptr;
};

// Compares x and y only; z is not checked.
void expectAt(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
}

TEST_F(NodeAttachTest, TheFirstUpdateOnlyCountsThenThePinStandsOnItsScaledPointLifted) {
  attach(2);
  pin->yOffset = 0.5f;
  runner->step();
  // After a single update the pin is still where it was made, which is why the other tests take
  // two steps before looking at a position.
  expectAt(at(), {-5, -5, 0});
  runner->step();
  // The point (2, 2) is scaled by 2 across and moved by 10, giving x = 14, and the offset lifts y
  // from 2 to 2.5.
  expectAt(at(), {10 + 2 * 2, 2 + 0.5f, 0});
  EXPECT_EQ(post().rotation(), 30);  // linear point: the tilt is left alone

  // Along its own up, turned by its rotation of 30 degrees.
  pin->localOffset = true;
  runner->step();
  // A lift of 0.5 turned by 30 degrees is (-0.5 sin 30, 0.5 cos 30), about (-0.25, 0.433).
  expectAt(at(), {14 - 0.25f, 2 + 0.5f * 0.8660254f, 0});
}

TEST_F(NodeAttachTest, AnIndexPastTheLastPointIsClampedAndWrittenBack) {
  attach(9);
  runner->step(2);
  EXPECT_EQ(pin->index, 3);
  // Point 3 lies at (3, 3), so x = 10 + 2 * 3 = 16.
  expectAt(at(), {16, 3, 0});
  attach(-2);
  runner->step(2);
  EXPECT_EQ(pin->index, 0);
}

TEST_F(NodeAttachTest, TheIndexFollowsPointsInsertedOrRemovedBeforeItsOwn) {
  struct Edit {
    const char* name;
    void (*apply)(engine::Spline&);
    int index;
  };
  // The pin starts on index 2 of four points. Two points put in front make it 4, one removed
  // before it makes it 1, and one added at the end leaves it at 2.
  const Edit edits[] = {
      {"a point inserted before",
       [](engine::Spline& s) {
         s.insertPoint(1, {{0.5f, -1}, {}, {}, 0});
       },
       3},
      {"two inserted at the front",
       [](engine::Spline& s) {
         s.insertPoint(0, {{-2, 0}, {}, {}, 0});
         s.insertPoint(0, {{-3, 0}, {}, {}, 0});
       },
       4},
      {"a point appended after",
       [](engine::Spline& s) {
         s.addPoint({{5, 0}, {}, {}, 0});
       },
       2},
      {"the one before removed", [](engine::Spline& s) { s.removePoint(1); }, 1},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    // The edits change the shared shape, so each case starts again from the same four points.
    shape->spline = engine::Spline();
    for (int i = 0; i < 4; ++i)
      shape->spline.addPoint({{static_cast<float>(i), static_cast<float>(i)}, {}, {}, 0});
    engine::SceneObject& other = world().createObject("Post");
    auto& second = other.addComponent<NodeAttach>();
    second.spriteShapeController = shape;
    second.index = 2;
    second.runtimeUpdate = true;
    // The pin must have counted the four points and taken its place before the edit; otherwise
    // there is no earlier count to compare with.
    runner->step(2);
    edit.apply(shape->spline);
    runner->step();
    EXPECT_EQ(second.index, edit.index);
    expectAt(other.position(), {14, 2, 0});  // still on the point at (2, 2)
    other.destroy();
  }
}

TEST_F(NodeAttachTest, ACurvedPointTiltsThePinToTheSlope) {
  struct Row {
    const char* name;
    int mode;
    Vec2 left, right;
    float rotation;
  };
  // The angle follows the tangents in the shape's own space: (1, 1) gives 45 degrees even though
  // the shape is stretched 2 across. The linear row keeps 30 despite its tangents, and a curved
  // point without tangents gives 0.
  const Row rows[] = {
      {"linear", 0, {-1, -1}, {1, 1}, 30},   {"flat", 1, {-1, 0}, {1, 0}, 0},
      {"uphill", 1, {-1, -1}, {1, 1}, 45},   {"downhill", 1, {-0.5f, 0.5f}, {0.5f, -0.5f}, -45},
      {"no tangents", 1, {0, 0}, {0, 0}, 0},
  };
  attach(1);
  pin->useNormals = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Set back before each row, so a tilt left over from the previous one cannot pass as the
    // result.
    post().setRotation(30);
    shape->spline.setPoint(1, {{1, 1}, row.left, row.right, row.mode});
    runner->step(2);
    EXPECT_NEAR(post().rotation(), row.rotation, 1e-3f);
  }
}

TEST_F(NodeAttachTest, InPlayWithoutRuntimeUpdateThePinStaysWhileEditingItFollows) {
  attach(1, false);
  runner->step(3);
  expectAt(at(), {-5, -5, 0});
  // While editing, the pin follows even though runtimeUpdate is off.
  world().setEditing(true);
  runner->step(2);
  expectAt(at(), {12, 1, 0});
  shape->spline.setPosition(1, {1, 4});
  runner->step();
  expectAt(at(), {12, 4, 0});
  world().setEditing(false);
  // The point drops to height 0, but in play the pin keeps the height of 4 it had when editing
  // ended.
  shape->spline.setPosition(1, {1, 0});
  runner->step(3);
  expectAt(at(), {12, 4, 0});
}

TEST_F(NodeAttachTest, AngleAndRotateTurnCounterClockwise) {
  // The angle is signed and runs from the first vector to the second: a quarter turn to the left
  // is 90, to the right -90.
  EXPECT_NEAR(NodeAttach::Angle({1, 0, 0}, {0, 1, 0}), 90, 1e-4f);
  EXPECT_NEAR(NodeAttach::Angle({1, 0, 0}, {0, -1, 0}), -90, 1e-4f);
  // Turning (0, 1) by 90 degrees gives (-sin 90, cos 90) = (-1, 0).
  const Vec2 turned = NodeAttach::Rotate({0, 1}, 90);
  EXPECT_NEAR(turned.x, -1, 1e-5f);
  EXPECT_NEAR(turned.y, 0, 1e-5f);
}

}  // namespace
}  // namespace game

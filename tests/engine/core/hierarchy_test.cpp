/*
 * Checks how scene objects behave as a tree: placement derived from parents, reparenting, sibling
 * order, lookup by name, path, tag or component, and activity passed down from above. A test
 * builds a small tree in a headless world, changes one link, transform or flag, and reads the
 * result back through the public calls. Most checks need no frame step, because these changes take
 * effect at once. The world belongs to the runner, so the object references are good only while
 * the fixture lives.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/recorder.h"

using engine::SceneObject;
using engine::Vec3;
using test::Recorder;

namespace {

class Hierarchy : public ::testing::Test {
 protected:
  // The runner must be declared before the world reference, because members are initialised in
  // declaration order and the reference is taken from it.
  engine::HeadlessRunner runner{test::quietOptions()};
  engine::World& world = runner.world();
};

// Compares with a tolerance, since rotation goes through floating-point arithmetic that seldom
// lands on exact values.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(Hierarchy, WorldPlacementFollowsParentsPositionRotationAndScale) {
  SceneObject& parent = world.createObject("Parent");
  parent.setLocalPosition({10, 5, 0});
  parent.setLocalRotation(90);
  parent.setLocalScale({2, 2, 1});
  SceneObject& child = world.createObject("Child", &parent);
  child.setLocalPosition({1, 0, 0});
  expectNear(child.position(), {10, 7, 0});  // (1,0) scaled by 2 and turned a quarter left
  EXPECT_FLOAT_EQ(child.rotation(), 90);
  expectNear(child.lossyScale(), {2, 2, 1});

  // Setting the world position must solve for the local one: the offset from the parent is (2, 0,
  // 3), turning back by 90 degrees gives (0, -2, 3), and dividing by the scale (2, 2, 1) gives (0,
  // -1, 3).
  child.setPosition({12, 5, 3});
  expectNear(child.localPosition(), {0, -1, 3});
  expectNear(child.position(), {12, 5, 3});
  expectNear(parent.inverseTransformPoint(parent.transformPoint({3, 4, 0})), {3, 4, 0});
}

TEST_F(Hierarchy, ReparentingKeepsEitherTheWorldOrTheLocalPlacement) {
  SceneObject& a = world.createObject("A");
  a.setLocalPosition({5, 0, 0});
  SceneObject& b = world.createObject("B");
  b.setLocalPosition({-3, 2, 0});
  b.setLocalScale({0.5f, 0.5f, 1});
  SceneObject& item = world.createObject("Item", &a);
  item.setLocalPosition({1, 1, 0});

  // With true the world placement stays and the local one is recomputed. The item stands at (5, 0)
  // + (1, 1) = (6, 1), and its local scale becomes 1 / 0.5 = 2 to cancel the new parent's scale.
  item.setParent(&b, true);
  expectNear(item.position(), {6, 1, 0});
  expectNear(item.localScale(), {2, 2, 1});
  EXPECT_EQ(item.parent(), &b);

  // With false the local values stay and the world placement moves. The local position left by the
  // previous step is ((6, 1) - (-3, 2)) / 0.5 = (18, -2), so under A the item lands at (23, -2).
  item.setParent(&a, false);
  expectNear(item.localPosition(), {18, -2, 0});
  expectNear(item.position(), {23, -2, 0});

  // Without the second argument the world placement is kept, and a null parent makes the item a
  // root.
  item.setParent(nullptr);
  EXPECT_EQ(item.parent(), nullptr);
  expectNear(item.position(), {23, -2, 0});
  EXPECT_THROW(a.setParent(&a), std::logic_error);
}

TEST_F(Hierarchy, ChildOrderSiblingIndexAndLastChild) {
  SceneObject& p = world.createObject("List");
  SceneObject& x = world.createObject("X", &p);
  SceneObject& y = world.createObject("Y", &p);
  SceneObject& z = world.createObject("Z", &p);
  EXPECT_EQ(p.lastChild(), &z);
  // The order goes from X, Y, Z to Y, Z, X, then to Z, Y, X, and finally to Y, X, Z.
  x.setAsLastSibling();
  EXPECT_EQ(p.lastChild(), &x);
  EXPECT_EQ(y.siblingIndex(), 0);
  z.setSiblingIndex(0);
  EXPECT_EQ(&p.child(0), &z);
  EXPECT_EQ(&p.child(1), &y);
  // An index past the end is clamped to the last place, here 2 of three children, and the child
  // count does not change.
  z.setSiblingIndex(99);
  EXPECT_EQ(z.siblingIndex(), 2);
  EXPECT_EQ(p.childCount(), 3u);
}

TEST_F(Hierarchy, FindingObjects) {
  SceneObject& canvas = world.createObject("Canvas");
  SceneObject& panel = world.createObject("Panel", &canvas);
  SceneObject& button = world.createObject("Button", &panel);
  button.setTag("Control");
  panel.setActive(false);

  // Children by name and by path: active or not.
  EXPECT_EQ(canvas.findChild("Panel"), &panel);
  EXPECT_EQ(canvas.find("Panel/Button"), &button);
  EXPECT_EQ(canvas.find("Panel/Nothing"), nullptr);
  EXPECT_EQ(button.path(), "Canvas/Panel/Button");

  // The world's finds see active objects only.
  EXPECT_EQ(world.find("Button"), nullptr);
  EXPECT_EQ(world.find("Canvas/Panel/Button"), nullptr);
  EXPECT_EQ(world.findWithTag("Control"), nullptr);
  panel.setActive(true);
  EXPECT_EQ(world.find("Button"), &button);
  EXPECT_EQ(world.find("Canvas/Panel/Button"), &button);
  EXPECT_EQ(world.findWithTag("Control"), &button);
}

TEST_F(Hierarchy, ComponentsInChildrenAreFoundDepthFirstOwnObjectFirst) {
  SceneObject& root = world.createObject("Root");
  SceneObject& a = world.createObject("A", &root);
  SceneObject& a1 = world.createObject("A1", &a);
  SceneObject& b = world.createObject("B", &root);
  // Components are added in an order unlike the expected one, so the result can only come from
  // walking the tree.
  for (SceneObject* o : {&b, &a1, &a, &root})
    o->addComponent<Recorder>().label = o->name();

  std::vector<std::string> order;
  for (Recorder* r : root.getComponentsInChildren<Recorder>())
    order.push_back(r->label);
  EXPECT_THAT(order, ::testing::ElementsAre("Root", "A", "A1", "B"));
  EXPECT_EQ(a.getComponentInChildren<Recorder>()->label, "A");

  // An inactive object hides its whole branch from the search, so A1 drops out along with A.
  // Passing true brings both back.
  a.setActive(false);
  order.clear();
  for (Recorder* r : root.getComponentsInChildren<Recorder>())
    order.push_back(r->label);
  EXPECT_THAT(order, ::testing::ElementsAre("Root", "B"));
  EXPECT_EQ(root.getComponentsInChildren<Recorder>(true).size(), 4u);
  // The upward search starts at the object itself, and it finds A1's own recorder although A is
  // inactive.
  EXPECT_EQ(a1.getComponentInParent<Recorder>()->label, "A1");
}

TEST_F(Hierarchy, MovingUnderAnInactiveParentDeactivates) {
  SceneObject& shelf = world.createObject("Shelf");
  shelf.setActive(false);
  SceneObject& box = world.createObject("Box");
  test::Journal journal;
  auto& r = box.addComponent<Recorder>();
  // The journal is attached after the component was created and enabled, so the disable caused by
  // the move is its first line.
  r.journal = &journal;
  r.recordFrames = false;
  box.setParent(&shelf);
  EXPECT_FALSE(box.activeInHierarchy());
  EXPECT_THAT(journal.lines, ::testing::ElementsAre("r.disable"));
  r.journal = nullptr;  // the journal goes before the world
}

}  // namespace

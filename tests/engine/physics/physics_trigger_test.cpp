/*
 * Moves a ball through a trigger zone and checks which contact callbacks each side receives, and
 * in what order. Scene sets up the zone and the ball and gives each a TriggerLog, which writes
 * every callback into one shared journal, so the lines show the order across both objects. A test
 * can also hang a function on a log to change the scene in the middle of a callback, and then
 * compares the journal with the expected lines.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics/physics_world.h"

namespace {

using engine::Component;
using engine::Rigidbody2D;
using engine::SceneObject;

// Writes "<label>.<contact> <other object>" for each trigger contact, with the frame's fixed-step flag.
class TriggerLog : public Component {
 public:
  // The journal is kept by pointer and has to outlive the component.
  TriggerLog(std::string l, test::Journal& j) : label(std::move(l)), journal(&j) {}
  std::string label;
  test::Journal* journal;
  // Optional; runs inside the physics callback, so what it does happens while contacts are still
  // being delivered.
  std::function<void(const std::string& contact, Component& other)> then;

 protected:
  void onTriggerEnter(Component& other) override { note("enter", other); }
  void onTriggerStay(Component& other) override { note("stay", other); }
  void onTriggerExit(Component& other) override { note("exit", other); }

 private:
  // The line is written before the hook runs, so anything the hook causes is logged after the
  // contact that caused it.
  void note(const std::string& contact, Component& other) {
    journal->add(label + "." + contact + " " + other.object().name());
    if (then) then(contact, other);
  }
};

struct Scene {
  test::Journal journal;  // before the runner: the world's teardown still reports exits
  test::PhysicsRunner runner;
  SceneObject* zone;
  SceneObject* ball;
  TriggerLog* zoneLog;
  TriggerLog* ballLog;

  Scene() {
    engine::BoxCollider2D& z = runner.box("Zone", {0, 0, 0}, {2, 2});
    // The zone is a trigger without a body of its own; the ball's body supplies the motion.
    z.isTrigger = true;
    zone = &z.object();
    zoneLog = &zone->addComponent<TriggerLog>("zone", journal);
    engine::CircleCollider2D& b = runner.circle("Ball", {-3, 0, 0}, 0.25f);
    ball = &b.object();
    auto& body = ball->addComponent<Rigidbody2D>();
    body.gravityScale = 0;
    body.setVelocity({6, 0});  // 0.12 units a fixed step: enters the zone after about 0.4 s
    ballLog = &ball->addComponent<TriggerLog>("ball", journal);
  }
};

TEST(PhysicsTriggerTest, EnterStayAndExitReachBothObjectsAfterTheStep) {
  Scene s;
  // Stops at the first frame that logged something, so the journal holds the enter calls and no
  // stays yet.
  s.runner.runUntil([&] { return !s.journal.lines.empty(); });
  EXPECT_EQ(s.journal.lines, (std::vector<std::string>{"zone.enter Ball", "ball.enter Zone"}));
  // Delivered after the step that moved the ball in, so the ball is already inside.
  EXPECT_GT(s.ball->position().x, -1.25f - 0.13f);
  s.journal.clear();
  s.runner.step(3);
  ASSERT_FALSE(s.journal.lines.empty());
  for (const auto& line : s.journal.lines)
    EXPECT_TRUE(line == "zone.stay Ball" || line == "ball.stay Zone") << line;
  // A second at 6 units/s carries the ball well past the 2.5 units over which it overlaps the
  // zone.
  s.runner.runFor(1);
  const auto exits = s.journal.starting("zone.exit");
  EXPECT_EQ(exits, (std::vector<std::string>{"zone.exit Ball"}));
  EXPECT_EQ(s.journal.starting("ball.exit"), (std::vector<std::string>{"ball.exit Zone"}));
  // Nothing may follow the last exit, not even a late stay.
  EXPECT_EQ(s.journal.lines.back(), "ball.exit Zone");
  EXPECT_GT(s.ball->position().x, 1.25f);
}

// Both sides must get an exit for each enter they received, even when the object, collider or body
// vanishes in the zone's enter callback. The zone hears first, so its hook runs before the ball's
// enter call. Destroying leaves that call in place, while deactivating the ball suppresses it.
TEST(PhysicsTriggerTest, SwitchingOffOrDestroyingInACallbackEndsTheContactSafely) {
  struct Row {
    const char* label;
    std::function<void(Scene&, Component& other)> onEnter;  // run in the zone's onTriggerEnter
    std::vector<std::string> after;                         // enters and exits after the zone's enter
  };
  const Row rows[] = {
      {"destroy the ball",
       [](Scene&, Component& other) { other.object().destroy(); },
       {"ball.enter Zone", "zone.exit Ball", "ball.exit Zone"}},
      {"destroy the zone",
       [](Scene& s, Component&) { s.zone->destroy(); },
       {"ball.enter Zone", "zone.exit Ball", "ball.exit Zone"}},
      // The ball is switched off before its own enter call, so it hears nothing.
      {"deactivate the ball",
       [](Scene&, Component& other) { other.object().setActive(false); },
       {"zone.exit Ball"}},
      {"disable the zone's collider",
       [](Scene& s, Component&) { s.zone->getComponent<engine::BoxCollider2D>()->setEnabled(false); },
       {"ball.enter Zone", "zone.exit Ball", "ball.exit Zone"}},
      {"remove the ball's body",
       [](Scene& s, Component&) { s.ball->getComponent<Rigidbody2D>()->destroy(); },
       {"ball.enter Zone", "zone.exit Ball", "ball.exit Zone"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Scene s;
    bool once = false;
    s.zoneLog->then = [&](const std::string& contact, Component& other) {
      // The change is made once, on the first enter; exits, stays and later enters pass through
      // and are only logged.
      if (contact != "enter" || once) return;
      once = true;
      row.onEnter(s, other);
    };
    // The flag set by the hook also ends the wait, and the assertion fails if the ball never
    // reaches the zone.
    ASSERT_TRUE(s.runner.runUntil([&] { return once; }));
    // Leaves time for the exits to arrive and for any unwanted extra line to show up.
    s.runner.runFor(1);
    std::vector<std::string> expected{"zone.enter Ball"};
    expected.insert(expected.end(), row.after.begin(), row.after.end());
    // Stays may come between an enter and the end of the frame that destroys.
    std::vector<std::string> lines;
    for (const auto& l : s.journal.lines)
      if (l.find(".stay") == std::string::npos) lines.push_back(l);
    EXPECT_EQ(lines, expected);
  }
}

TEST(PhysicsTriggerTest, ContactsFollowLayersAndTheTriggerFlag) {
  struct Row {
    const char* label;
    bool zoneIsTrigger;
    bool separateLayers;
    // Enter calls expected from both sides together: 2 when the contact reports, otherwise 0.
    std::size_t lines;
  };
  for (const Row& row :
       {Row{"a trigger reports", true, false, 2}, Row{"a solid zone does not", false, false, 0},
        Row{"ignored layers do not", true, true, 0}}) {
    SCOPED_TRACE(row.label);
    Scene s;
    // Changed after the scene is built but before its first step, so no contact has yet been made
    // with the old flag.
    s.zone->getComponent<engine::BoxCollider2D>()->isTrigger = row.zoneIsTrigger;
    if (row.separateLayers) {
      s.zone->setLayer(9);
      s.runner.physics().setLayerCollision(9, 0, false);
    }
    // At 6 units/s the ball gets from -3 to about 0.6, inside the zone, if nothing stops it. That
    // is long enough for the enters.
    s.runner.runFor(0.6f);
    EXPECT_EQ(s.journal.starting("zone.enter").size() + s.journal.starting("ball.enter").size(), row.lines);
  }
}

}  // namespace

/*
 * Checks when operations scheduled by name with invoke run, and what stops them. The tests
 * schedule calls on components, step a headless runner by frames of 1/60 s and compare the lines
 * the components wrote to a shared journal. Calls run in order of due time, then of scheduling,
 * and follow the world's scaled clock.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/recorder.h"

using engine::SceneObject;
using test::Journal;
using test::Recorder;
using ::testing::ElementsAre;

namespace {

class DelayedCalls : public ::testing::Test {
 protected:
  // An operation is found by its registered name, so the types must be registered before a test
  // invokes one.
  void SetUp() override { test::registerTestTypes(world.registry()); }

  Recorder& recorder(const std::string& label) {
    return world.createObject(label).addComponent<Recorder>(label, &journal, false);
  }

  Journal journal;  // before the runner: the world's shutdown still writes to it
  engine::HeadlessRunner runner{test::quietOptions()};
  engine::World& world = runner.world();
};

TEST_F(DelayedCalls, DueCallsRunEarliestFirstThenInSchedulingOrder) {
  Recorder& a = recorder("a");
  Recorder& b = recorder("b");
  // Gets the start of both components over with, and the journal is then cleared, so that it holds
  // nothing but the delayed calls.
  runner.step();
  journal.clear();
  a.invoke("Pong", 0.05f);
  b.invoke("Ping", 0.02f);
  a.invoke("Ping", 0.02f);
  b.invoke("Pong", 0.02f);
  // Five frames last 0.083 s, enough for the longest delay of 0.05 s. Three calls share 0.02 s and
  // run in the order they were scheduled, across both components, not grouped by component.
  runner.step(5);
  EXPECT_THAT(journal.lines, ElementsAre("b.Ping", "a.Ping", "b.Pong", "a.Pong"));
}

TEST_F(DelayedCalls, CallsFallingDueInOneFrameRunByDueTime) {
  Recorder& a = recorder("a");
  a.invoke("Pong", 0.015f);  // both fall due by the end of the first frame (1/60 s)
  a.invoke("Ping", 0.005f);
  runner.step();
  EXPECT_THAT(journal.starting("a.P"), ElementsAre("a.Ping", "a.Pong"));
}

// Schedules a zero-delay call and writes a line after it, to show the call waits for the operation to end.
class Scheduling : public engine::Component {
 public:
  Journal* journal = nullptr;
  void Schedule() {
    invoke("Ran", 0);
    journal->add("scheduled");
  }
  void Ran() { journal->add("ran"); }
  static void describe(engine::TypeBuilder<Scheduling>& t);
};

}  // namespace

#include "engine/core/type_builder.h"

// Defined outside the class because its body needs the full TypeBuilder, which the header just
// above provides. The names given here are what invoke looks up.
void Scheduling::describe(engine::TypeBuilder<Scheduling>& t) {
  t.operation("Schedule", &Scheduling::Schedule).operation("Ran", &Scheduling::Ran);
}

namespace {

TEST_F(DelayedCalls, AZeroDelayRunsAfterTheSchedulingOperationReturned) {
  world.registry().add<Scheduling>("Scheduling");
  auto& s = world.createObject("S").addComponent<Scheduling>();
  s.journal = &journal;
  s.Schedule();
  EXPECT_THAT(journal.lines, ElementsAre("scheduled"));
  runner.step();
  EXPECT_THAT(journal.lines, ElementsAre("scheduled", "ran"));

  // Scheduled from inside a delayed call: it waits for the next frame's pass rather than running in this one.
  journal.clear();
  // Now the scheduler runs Schedule, and the call to Ran is due at once while the pass is still
  // going. Were it taken up in the same pass, an operation that schedules itself with no delay
  // would keep the frame from ending.
  s.invoke("Schedule", 0);
  runner.step();
  EXPECT_THAT(journal.lines, ElementsAre("scheduled"));
  runner.step();
  EXPECT_THAT(journal.lines, ElementsAre("scheduled", "ran"));
}

TEST_F(DelayedCalls, CallsSurviveDeactivationButNotDestructionOrCancelling) {
  Recorder& a = recorder("a");
  Recorder& b = recorder("b");
  Recorder& c = recorder("c");
  a.invoke("Ping", 0.1f);
  b.invoke("Ping", 0.1f);
  c.invoke("Ping", 0.1f);
  c.invoke("Pong", 0.1f);
  a.object().setActive(false);
  b.object().destroy();
  // Cancelling goes by component and name: c keeps its Pong, and the Ping of a is untouched.
  c.cancelInvoke("Ping");
  EXPECT_TRUE(c.isInvoking("Pong"));
  runner.runFor(0.2f);
  EXPECT_THAT(journal.starting("a.P"), ElementsAre("a.Ping"));
  EXPECT_TRUE(journal.starting("b.P").empty());
  EXPECT_THAT(journal.starting("c.P"), ElementsAre("c.Pong"));
}

TEST_F(DelayedCalls, AnUnknownOperationIsLoggedAndNothingIsScheduled) {
  Recorder& a = recorder("a");
  a.invoke("Explode", 0);
  // The error is expected straight from invoke, with no step in between, and no call is left
  // waiting.
  EXPECT_TRUE(runner.log().contains(engine::LogLevel::Error, "no operation \"Explode\""));
  EXPECT_EQ(world.scheduler().pendingCallCount(), 0u);
}

TEST_F(DelayedCalls, ScaledTimeStopsThemWhilePaused) {
  Recorder& a = recorder("a");
  world.clock().setTimeScale(0);
  a.invoke("Ping", 0.01f);
  // Half a second of frames passes, but scaled time stands still. The call is kept rather than
  // dropped, and one frame of 1/60 s at normal speed is then enough for its 0.01 s.
  runner.step(30);
  EXPECT_TRUE(journal.starting("a.Ping").empty());
  world.clock().setTimeScale(1);
  runner.step();
  EXPECT_THAT(journal.starting("a.Ping"), ElementsAre("a.Ping"));
}

}  // namespace

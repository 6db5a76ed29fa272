/*
 * Checks when coroutine routines run, wait, resume and end. A Waiter component notes each action
 * together with the frame number, so one list of lines shows both order and timing. Frames last
 * 1/60 s, and a wait ends in the first frame at which enough time has passed. The rest of the
 * tests cover how routines end: by stopping, by an exception, or through the deactivation or
 * destruction of their owner.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/scheduler.h"
#include "support/recorder.h"

using engine::Routine;
using engine::SceneObject;
using ::testing::ElementsAre;

namespace {

// Each routine writes a line when it acts, with the frame, so that tests see when and whether it ran.
class Waiter : public engine::Component {
 public:
  std::vector<std::string> lines;
  std::vector<std::string>* copy = nullptr;  // outlives the waiter, for tests that destroy it

  // A line reads like begin@1, meaning that the action took place while the frame count was 1. The
  // count is still 0 before the first step.
  void note(const std::string& what) {
    lines.push_back(what + "@" + std::to_string(world().clock().frameCount()));
    if (copy) copy->push_back(lines.back());
  }
  Routine AfterSeconds(float s) {
    note("begin");
    co_await engine::waitSeconds(s);
    note("end");
  }
  Routine AfterRealSeconds(float s) {
    co_await engine::waitRealSeconds(s);
    note("real");
  }
  // Notes before waiting, so the first line belongs to the frame in which the routine is started,
  // and the last wait passes without a line.
  Routine FrameByFrame(int n) {
    for (int i = 0; i < n; ++i) {
      note("frame");
      co_await engine::nextFrame();
    }
  }
  Routine AtEndOfFrames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await engine::endOfFrame();
      note("eof");
    }
  }
  Routine Child() {
    co_await engine::waitSeconds(0.09f);
    note("child");
  }
  Routine Parent() {
    co_await Child();
    note("parent");
  }
  // The wait comes first so that the exception is thrown when the scheduler resumes the routine,
  // not inside startRoutine.
  Routine Failing() {
    co_await engine::nextFrame();
    throw std::runtime_error("lost a wheel");
  }
};

class Routines : public ::testing::Test {
 protected:
  // Each of these members is made from the one before it, so their order must not change.
  engine::HeadlessRunner runner{test::quietOptions()};
  engine::World& world = runner.world();
  SceneObject& object = world.createObject("Owner");
  Waiter& waiter = object.addComponent<Waiter>();
};

TEST_F(Routines, RunAtOnceUpToTheFirstWaitThenAfterScaledSeconds) {
  runner.step();  // frame 1
  waiter.startRoutine(waiter.AfterSeconds(0.09f));
  EXPECT_THAT(waiter.lines, ElementsAre("begin@1"));
  runner.step(5);  // frames 2-6: 0.083 s later
  EXPECT_EQ(waiter.lines.size(), 1u);
  runner.step();  // frame 7: 0.1 s later
  EXPECT_THAT(waiter.lines, ElementsAre("begin@1", "end@7"));
}

TEST_F(Routines, ScaledWaitsFollowTheTimeScaleRealWaitsDoNot) {
  world.clock().setTimeScale(0);
  waiter.startRoutine(waiter.AfterSeconds(0.04f));
  waiter.startRoutine(waiter.AfterRealSeconds(0.04f));
  // With the time scale at 0 the scaled wait makes no progress, but real time does: two frames are
  // 0.033 s and three are 0.05 s, so the 0.04 s wait ends in frame 3. Frames are still counted
  // meanwhile.
  runner.step(10);
  EXPECT_THAT(waiter.lines, ElementsAre("begin@0", "real@3"));
  world.clock().setTimeScale(1);
  // The scaled wait begins to run down only now and needs three frames as well, which ends it in
  // frame 13.
  runner.step(3);
  EXPECT_THAT(waiter.lines, ElementsAre("begin@0", "real@3", "end@13"));
}

TEST_F(Routines, AZeroWaitStillWaitsForTheNextFrame) {
  runner.step();
  waiter.startRoutine(waiter.AfterSeconds(0));
  waiter.startRoutine(waiter.FrameByFrame(3));
  runner.step(3);
  // Within a frame the routines resume in the order in which they were started, so end@2 comes
  // before frame@2.
  EXPECT_THAT(waiter.lines, ElementsAre("begin@1", "frame@1", "end@2", "frame@2", "frame@3"));
}

TEST_F(Routines, EndOfFrameWaitsResumeAfterTheFrameIsDrawn) {
  runner.step();
  waiter.startRoutine(waiter.AtEndOfFrames(2));
  EXPECT_TRUE(waiter.lines.empty());
  runner.step();
  runner.step();
  // Started between frames 1 and 2, so the first end of frame it sees is frame 2's.
  EXPECT_THAT(waiter.lines, ElementsAre("eof@2", "eof@3"));
}

TEST_F(Routines, AwaitingAnotherRoutineResumesWhenItEnds) {
  waiter.startRoutine(waiter.Parent());
  auto h = waiter.startRoutine(waiter.AfterSeconds(1));
  // The child's 0.09 s are over in frame 6, at 0.1 s, and the parent goes on in that same frame.
  // The one-second routine beside them must still be waiting.
  runner.runFor(0.2f);
  EXPECT_THAT(waiter.lines, ElementsAre("begin@0", "child@6", "parent@6"));
  EXPECT_FALSE(h.done());
}

TEST_F(Routines, ADeactivatedOwnerEndsItsRoutinesWithoutActing) {
  auto h = waiter.startRoutine(waiter.AfterSeconds(0.05f));
  object.setActive(false);
  runner.step(2);
  object.setActive(true);  // coming back does not revive the routine
  // Twelve frames have passed by now, well beyond the 0.05 s wait, so a surviving routine would
  // have written its end line.
  runner.step(10);
  EXPECT_THAT(waiter.lines, ElementsAre("begin@0"));
  EXPECT_TRUE(h.done());
  EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

TEST_F(Routines, AParentsDeactivationEndsTheRoutinesBelowIt) {
  SceneObject& parent = world.createObject("Parent");
  object.setParent(&parent);
  waiter.startRoutine(waiter.FrameByFrame(10));
  runner.step();
  // No frame runs between switching off and on, so the routine has to end at the moment of
  // deactivation, not at the next step.
  parent.setActive(false);
  parent.setActive(true);
  runner.step(3);
  EXPECT_THAT(waiter.lines, ElementsAre("frame@0", "frame@1"));
}

TEST_F(Routines, ADestroyedOwnerEndsItsRoutinesWithoutActing) {
  std::vector<std::string> seen;
  waiter.copy = &seen;
  waiter.startRoutine(waiter.FrameByFrame(10));
  runner.step();
  object.destroy();
  runner.step(3);  // the routine acts in frame 2, which ends with the destruction, and never again
  // The waiter is gone by this point, so only the outside copy of its lines may be read.
  EXPECT_THAT(seen, ElementsAre("frame@0", "frame@1", "frame@2"));
  EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedAndLogged) {
  object.setActive(false);
  // The body does not run even up to its first wait, so there is no begin line, and the returned
  // handle already counts as done.
  auto h = waiter.startRoutine(waiter.AfterSeconds(0));
  EXPECT_TRUE(h.done());
  EXPECT_TRUE(waiter.lines.empty());
  EXPECT_TRUE(runner.log().contains(engine::LogLevel::Error, "inactive"));
}

TEST_F(Routines, StoppedAndFailingRoutines) {
  auto h = waiter.startRoutine(waiter.FrameByFrame(5));
  // Stopping takes effect at once. The one line left is from the start, before the stop.
  waiter.stopRoutine(h);
  EXPECT_TRUE(h.done());
  waiter.startRoutine(waiter.Failing());
  runner.step(3);
  EXPECT_THAT(waiter.lines, ElementsAre("frame@0"));
  EXPECT_TRUE(runner.log().contains(engine::LogLevel::Error, "lost a wheel"));
  EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

}  // namespace

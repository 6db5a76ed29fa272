/*
 * Pins down when the engine runs component callbacks and in what order, by having recorder
 * components write labelled lines to a shared journal that the tests compare. A test builds
 * objects, steps the headless runner frame by frame, and clears the journal where earlier lines
 * would get in the way. Creation and enabling happen at once on an active object, while starting
 * waits for a frame and destruction for a frame's end. The last tests cover callbacks that throw,
 * components added in mid-frame and the shutdown of the world.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/recorder.h"

using engine::HeadlessRunner;
using engine::SceneObject;
using test::Journal;
using test::Recorder;
using ::testing::ElementsAre;

namespace {

class Lifecycle : public ::testing::Test {
 public:
  Journal journal;  // before the runner: the world's shutdown still writes to it
  HeadlessRunner runner{test::quietOptions()};
  // Bound to the runner's world, so it has to be declared after the runner.
  engine::World& world = runner.world();

  // With frames false the journal gets no fixed, update or late lines, which keeps the expected
  // lists short.
  Recorder& record(SceneObject& o, const std::string& label, bool frames = false) {
    return o.addComponent<Recorder>(label, &journal, frames);
  }
};

// Throws from update, to show that one broken component does not stop the others.
class Faulty : public engine::Component {
 protected:
  void update() override { throw std::runtime_error("the wheel came off"); }
};

TEST_F(Lifecycle, CallbacksRunInOrderOverAComponentsLife) {
  SceneObject& o = world.createObject("Car");
  Recorder& r = record(o, "car");
  // Creation and enabling happen inside addComponent; starting waits for the frame.
  EXPECT_THAT(journal.lines, ElementsAre("car.create", "car.enable"));
  r.recordFrames = true;
  runner.step();
  // Starting waits for the frame; the fixed step (0.02 s) does not fall into the first 1/60 s frame.
  EXPECT_THAT(journal.lines, ElementsAre("car.create", "car.enable", "car.start", "car.update", "car.late"));
  journal.clear();
  // Two frames make 2/60 = 0.033 s, enough for one fixed step of 0.02 s. The 0.013 s left over
  // plus the next 0.017 s gives one more in the third frame.
  runner.step();
  EXPECT_THAT(journal.lines, ElementsAre("car.fixed", "car.update", "car.late"));
  journal.clear();
  o.destroy();
  EXPECT_TRUE(journal.lines.empty()) << "destruction waits for the end of the frame";
  runner.step();
  EXPECT_THAT(journal.lines,
              ElementsAre("car.fixed", "car.update", "car.late", "car.disable", "car.destroy"));
}

TEST_F(Lifecycle, ObjectsMadeInactiveWakeOnFirstActivation) {
  SceneObject& parent = world.createObject("Panel");
  // Switched off before the child exists, so adding the recorder does not even create it.
  parent.setActive(false);
  SceneObject& child = world.createObject("Button", &parent);
  record(child, "button");
  runner.step();
  EXPECT_TRUE(journal.lines.empty()) << "nothing runs on an object that is inactive in the hierarchy";
  EXPECT_FALSE(child.activeInHierarchy());

  parent.setActive(true);
  EXPECT_THAT(journal.lines, ElementsAre("button.create", "button.enable"));
  runner.step();
  // Switching off and on after the start gives only disable and enable: create and start are not
  // repeated.
  parent.setActive(false);
  parent.setActive(true);
  EXPECT_THAT(journal.lines, ElementsAre("button.create", "button.enable", "button.start", "button.disable",
                                         "button.enable"));
}

TEST_F(Lifecycle, DeactivationCascadesParentsFirstAndSparesInactiveChildren) {
  SceneObject& root = world.createObject("Root");
  SceneObject& a = world.createObject("A", &root);
  SceneObject& b = world.createObject("B", &a);
  SceneObject& hidden = world.createObject("Hidden", &root);
  record(root, "root");
  record(a, "a");
  record(b, "b");
  record(hidden, "hidden");
  // Done before the clear, so hidden's own disable line is dropped. Its own flag stays off, which
  // is why waking the root later does not wake it.
  hidden.setActive(false);
  journal.clear();

  root.setActive(false);
  EXPECT_THAT(journal.lines, ElementsAre("root.disable", "a.disable", "b.disable"));
  EXPECT_FALSE(b.activeInHierarchy());
  EXPECT_TRUE(b.activeSelf());
  journal.clear();
  root.setActive(true);
  EXPECT_THAT(journal.lines, ElementsAre("root.enable", "a.enable", "b.enable"));
  EXPECT_FALSE(hidden.activeInHierarchy());
}

TEST_F(Lifecycle, DisablingAComponentStopsItsFrameCallbacksOnly) {
  SceneObject& o = world.createObject("Lamp");
  Recorder& r = record(o, "lamp", true);
  runner.step();
  journal.clear();
  r.setEnabled(false);
  runner.step(2);
  EXPECT_THAT(journal.lines, ElementsAre("lamp.disable"));
  r.setEnabled(true);
  EXPECT_THAT(journal.lines, ElementsAre("lamp.disable", "lamp.enable"));
}

TEST_F(Lifecycle, AComponentDisabledFromTheStartIsCreatedButNeitherEnabledNorStarted) {
  SceneObject& o = world.createObject("Sign");
  o.setActive(false);
  Recorder& r = record(o, "sign", true);
  // Both the object and the component are off here. Activating the object runs create alone, and
  // enable waits for the component's own switch.
  r.setEnabled(false);
  o.setActive(true);
  runner.step();
  EXPECT_THAT(journal.lines, ElementsAre("sign.create"));
  r.setEnabled(true);
  // The sign's first active frame is the world's second, so a fixed step is already due; start
  // still comes before it.
  runner.step();
  EXPECT_THAT(journal.lines, ElementsAre("sign.create", "sign.enable", "sign.start", "sign.fixed",
                                         "sign.update", "sign.late"));
}

// Switched off before its first frame, a component waits; switched on and off again and again, it starts
// once, in the first frame it is on for.
TEST_F(Lifecycle, AComponentSwitchedOnAndOffBeforeItsFirstFrameStartsOnce) {
  SceneObject& o = world.createObject("Gate");
  Recorder& r = record(o, "gate");
  r.setEnabled(false);
  runner.step();
  EXPECT_TRUE(journal.starting("gate.start").empty());
  // None of these switches is followed by a frame until the step below, so they must not queue
  // several starts.
  r.setEnabled(true);
  r.setEnabled(false);
  r.setEnabled(true);
  o.setActive(false);
  o.setActive(true);
  runner.step(3);
  EXPECT_EQ(journal.starting("gate.start").size(), 1u);
  o.setActive(false);
  o.setActive(true);
  runner.step();
  EXPECT_EQ(journal.starting("gate.start").size(), 1u);
}

TEST_F(Lifecycle, HandlesReadEmptyOnceTheTargetIsDestroyed) {
  SceneObject& o = world.createObject("Cloud");
  SceneObject& child = world.createObject("Rain", &o);
  Recorder& r = record(child, "rain");
  engine::Handle<SceneObject> objectHandle = &o;
  engine::Handle<SceneObject> childHandle = &child;
  engine::Handle<Recorder> componentHandle = &r;
  o.destroy();
  EXPECT_TRUE(objectHandle) << "still there until the end of the frame";
  runner.step();
  EXPECT_FALSE(objectHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(componentHandle);
  EXPECT_EQ(world.find("Cloud"), nullptr);
  // Using an emptied handle throws instead of reaching the destroyed component.
  EXPECT_THROW(componentHandle->label, engine::MissingReference);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObject) {
  SceneObject& o = world.createObject("Car");
  Recorder& r = record(o, "car");
  engine::Handle<Recorder> h = &r;
  r.destroy();
  runner.step();
  EXPECT_FALSE(h);
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
  // The prefix "car.d" picks out disable and destroy, leaving out create and enable.
  EXPECT_THAT(journal.starting("car.d"), ElementsAre("car.disable", "car.destroy"));
}

TEST_F(Lifecycle, AnExceptionEndsOnlyTheCallbackThatThrewAndIsLogged) {
  SceneObject& o = world.createObject("Truck");
  o.addComponent<Faulty>();
  record(o, "truck", true);
  runner.step(2);
  // One update line per frame, although the other component on the same object throws in both.
  EXPECT_EQ(journal.starting("truck.update").size(), 2u);
  EXPECT_TRUE(runner.log().contains(engine::LogLevel::Error, "Truck"));
  EXPECT_TRUE(runner.log().contains(engine::LogLevel::Error, "the wheel came off"));
}

TEST_F(Lifecycle, ComponentsAddedDuringAFrameStartInTheNextOne) {
  class Spawner : public engine::Component {
   public:
    Lifecycle* test = nullptr;
    // Without this flag each frame would add another recorder.
    bool done = false;

   protected:
    void update() override {
      if (done) return;
      done = true;
      test->record(object(), "late-comer", true);
    }
  };
  SceneObject& o = world.createObject("Spawner");
  // Set after addComponent, which is early enough because update first runs in the step below.
  o.addComponent<Spawner>().test = this;
  runner.step();
  EXPECT_THAT(journal.lines, ElementsAre("late-comer.create", "late-comer.enable"));
  journal.clear();
  runner.step();
  EXPECT_THAT(journal.starting("late-comer"),
              ElementsAre("late-comer.start", "late-comer.fixed", "late-comer.update", "late-comer.late"));
}

TEST_F(Lifecycle, ShuttingTheWorldDownRunsTheLastCallbacks) {
  Journal outer;
  {
    // The inner scope destroys this runner before the check, while the journal outside it lives
    // on. No frame is stepped, so there is no start line, yet disable and destroy still come.
    HeadlessRunner other(test::quietOptions());
    other.world().createObject("Radio").addComponent<Recorder>("r", &outer, false);
  }
  EXPECT_THAT(outer.lines, ElementsAre("r.create", "r.enable", "r.disable", "r.destroy"));
}

}  // namespace

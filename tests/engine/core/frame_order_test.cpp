/*
 * Checks the order of the stages within a frame, and what a scene load keeps. A probe component
 * and a recording system write to one journal. In frame 1 the probe sets up a delayed call, a
 * routine and a tween, and in frame 2 it destroys itself and asks for another scene. The journal
 * of frame 2 therefore shows each stage once, in the order it ran.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "engine/core/frame_system.h"
#include "engine/core/type_builder.h"
#include "support/recorder.h"

using engine::Routine;
using test::Journal;
using ::testing::ElementsAre;

namespace {

// Sets up every kind of deferred work in frame 1 so that all of it comes due in frame 2.
class Probe : public engine::Component {
 public:
  Journal* journal = nullptr;
  void Ping() { journal->add("delayed call"); }
  static void describe(engine::TypeBuilder<Probe>& t) { t.operation("Ping", &Probe::Ping); }

 protected:
  void onStart() override {
    // The press is made before the first step, so this line shows that input is already up to date
    // when components start.
    journal->add(world().input().mouseButtonDown(0) ? "start, seeing the press" : "start");
  }
  void fixedUpdate() override { note("fixedUpdate"); }
  void update() override {
    note("update");
    if (frame() == 1) {
      // The delay is shorter than a frame of 1/60 s, so the call falls due in frame 2. The routine
      // started next runs up to its first co_await now and goes on in frame 2 as well.
      invoke("Ping", 0.01f);
      startRoutine(Steps());
    }
    if (frame() == 2) {
      // Neither request acts at once: lateUpdate, draw and the routine's last part still run in
      // this frame, and the destruction and then the load follow at its end.
      object().destroy();
      world().loadScene("Empty");
    }
  }
  void lateUpdate() override {
    note("lateUpdate");
    // The tweens join the frame after the recording system: their turn, not their place among the systems,
    // must put them before its animate.
    if (frame() == 1)
      engine::Tweens::of(world()).moveTo(object(), {1, 1, 0}, 0).onComplete([this] {
        journal->add("tween done");
      });
  }
  void onDestroy() override { journal->add("destroy"); }

 private:
  std::uint64_t frame() const { return world().clock().frameCount(); }
  void note(const std::string& what) {
    // Frame 1 passes through the same stages, and without this test its lines would mix with those
    // of the start.
    if (frame() == 2) journal->add(what);
  }
  Routine Steps() {
    co_await engine::nextFrame();
    journal->add("routine");
    co_await engine::endOfFrame();
    journal->add("end of frame");
  }
};

class RecordingSystem : public engine::FrameSystem {
 public:
  Journal* journal = nullptr;
  void fixedStep(engine::World& w, float) override { note(w, "physics step"); }
  void animate(engine::World& w) override { note(w, "animate"); }
  void draw(engine::World& w) override { note(w, "draw"); }

 private:
  void note(engine::World& w, const char* what) {
    if (w.clock().frameCount() == 2) journal->add(what);
  }
};

TEST(FrameOrder, EveryStageRunsInTheDocumentedOrder) {
  // The journal and the system are declared before the runner, so they outlive the world, which
  // holds a pointer or reference to both until it shuts down.
  Journal journal;
  RecordingSystem system;
  engine::HeadlessRunner runner(test::quietOptions());
  engine::World& world = runner.world();
  world.registry().add<Probe>("Probe");
  system.journal = &journal;
  world.addSystem(system);
  world.onSceneLoaded = [&](const std::string& name) { journal.add("scene " + name + " loaded"); };

  world.createObject("Probe").addComponent<Probe>().journal = &journal;
  runner.mouseDown({10, 10});
  runner.step();
  EXPECT_THAT(journal.lines, ElementsAre("start, seeing the press"));
  journal.clear();

  // Frame 1 ends at 0.0167 s, before the first fixed step, and a second one is not due until 0.04
  // s, so exactly one falls in this frame.
  runner.step();  // 2/60 s: the first fixed step of 0.02 s falls here
  EXPECT_THAT(journal.lines,
              ElementsAre("fixedUpdate", "physics step", "update", "delayed call", "routine", "tween done",
                          "animate", "lateUpdate", "draw", "end of frame", "destroy", "scene Empty loaded"));
  EXPECT_EQ(world.sceneName(), "Empty");
}

TEST(FrameOrder, SceneLoadsKeepOnlyObjectsMarkedToSurvive) {
  engine::HeadlessRunner runner(test::quietOptions());
  engine::World& world = runner.world();
  engine::SceneObject& kept = world.createObject("AudioManager");
  engine::SceneObject& child = world.createObject("Source", &kept);
  child.keepAcrossScenes();  // marks its root
  world.createObject("Level");
  // A handle turns false once its object is gone, so the check after the load does not have to
  // touch an object that may have been destroyed.
  engine::Handle<engine::SceneObject> keptHandle = &kept;

  world.loadScene("Empty");
  EXPECT_NE(world.find("Level"), nullptr) << "the load waits for the end of the frame";
  runner.step();
  EXPECT_EQ(world.find("Level"), nullptr);
  EXPECT_TRUE(keptHandle);
  // Comparing addresses shows that the child is the same object as before, not a copy made for the
  // new scene.
  EXPECT_EQ(world.find("AudioManager/Source"), &child);

  // The request itself is accepted, and the failure appears when the load is tried at the end of
  // the frame. The current scene's name must stay, with the error logged.
  world.loadScene("NoSuchScene");
  runner.step();
  EXPECT_EQ(world.sceneName(), "Empty") << "a scene that cannot be read leaves the current one";
  EXPECT_TRUE(runner.log().contains(engine::LogLevel::Error, "NoSuchScene"));
}

}  // namespace

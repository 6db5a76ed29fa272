/*
 * Checks the toast widget's fade sequence and the manager that finds the widget.
 * ToastManager::Show looks up the toast under the canvas, remembers both for the world, and passes
 * the text on; the toast then fades in, holds and fades out as a routine driven by world frames.
 * Fixed frame lengths let the tests compare transparency frame by frame. The cache tests rename or
 * replace the canvas to see when the remembered widget is kept and when it is looked up again.
 */
#include "game/menus/toast.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "data/temp_resources.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/menus/toast_manager.h"

using game::Toast;
using game::ToastManager;

namespace {

// Frames of 1/16 s and fades of 1/4 s add up exactly in floats: each fade is 4 frames.
constexpr float kFrame = 1.0f / 16.0f;
constexpr int kFadeFrames = 4;

std::unique_ptr<engine::HeadlessRunner> makeRunner(const std::filesystem::path& resources = "resources") {
  engine::WorldOptions o;
  o.logToStderr = false;
  o.resourcesRoot = resources;
  auto runner = std::make_unique<engine::HeadlessRunner>(o);
  // Registers the type only if the world does not know it yet. The scene files in the cache test
  // refer to it by this name.
  if (!runner->world().registry().find("Toast")) runner->world().registry().add<Toast>("Toast");
  return runner;
}

// A screen with a canvas, a panel and the hidden toast widget, one frame in.
struct ToastScreen {
  // The panel is created after the toast, so the toast does not start as the last child and its
  // move to the front can be seen. The references are wired by hand, as a scene file would
  // otherwise do.
  ToastScreen() {
    engine::SceneObject& canvas = world().createObject("Canvas");
    engine::SceneObject& widget = world().createObject("Toast", &canvas);
    world().createObject("Panel", &canvas);
    group = &widget.addComponent<engine::CanvasGroup>();
    label = &widget.addComponent<engine::Text>();
    toast = &widget.addComponent<Toast>();
    toast->cg = group;
    toast->toastText = label;
    toast->fadeDuration = 0.25f;
    widget.setActive(false);
    step();
  }
  engine::World& world() { return runner->world(); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      world().step(kFrame);
  }
  // Looks at the active flag, not at transparency: a toast can be fully transparent for a frame
  // before it is hidden.
  bool visible() const { return toast->object().activeSelf(); }

  // Initialised before the constructor body, which already needs the world. The pointers below
  // refer to objects of that world and own nothing.
  std::unique_ptr<engine::HeadlessRunner> runner = makeRunner();
  engine::CanvasGroup* group = nullptr;
  engine::Text* label = nullptr;
  Toast* toast = nullptr;
};

TEST(ToastSequence, FadesInHoldsAndFadesOutInScaledFrames) {
  struct Row {
    float duration;
    int holdFrames;
  };
  // A hold of 0.5 s is 8 frames of 1/16 s; zero and negative durations both mean no hold.
  for (const Row row : {Row{0.5f, 8}, Row{0, 0}, Row{-1, 0}}) {
    SCOPED_TRACE(row.duration);
    ToastScreen s;
    const engine::Color red{1, 0, 0, 1};
    s.label->color = red;
    ToastManager::Show(s.world(), "Saved!", row.duration);
    EXPECT_EQ(s.label->text, "Saved!");
    EXPECT_EQ(s.toast->object().parent()->lastChild(), &s.toast->object()) << "drawn over the panel";
    const int end = 2 * kFadeFrames + row.holdFrames;
    // Frame 0 is the call itself: the first fade step runs at once.
    for (int frame = 0; frame <= end; ++frame) {
      SCOPED_TRACE(frame);
      // With 8 hold frames, alpha is 0.25 at frame 0, 1 from frame 3 to 11, 0.75 at frame 12 and 0
      // at frame 15. The widget is hidden one frame later, at 16, where the formula would fall
      // below 0 and is held there.
      float alpha = 1;
      if (frame < kFadeFrames)
        alpha = (frame + 1) / float(kFadeFrames);
      else if (frame >= kFadeFrames + row.holdFrames)
        alpha = std::max(0.0f, 1 - (frame - kFadeFrames - row.holdFrames + 1) / float(kFadeFrames));
      EXPECT_EQ(s.group->alpha, alpha);
      EXPECT_EQ(s.visible(), frame < end);
      // Changes the colour midway, so that finding red at the end proves it was restored and not
      // just left alone.
      if (frame == kFadeFrames) s.label->color = {0, 1, 0, 1};
      s.step();
    }
    EXPECT_EQ(s.label->color, red) << "the colour of the start comes back";
    EXPECT_EQ(s.group->alpha, 0) << "the next toast starts transparent";
    EXPECT_EQ(s.world().scheduler().routineCount(), 0u);
  }
}

TEST(ToastSequence, WaitsWhileTimeStands) {
  ToastScreen s;
  ToastManager::Show(s.world(), "Paused", 1);
  // Showing the toast already made the first fade step, so one more frame brings alpha to 0.5.
  s.step(1);
  EXPECT_EQ(s.group->alpha, 0.5f);
  s.world().clock().setTimeScale(0);
  // Thirty frames would be enough to finish the fade in, so an unchanged alpha shows that the
  // sequence follows scaled time.
  s.step(30);
  EXPECT_EQ(s.group->alpha, 0.5f);
  EXPECT_TRUE(s.visible());
  s.world().clock().setTimeScale(1);
  s.step(1);
  EXPECT_EQ(s.group->alpha, 0.75f);
}

TEST(ToastSequence, SecondShowReplacesTheTextAndIsCutShortByTheFirst) {
  ToastScreen s;
  ToastManager::Show(s.world(), "first", 0.5f);  // ends 16 frames from now
  s.step(6);
  ToastManager::Show(s.world(), "second", 0.5f);  // would end 16 frames after this
  EXPECT_EQ(s.label->text, "second");
  EXPECT_EQ(s.group->alpha, 0.25f) << "the second fade in starts from transparent";
  // Now 15 frames after the first call, one before its end. The next frame hides the widget,
  // although the second sequence would have run until frame 22.
  s.step(9);
  EXPECT_TRUE(s.visible());
  s.step(1);
  EXPECT_FALSE(s.visible()) << "the first sequence hid the widget";
  // Passes frame 22, to show that the second sequence does not bring the widget back.
  s.step(10);
  EXPECT_FALSE(s.visible());
  EXPECT_EQ(s.label->text, "second");
  EXPECT_EQ(s.world().scheduler().routineCount(), 0u) << "hiding ended the second sequence";
}

TEST(ToastSequence, FadeDurationIsKeptBetweenATenthAndOneSecond) {
  const std::pair<float, float> table[] = {{0.05f, 0.1f}, {0.1f, 0.1f}, {0.5f, 0.5f}, {1, 1}, {3, 1}};
  for (const auto& [set, used] : table) {
    ToastScreen s;
    s.toast->fadeDuration = set;
    // The limited value is written back to the field, so it can be read there as soon as the call
    // returns.
    s.toast->ShowToast("hi", 0);
    EXPECT_EQ(s.toast->fadeDuration, used) << set;
  }
}

TEST(ToastManagerCache, KeptWhileTheCanvasLivesAndRebuiltAfterASceneLoad) {
  game::TempResources resources;
  std::filesystem::create_directories(resources.root() / "Scenes");
  // A dot makes a reference point to the object that holds the component. As in ToastScreen, the
  // panel comes after the toast.
  const std::string layout = R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Toast", "active": false, "components": [
        {"component": "CanvasGroup", "alpha": 0}, {"component": "Text"},
        {"component": "Toast", "fadeDuration": 0.25, "cg": ".", "toastText": "."}]},
      {"name": "Panel"}]}]})";
  // Both scenes have the same layout, so a stale cache would show itself only by pointing to the
  // wrong objects.
  resources.write("Scenes/First.json", layout);
  resources.write("Scenes/Second.json", layout);
  const auto runner = makeRunner(resources.root());
  engine::World& world = runner->world();
  const auto toastText = [&](engine::SceneObject* canvas) {
    return canvas->findChild("Toast")->getComponent<engine::Text>()->text;
  };

  world.loadScene("First");
  world.step(kFrame);
  engine::SceneObject* first = world.find("Canvas");
  ASSERT_NE(first, nullptr);
  ToastManager::Show(world, "one", 1);
  EXPECT_EQ(toastText(first), "one");
  EXPECT_EQ(first->lastChild()->name(), "Toast");
  EXPECT_EQ(ToastManager::cache(world).curToast->object().parent(), first);

  first->setName("Renamed");  // no longer found by name, but still alive: the cache holds
  ToastManager::Show(world, "two", 1);
  EXPECT_EQ(toastText(first), "two");

  world.loadScene("Second");
  world.step(kFrame);
  // Checked before the next Show, which would fill the cache again: the remembered canvas has to
  // empty itself when its object is destroyed.
  EXPECT_TRUE(ToastManager::cache(world).canvas.empty()) << "the canvas went with its scene";
  engine::SceneObject* second = world.find("Canvas");
  ASSERT_NE(second, nullptr);
  ToastManager::Show(world, "three", 1);
  EXPECT_EQ(toastText(second), "three");
  EXPECT_EQ(ToastManager::cache(world).canvas, second);
  EXPECT_EQ(ToastManager::cache(world).theToast, second->findChild("Toast"));
}

TEST(ToastManagerCache, ScreenWithoutTheWidgetShowsNothingUntilOneAppears) {
  ToastScreen s;
  // Renamed before the first Show, while nothing is cached yet, so the search by name has to fail.
  s.toast->object().parent()->setName("Menu");
  ToastManager::Show(s.world(), "lost", 1);
  EXPECT_TRUE(s.world().log().contains(engine::LogLevel::Warning, "\"lost\" not shown"));
  EXPECT_FALSE(s.visible());
  // A failed search is not remembered: once the name is back, the next call finds the widget.
  s.toast->object().parent()->setName("Canvas");
  ToastManager::Show(s.world(), "found", 1);
  EXPECT_TRUE(s.visible());
  EXPECT_EQ(s.label->text, "found");
}

}  // namespace

// The time of day and what it colours: lights, materials, night-only sprites; and the light flicker.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/prototype.h"
#include "engine/core/scene_object.h"
#include "engine/io/data_error.h"
#include "engine/io/log.h"
#include "engine/render/light_2d.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/environment/color_setter_interface.h"
#include "game/environment/light_color_controller.h"
#include "game/environment/light_intensity_controller.h"
#include "game/environment/material_setters.h"
#include "game/environment/visible_only_during_night.h"
#include "support/level_play.h"

namespace game {
namespace {

// Counts what the controller hands it.
class CountingSetter : public engine::Component, public ColorSetterInterface {
 public:
  // Separate counters let a test tell a refresh from a colour push. The last time starts at -1,
  // outside the range 0 to 1 used here, so a push that never came cannot pass for a real one.
  int refreshed = 0, set = 0;
  float last = -1;
  void Refresh() override { ++refreshed; }
  void SetColor(float time) override {
    ++set;
    last = time;
  }
};

// Day at 0 is warm white, night at 1 deep blue; the material's colour goes bright at night.
constexpr const char* kSky = R"({
  "name": "Sky",
  "components": [{"component": "LightColorController", "time": 0.7}],
  "children": [
    {"name": "Sun", "components": [
      {"component": "LightColorSetter", "gradient": {"colorKeys": [{"time": 0, "color": [1, 0.9, 0.8]},
                                                                  {"time": 1, "color": [0, 0, 0.5]}]}},
      {"component": "Light2D"}],
     "children": [{"name": "Halo", "components": [{"component": "Light2D"}]},
                  {"name": "Off", "active": false, "components": [{"component": "Light2D"}]}]},
    {"name": "Glow", "components": [
      {"component": "MaterialColorSetter", "colorName": "tint", "materials": ["Materials/Test"],
       "gradient": {"colorKeys": [{"time": 0, "color": [1, 1, 1]}, {"time": 1, "color": [2, 2, 4]}],
                    "alphaKeys": [{"time": 0, "alpha": 0}, {"time": 1, "alpha": 1}]}}]},
    {"name": "Late", "active": false, "components": [
      {"component": "LightColorSetter", "gradient": {"colorKeys": [{"time": 0, "color": [1, 0, 0]}]}},
      {"component": "Light2D", "color": [0, 1, 0]}]}
  ]
})";

// Gives each test its own folder with a single material and a headless game rooted in it, so
// colours written to the material cannot leak into another test. The folder has to be filled
// before the game is made, and dir is declared ahead of the runner because the constructor body
// needs it ready.
class LightColorTest : public ::testing::Test {
 protected:
  LightColorTest() {
    std::filesystem::create_directories(dir / "Materials");
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before the game can load it. Without the folder made above, opening it would fail
    // silently.
    std::ofstream(dir / "Materials/Test.json") << R"({"colors": {"tint": [1, 1, 1]}})";
    runner = test::quietGame(dir.string());
  }
  ~LightColorTest() override { std::filesystem::remove_all(dir); }

  engine::World& world() { return runner->world(); }
  // Sends the text through the prototype reader instead of setting fields in code, so values such
  // as the controller's time of 0.7 arrive the way they do from a template.
  engine::SceneObject& make(const char* text) {
    return world().instantiate(*engine::Prototype::read(nlohmann::json::parse(text), "Templates/Case",
                                                        world().registry(), world().resources()));
  }
  // The path is relative to the given object, as in "Sun/Halo". Both lookups are dereferenced
  // unchecked, so it must name an existing object that carries a Light2D.
  engine::Color light(engine::SceneObject& sky, const char* path) {
    return sky.find(path)->getComponent<engine::Light2D>()->color;
  }
  // Loads the material again by name and relies on getting the same instance that the setter under
  // test writes to.
  engine::Color tint() { return world().resources().load<engine::Material>("Materials/Test")->tint(); }

  // The running test's name is part of the path, so one test's clean-up does not delete the folder
  // of another.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("mishap-light-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::unique_ptr<engine::HeadlessRunner> runner;
};

// Compares with a small tolerance because blended channels such as 0.45 are not exact in float.
void expectColor(engine::Color got, engine::Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
  EXPECT_NEAR(got.a, want.a, 1e-5f);
}

TEST_F(LightColorTest, EnablingShowsTimeZeroAndEachNewTimeColoursLightsAndMaterials) {
  engine::SceneObject& sky = make(kSky);
  auto& controller = *sky.getComponent<LightColorController>();
  // Set to 0.7 in the file, yet the scene starts at time 0.
  EXPECT_EQ(controller.time, 0);
  // No frame has run since the object was made, so the colours must have been applied while the
  // controller was being enabled.
  expectColor(light(sky, "Sun"), {1, 0.9f, 0.8f, 1});
  // Halo has no setter of its own: the setter on Sun also colours the active lights below it.
  expectColor(light(sky, "Sun/Halo"), {1, 0.9f, 0.8f, 1});
  // The alpha of 0 comes from the first alpha key. The Sun gradient has no alpha keys, and its
  // lights stay at alpha 1.
  expectColor(tint(), {1, 1, 1, 0});

  controller.time = 0.5f;
  runner->step();
  EXPECT_EQ(controller.timeValue(), 0.5f);
  // Halfway between the two keys: red (1 + 0) / 2 = 0.5, green (0.9 + 0) / 2 = 0.45, blue (0.8 +
  // 0.5) / 2 = 0.65.
  expectColor(light(sky, "Sun"), {0.5f, 0.45f, 0.65f, 1});
  expectColor(light(sky, "Sun/Halo"), {0.5f, 0.45f, 0.65f, 1});
  expectColor(tint(), {1.5f, 1.5f, 2.5f, 0.5f});  // bright values reach the material as they are

  // Objects that were off when the controller was enabled are not coloured, even once they are on.
  expectColor(light(sky, "Sun/Off"), {1, 1, 1, 1});
  // Late's own gradient is plain red, so if the controller had picked it up after the start, its
  // green light would turn red in the next step.
  sky.find("Late")->setActive(true);
  controller.time = 1;
  runner->step();
  expectColor(light(sky, "Late"), {0, 1, 0, 1});
  expectColor(light(sky, "Sun/Off"), {1, 1, 1, 1});

  // The reset happens inside the call: no step follows before the checks, and both the public time
  // and the applied value read 0 again.
  controller.setEnabled(false);  // back to the colours of time 0
  EXPECT_EQ(controller.time, 0);
  EXPECT_EQ(controller.timeValue(), 0);
  expectColor(light(sky, "Sun"), {1, 0.9f, 0.8f, 1});
  expectColor(tint(), {1, 1, 1, 0});
}

TEST_F(LightColorTest, ATimeThatStaysTheSameCostsTheSettersNothing) {
  engine::SceneObject& sky = world().createObject("Sky");
  engine::SceneObject& child = world().createObject("Child", &sky);
  auto& setter = child.addComponent<CountingSetter>();
  // The setter has to be there before the controller, since enabling the controller is what finds
  // and colours it. That accounts for exactly one refresh and one colour before any frame has run.
  auto& controller = sky.addComponent<LightColorController>();
  EXPECT_EQ(setter.refreshed, 1);
  EXPECT_EQ(setter.set, 1);
  // Five frames at an unchanged time leave the count at 1.
  runner->step(5);
  EXPECT_EQ(setter.set, 1);
  controller.time = 0.25f;
  runner->step(5);
  // Five frames ran at 0.25, but only the change itself led to a call, so the count goes from 1 to
  // 2.
  EXPECT_EQ(setter.set, 2);
  EXPECT_EQ(setter.last, 0.25f);
  controller.time = 1;
  runner->step(2);
  EXPECT_EQ(setter.set, 3);
  EXPECT_EQ(setter.last, 1);
  EXPECT_EQ(controller.timeValue(), 1);
}

TEST_F(LightColorTest, NightOnlySpritesShowAboveTimeZeroAndKeepTheirStateWithoutAController) {
  // Without a controller in the scene the sprite keeps what it shows, on or off.
  for (const bool shown : {true, false}) {
    engine::SceneObject& stars = world().createObject("Stars");
    auto& sprite = stars.addComponent<engine::SpriteRenderer>();
    // The state is chosen before the night component is added, so the check covers both its start
    // and its two updates.
    sprite.setEnabled(shown);
    stars.addComponent<VisibleOnlyDuringNight>();
    runner->step(2);
    EXPECT_EQ(sprite.enabled(), shown);
    stars.destroy();
    runner->step();
  }

  auto& controller = world().createObject("Sky").addComponent<LightColorController>();
  engine::SceneObject& stars = world().createObject("Stars");
  auto& sprite = stars.addComponent<engine::SpriteRenderer>();
  stars.addComponent<VisibleOnlyDuringNight>();
  struct Row {
    float time;
    bool shown;
  };
  // The rows run in order on the same sprite. A time of 0.01 shows that the switch lies just above
  // 0 and not at some dusk value, and the last row shows that the sprite goes off again after
  // being on.
  for (const Row row : {Row{0, false}, Row{0.01f, true}, Row{1, true}, Row{0, false}}) {
    SCOPED_TRACE(row.time);
    controller.time = row.time;
    runner->step();
    EXPECT_EQ(sprite.enabled(), row.shown);
  }
}

TEST_F(LightColorTest, AGradientThatCannotBeReadNamesItsMember) {
  struct Row {
    const char* gradient;
    const char* member;
    const char* message;
  };
  // Each row breaks one rule. The member is the path inside the component, with the index of the
  // faulty key, while the message is only a fragment of the expected text.
  const Row rows[] = {
      {R"({"colorKeys": [{"time": 2, "color": "#FFFFFF"}]})", "gradient.colorKeys[0].time", "from 0 to 1"},
      {R"({"colorKeys": [{"time": 0}]})", "gradient.colorKeys[0].color", "needs its \"color\""},
      {R"({"alphaKeys": [{"time": 0, "alpha": 1.5}]})", "gradient.alphaKeys[0].alpha", "from 0 to 1"},
      {R"({"colorKeys": [{"time": 0, "color": [-1, 0, 0]}]})", "gradient.colorKeys[0].color", "0 or more"},
      {R"({"colourKeys": []})", "gradient.colourKeys", "unknown member"},
      {R"({"mode": "smooth"})", "gradient.mode", "unknown mode"},
      {R"([1])", "gradient", "expected a gradient"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.gradient);
    // The fragment becomes the first component of a template, which is why the reported path is
    // longer than the row's, for example components[0].gradient.colorKeys[0].time.
    const std::string text =
        std::string(R"({"components": [{"component": "LightColorSetter", "gradient": )") + row.gradient +
        "}]}";
    try {
      engine::Prototype::read(nlohmann::json::parse(text), "Templates/Case", world().registry(),
                              world().resources());
      // Reached only when the reader accepts the bad gradient. An exception of another type is not
      // caught here and fails the test as well.
      ADD_FAILURE() << "read";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(e.member(), std::string("components[0].") + row.member) << e.what();
      EXPECT_NE(e.message().find(row.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(LightColorTest, MaterialVectorsFollowTheObjectEveryFrame) {
  engine::SceneObject& sun = world().createObject("Sun");
  sun.setPosition({1, 2, 3});
  auto& setter = sun.addComponent<MaterialVectorSetter>();
  setter.valueName = "sunPosition";
  // Loading gives a pointer to a const material, while the setter's list needs one it can write
  // to, hence the cast.
  setter.materials = {std::const_pointer_cast<engine::Material>(
      world().resources().load<engine::Material>("Materials/Test"))};
  runner->step();
  // The position fills the first three components and the fourth is 0.
  EXPECT_EQ(setter.materials[0]->vector("sunPosition"), (engine::Vec4{1, 2, 3, 0}));
  // A second position shows that the vector is written again after the first frame and not just
  // once at the start.
  sun.setPosition({-4, 0, 0});
  runner->step();
  EXPECT_EQ(setter.materials[0]->vector("sunPosition"), (engine::Vec4{-4, 0, 0, 0}));
}

TEST_F(LightColorTest, AFlickerWandersInsideItsRangeWithoutJumps) {
  engine::SceneObject& lantern = world().createObject("Lantern");
  auto& light = lantern.addComponent<engine::Light2D>();
  light.intensity = 1;
  auto& flicker = lantern.addComponent<LightIntensityController>();
  // With a range of 1 and legs of 0.1 to 0.3 s, a leg lasts 6 to 18 frames at 60 frames a second.
  // The limits below rest on these numbers.
  flicker.minIntensity = 0.5f;
  flicker.maxIntensity = 1.5f;
  flicker.minTime = 0.1f;
  flicker.maxTime = 0.3f;
  float previous = light.intensity, lowest = 10, highest = -10;
  int changes = 0;
  for (int frame = 0; frame < 600; ++frame) {
    runner->step();
    // A leg of at least 0.1 s over a range of 1 moves at most 1 / 6 of it a frame.
    EXPECT_LE(std::abs(light.intensity - previous), 1.0f / 6 + 1e-4f) << "frame " << frame;
    // The comparison counts as 1 or 0, so this adds up the frames in which the intensity moved.
    changes += light.intensity != previous;
    previous = light.intensity;
    // The longest first leg, 18 frames, is over by now, so the extremes describe the flicker
    // itself and not the way from the starting intensity.
    if (frame > 20) {
      lowest = std::min(lowest, light.intensity);
      highest = std::max(highest, light.intensity);
    }
  }
  EXPECT_GE(lowest, 0.5f);
  EXPECT_LE(highest, 1.5f);
  // Three quarters of the 600 frames must show a change, so a light that rests between rare moves
  // would fail. The two limits after the next ones ask that it also covers much of its range, not
  // just a narrow band around 1.
  EXPECT_GT(changes, 450);
  EXPECT_LT(lowest, 0.8f);
  EXPECT_GT(highest, 1.2f);

  // Switched off, it stops for good.
  lantern.setActive(false);
  lantern.setActive(true);
  // Read after the object is on again. The 30 frames that follow are 0.5 s, longer than the
  // longest leg of 0.3 s, so a flicker that had resumed would show.
  const float held = light.intensity;
  runner->step(30);
  EXPECT_EQ(light.intensity, held);
}

TEST_F(LightColorTest, AFlickerWithoutTransitionTimeIsRefusedAndLeavesTheLightAlone) {
  struct Row {
    float minTime, maxTime;
  };
  // Both times at 0, only the minimum at 0, and only the maximum below 0: one bad value is enough
  // for the refusal.
  for (const Row row : {Row{0, 0}, Row{0, 0.2f}, Row{0.1f, -1}}) {
    SCOPED_TRACE(row.minTime);
    engine::SceneObject& lantern = world().createObject("Lantern");
    auto& light = lantern.addComponent<engine::Light2D>();
    // The light's own value must survive ten frames untouched, so a refused flicker may not write
    // even once.
    light.intensity = 0.7f;
    auto& flicker = lantern.addComponent<LightIntensityController>();
    flicker.minTime = row.minTime;
    flicker.maxTime = row.maxTime;
    runner->step(10);
    EXPECT_EQ(light.intensity, 0.7f);
    EXPECT_TRUE(
        world().log().contains(engine::LogLevel::Warning,
                               "Lantern (LightIntensityController): minTime and maxTime must be above 0"));
    lantern.destroy();
    runner->step();
  }
}

}  // namespace
}  // namespace game

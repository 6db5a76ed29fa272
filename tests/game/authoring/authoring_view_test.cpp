#include "game/authoring/authoring_view.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"
#include "engine/io/data_error.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_shape.h"
#include "engine/ui/button.h"
#include "engine/ui/keyboard_focus.h"
#include "engine/ui/text.h"
#include "game/authoring/level_scene_data.h"
#include "game/authoring/maker.h"
#include "game/authoring/set_event_point.h"
#include "game/data/catalogue_json.h"
#include "game/game_types.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/generator.h"
#include "support/level_play.h"

namespace game {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The maker on a copy of the shipped first scene in a folder of its own (the maker writes it).
class AuthoringViewTest : public ::testing::Test {
 protected:
  AuthoringViewTest() {
    dir =
        fs::temp_directory_path() /
        ("mishap-authoring-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "Scene1.json";
    fs::copy_file(fs::path(MISHAP_RESOURCES) / "AuthoredScenes" / "Scene1.json", file);
    runner = test::quietGame(MISHAP_RESOURCES);
    world().loadScene("PlayScene");
    runner->step();
  }
  ~AuthoringViewTest() override { fs::remove_all(dir); }

  engine::World& world() { return runner->world(); }
  // By name among the roots, active or not.
  engine::SceneObject& root(std::string_view name) {
    for (const auto& r : world().roots())
      if (r->name() == name && !r->destroying()) return *r;
    throw std::runtime_error("no root " + std::string(name));
  }
  engine::SceneObject& back() { return *world().find("Canvas/MakerUI")->findChild("Back"); }
  SetEventPoint& point(std::size_t i) {
    return *world().find("Scene1/EventPoints")->child(i).getComponent<SetEventPoint>();
  }
  // Another program's save, a few seconds later than the last one.
  void writeFromOutside(const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(++outsideSaves * 2));
  }

  fs::path dir, file;
  std::unique_ptr<engine::HeadlessRunner> runner;
  int outsideSaves = 0;
};

TEST_F(AuthoringViewTest, AFileChangedOnDiskIsReadAgainWithItsCircles) {
  AuthoringView& view = AuthoringView::open(world(), file);
  runner->step(2);
  EXPECT_FLOAT_EQ(point(0).raidusX, 1.8f);
  const std::string text = readText(file);
  std::string bigger = text;
  bigger.replace(bigger.find("\"raidusX\": 1.8"), 14, "\"raidusX\": 2.5");
  writeFromOutside(bigger);
  runner->step(AuthoringView::kWatchEveryFrames + 1);
  EXPECT_FLOAT_EQ(point(0).raidusX, 2.5f);
  EXPECT_EQ(view.fileLine(), "Scene1.json: changed on disk, read again");
  // One authored scene and one set of areas (and of the items' ghosts), drawn at the new radius.
  EXPECT_EQ(world().find("MakerAreas")->childCount(), 2u + 1u);
  const auto outline =
      world().find("MakerAreas/Area0")->getComponent<engine::SpriteShape>()->spline.sample(true);
  EXPECT_NEAR(outline.front().x, 2.5f, 1e-4f);

  // A file that no longer reads leaves the scene read before, and says why.
  writeFromOutside("{\"objects\": [");
  runner->step(AuthoringView::kWatchEveryFrames + 1);
  EXPECT_FLOAT_EQ(point(0).raidusX, 2.5f);
  EXPECT_NE(view.fileLine().find("cannot be read"), std::string::npos) << view.fileLine();
}

TEST_F(AuthoringViewTest, TheStatusLineShowsTheMakersWordAndItsLastLine) {
  AuthoringView& view = AuthoringView::open(world(), file);
  runner->step(2);
  EXPECT_EQ(view.statusLine(), "ready");
  // The shipped catalogue holds scene 1 already: a plain export is refused.
  world().find("Canvas/MakerUI/Panel/Export")->getComponent<engine::Button>()->click();
  // On screen in the game's words, with the way on; the log keeps the maker's own line.
  const std::string taken = "scene 1 not saved: the catalogue has a scene 1 already; OVERWRITE replaces it";
  EXPECT_EQ(view.statusLine(), taken);
  runner->step();
  EXPECT_EQ(world().find("Canvas/MakerUI/Panel/Status")->getComponent<engine::Text>()->text, taken);
  EXPECT_TRUE(runner->log().contains(engine::LogLevel::Warning, Maker::kIdTakenLog));
  // Play hides the panel and shows the way back; back brings the panel again.
  world().find("Canvas/MakerUI/Panel/Play")->getComponent<engine::Button>()->click();
  runner->step();
  EXPECT_TRUE(back().activeSelf());
  EXPECT_FALSE(root("MakerAreas").activeSelf()) << "no circles over the played scene";
  back().getComponent<engine::Button>()->click();
  runner->step();
  EXPECT_FALSE(back().activeSelf());
  EXPECT_TRUE(root("MakerAreas").activeSelf());
}

TEST_F(AuthoringViewTest, AnUnreadableFileIsRefusedNamingIt) {
  writeFromOutside("{\"objects\": [{\"name\": \"Scene1\", \"position\": \"here\"}]}");
  try {
    AuthoringView::open(world(), file);
    ADD_FAILURE() << "opened";
  } catch (const engine::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("Scene1.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("position"), std::string::npos) << e.what();
  }
  runner->step();
  EXPECT_EQ(world().find("Canvas/MakerUI"), nullptr) << "no panel is left over a scene that is not there";
}

// A maker killed during Ctrl+S leaves the file's temporary beside it; the next maker on the file removes it,
// and not that of a save going on now.
TEST_F(AuthoringViewTest, OpeningRemovesWhatASaveThatWasCutShortLeft) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const fs::path left = dir / ("Scene1.json.tmp-" + std::to_string(child));
  const fs::path going = dir / ("Scene1.json.tmp-" + std::to_string(::getppid()));
  std::ofstream(left) << "{\"objects\": [";
  std::ofstream(going) << "";
  AuthoringView::open(world(), file);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(going));
}

// Numbers are kept to hundredths as their decimal text says them, and a coordinate that no move changed is
// written back as it was read, also one written more finely than the maker's grid.
TEST_F(AuthoringViewTest, SavesWriteHundredthsAndLeaveUntouchedNumbersAsTheyWere) {
  std::string text = readText(file);
  text.replace(text.find("\"raidusX\": 1.8"), 14, "\"raidusX\": 2");
  text.replace(text.find("[3.6, -3.0]"), 11, "[3.6, -3.015]");
  writeFromOutside(text);
  AuthoringView& view = AuthoringView::open(world(), file);
  runner->step(2);
  runner->mouseMove(engine::Camera::main(world())->worldToScreen({-1.5f, -3.9f, 0}));
  runner->input().queueWheel(4);  // four notches on a radius of 2
  runner->step();
  test::dragWorld(*runner, {-1.5f, -3.9f, 0}, {-0.5f, -3.9f, 0});  // point 0 along x only
  ASSERT_NEAR(point(0).object().localPosition().x, -0.5f, 1e-6f);
  const auto press = [&](engine::Key key, bool shift = false) {
    if (shift) runner->keyDown(engine::Key::LeftShift);
    runner->keyDown(key);
    runner->step();
    runner->keyUp(key);
    if (shift) runner->keyUp(engine::Key::LeftShift);
    runner->step();
  };
  const auto pick = [&](const std::string& name) {
    for (int presses = 0; world()
                              .find("Canvas/MakerUI/Panel/File")
                              ->getComponent<engine::Text>()
                              ->text.find("[N] " + name + ":") == std::string::npos;
         ++presses) {
      ASSERT_LT(presses, 40);
      press(engine::Key::N);
    }
  };
  pick("Point0");  // three hundredths further right
  for (int i = 0; i < 3; ++i)
    press(engine::Key::Right, true);
  pick("Point1");  // eight tenths left
  for (int i = 0; i < 8; ++i)
    press(engine::Key::Left);
  ASSERT_TRUE(view.save()) << view.fileLine();

  const std::string saved = readText(file);
  EXPECT_NE(saved.find("\"raidusX\": 2.4,"), std::string::npos) << saved.substr(0, 1500);
  EXPECT_NE(saved.find("\"position\": [-0.47, -3.9]"), std::string::npos) << saved.substr(0, 1500);
  EXPECT_NE(saved.find("\"position\": [2.8, -3.015]"), std::string::npos) << saved.substr(0, 2500);
  // The record that EXPORT would write says the same numbers.
  const std::string record =
      writeRecord(world().find("Scene1")->getComponent<LevelSceneData>()->GetLevelSceneData(),
                  JsonWriter::Style::Compact);
  EXPECT_NE(record.find("\"raidusX\":2.4,"), std::string::npos) << record;
  EXPECT_NE(record.find("\"y\":-3.9,"), std::string::npos) << record;
}

// The geometry of the shipped hill: its object at (0, -6), control point 5 at (4.8, 1.9) with the sign on it.
TEST_F(AuthoringViewTest, AShapesPointsAreDraggedInAuthoringAndWhatIsPinnedFollows) {
  nlohmann::json scene = nlohmann::json::parse(readText(file));
  for (auto& group : scene["objects"][0]["children"])
    if (group["name"] == "SceneItems")
      group["children"].push_back({{"template", "PlaygroundPrefabs/Hill"}, {"position", {0, -6}}});
  std::ofstream(file, std::ios::binary | std::ios::trunc) << scene.dump(1);
  AuthoringView::open(world(), file);
  runner->step(2);
  EXPECT_TRUE(world().editing());
  engine::SceneObject& hill = *world().find("Scene1/SceneItems/Hill");
  auto& shape = *hill.getComponent<engine::SpriteShape>();
  engine::SceneObject& sign = *hill.findChild("Sign");
  const engine::Vec3 before = sign.position();
  EXPECT_NEAR(before.x, 4.8f, 0.4f);
  // Each point has its handle.
  EXPECT_EQ(world().find("MakerAreas/PointHandles")->childCount(), shape.spline.pointCount());

  test::dragWorld(*runner, {4.8f, -4.1f, 0}, {4.3f, -3.1f, 0});
  runner->step();
  EXPECT_NEAR(shape.spline.position(5).x, 4.3f, 1e-4f);
  EXPECT_NEAR(shape.spline.position(5).y, 2.9f, 1e-4f);
  EXPECT_NEAR(sign.position().x - before.x, -0.5f, 0.05f);
  EXPECT_NEAR(sign.position().y - before.y, 1, 0.05f);
  EXPECT_NEAR(hill.position().x, 0, 1e-6f);  // the point moved, not the hill
}

// Play puts a scene item where its template does, wherever it was dragged: a moved item shows a ghost there,
// joined to it by a line and labelled, which takes no presses and goes when the item comes back.
TEST_F(AuthoringViewTest, AMovedSceneItemShowsWherePlayPutsIt) {
  AuthoringView::open(world(), file);
  runner->step(2);
  engine::SceneObject& snowman = *world().find("Scene1/SceneItems/Snowman");
  engine::SceneObject& pine = *world().find("Scene1/SceneItems/Pine");
  engine::SceneObject& ghost = *world().find("MakerAreas/Ghosts")->findChild("Snowman");
  engine::SceneObject& label = *world().find("Canvas/MakerUI/Labels")->findChild("Snowman");
  EXPECT_FALSE(ghost.activeSelf()) << "the snowman stands where it plays";
  EXPECT_FALSE(label.activeSelf());

  test::dragWorld(*runner, {-1.5f, -5.5f, 0}, {1, 1, 0});
  runner->step();
  ASSERT_NEAR(snowman.position().x, 1, 1e-4f);
  EXPECT_TRUE(ghost.activeInHierarchy());
  EXPECT_NEAR(ghost.position().x, -1.5f, 1e-4f);
  EXPECT_NEAR(ghost.position().y, -5.5f, 1e-4f);
  EXPECT_EQ(label.getComponent<engine::Text>()->text, "Snowman plays here");
  EXPECT_TRUE(label.activeInHierarchy());
  const auto& line =
      world().find("MakerAreas/Ghosts/Snowman/Line")->getComponent<engine::SpriteShape>()->spline;
  ASSERT_EQ(line.pointCount(), 2u);
  EXPECT_NEAR(line.position(1).x, 2.5f, 1e-4f);  // to the item
  EXPECT_NEAR(line.position(1).y, 6.5f, 1e-4f);

  // The pine under the snowman's ghost is still the pine's to drag, not the point whose area lies there.
  test::dragWorld(*runner, {3.6f, -4.2f, 0}, {-1.5f, -6.7f, 0});  // by its trunk, below point 1's marker
  ASSERT_NEAR(pine.position().y, -5.5f, 1e-4f);
  test::dragWorld(*runner, {-1.5f, -5.5f, 0}, {0, -6, 0});
  runner->step();
  EXPECT_NEAR(pine.position().x, 0, 1e-4f);
  EXPECT_NEAR(pine.position().y, -6, 1e-4f);
  EXPECT_NEAR(world().find("Scene1/EventPoints/Point0")->position().y, -3.9f, 1e-4f);

  // Played, the snowman stands at its template's place; the ghosts are authoring's only.
  Maker& maker = *world().find("Canvas/MakerUI/Panel")->getComponent<Maker>();
  maker.ActivateScene();
  runner->step();
  EXPECT_FALSE(ghost.activeInHierarchy());
  EXPECT_FALSE(label.activeInHierarchy());
  const engine::SceneObject* played = GameScene::instance->generator->object().findChild("Snowman");
  ASSERT_NE(played, nullptr);
  EXPECT_NEAR(played->position().x, -1.5f, 1e-4f);
  EXPECT_NEAR(played->position().y, -5.5f, 1e-4f);
  maker.MakeScene();
  runner->step();

  test::dragWorld(*runner, {1, 1, 0}, {-1.5f, -5.5f, 0});
  runner->step();
  EXPECT_FALSE(ghost.activeSelf()) << "back home";
  EXPECT_FALSE(label.activeSelf());
}

// Without a mouse: N picks the authored objects in turn (named on the file line), the arrows move the picked
// one, Q and E change an event point's radius, and Ctrl+S writes it all; while Tab rings a panel button the
// arrows are the ring's.
TEST_F(AuthoringViewTest, TheKeysPickMoveAndResizeWhatTheMouseWouldDrag) {
  AuthoringView::open(world(), file);
  runner->step(2);
  const auto press = [&](engine::Key key) {
    runner->keyDown(key);
    runner->step();
    runner->keyUp(key);
    runner->step();
  };
  const auto fileLine = [&] {
    return world().find("Canvas/MakerUI/Panel/File")->getComponent<engine::Text>()->text;
  };
  EXPECT_EQ(fileLine().find("[N]"), std::string::npos) << "nothing picked before N";
  // N until event point 0 is picked.
  engine::SceneObject& picked = point(0).object();
  int presses = 0;
  while (fileLine().find("[N] " + picked.name() + ":") == std::string::npos && presses++ < 40)
    press(engine::Key::N);
  ASSERT_LT(presses, 40) << fileLine();
  const engine::Vec3 before = picked.localPosition();
  press(engine::Key::Right);
  press(engine::Key::Up);
  EXPECT_NEAR(picked.localPosition().x, before.x + 0.1f, 1e-4f);
  EXPECT_NEAR(picked.localPosition().y, before.y + 0.1f, 1e-4f);
  press(engine::Key::E);
  press(engine::Key::E);
  press(engine::Key::Q);
  EXPECT_NEAR(point(0).raidusX, 1.9f, 1e-4f);

  press(engine::Key::Tab);  // the ring on a panel button takes the arrows
  ASSERT_NE(engine::KeyboardFocus::of(world()).focused(), nullptr);
  press(engine::Key::Left);
  EXPECT_NEAR(picked.localPosition().x, before.x + 0.1f, 1e-4f);

  runner->keyDown(engine::Key::LeftControl);
  press(engine::Key::S);
  runner->keyUp(engine::Key::LeftControl);
  runner->step();
  EXPECT_NE(readText(file).find("\"raidusX\": 1.9"), std::string::npos) << "the keys' edits are saved";
}

}  // namespace
}  // namespace game

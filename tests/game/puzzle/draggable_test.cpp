/*
 * Checks when the pointer turns into a hand, first in play and then in the level maker. In play
 * the hand has to agree with what a press would do: none before a weather is chosen, none during
 * the way home. In the maker it marks what can be moved while authoring. Both set up the scene
 * first and then call tellWhatCanBeDragged, after which the engine's pointerShapeAt is asked.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_shape.h"
#include "game/authoring/authoring_view.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"
#include "game/puzzle/draggable_under_pointer.h"
#include "game/puzzle/items_control.h"
#include "support/level_play.h"

using engine::PointerShape;
using engine::Vec2;
using engine::Vec3;

namespace {

// Level 1 of the scene-building fixture: the main cloud at (3, 4), event point 0 at (0, -2) where Rain
// wins, nothing at (-6, -6).
constexpr Vec3 kCloud{3, 4, 0};
constexpr Vec3 kNowhere{-6, -6, 0};

class Draggable : public ::testing::Test {
 protected:
  Draggable() : runner(test::quietGame(std::string(MISHAP_FIXTURES) + "/scene_build")) {
    world().prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
    world().loadScene("PlayScene");
    runner->step(2);
    game::tellWhatCanBeDragged(world());
  }
  engine::World& world() { return runner->world(); }
  Vec2 screen(Vec3 p) { return engine::Camera::main(world())->worldToScreen(p); }
  // Asks about a place without moving the pointer there, so the question itself cannot start or
  // disturb a drag.
  PointerShape shapeAt(Vec3 p) { return engine::pointerShapeAt(world(), screen(p)); }

  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(Draggable, TheHandShowsOverTheControlItemOnlyWhileAPressWouldPickItUp) {
  EXPECT_EQ(shapeAt(kCloud), PointerShape::Arrow) << "no weather chosen yet: nothing to drag";
  game::GameManager::instance->ItemAttributeBtnOnClick(game::AttributeType::Snow);
  EXPECT_EQ(shapeAt(kCloud), PointerShape::Hand);
  EXPECT_EQ(shapeAt(kNowhere), PointerShape::Arrow);

  // The press and the move get a frame each, so the item is picked up at the cloud before it is
  // carried off.
  runner->mouseDown(screen(kCloud));
  runner->step();
  runner->mouseMove(screen(kNowhere));
  runner->step();
  EXPECT_EQ(shapeAt(kNowhere), PointerShape::Hand) << "carried under the pointer";

  runner->mouseUp(screen(kNowhere));  // on no event point: the item goes back
  runner->step();
  EXPECT_EQ(shapeAt(kCloud), PointerShape::Arrow) << "on its way back the item cannot be picked up";
  // The 0.1 seconds of margin keep the check from falling on the last frame of the return.
  runner->runFor(game::ItemsControl::kReturnSeconds + 0.1);
  EXPECT_EQ(shapeAt(kCloud), PointerShape::Hand);
}

}  // namespace

namespace {

// The level maker on a copy of the shipped first scene: its event points and items take the hand while it
// authors, not while it plays the scene.
TEST(DraggableInTheMaker, TheHandShowsOverWhatTheMakerDrags) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "mishap-draggable-maker";
  // An earlier run that stopped halfway may have left its copy behind.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The maker is opened on this copy, so the shipped scene is not the file being authored.
  fs::copy_file(fs::path(MISHAP_RESOURCES) / "AuthoredScenes" / "Scene1.json", dir / "Scene1.json");
  auto runner = test::quietGame(MISHAP_RESOURCES);
  engine::World& world = runner->world();
  world.loadScene("PlayScene");
  runner->step();
  game::AuthoringView::open(world, dir / "Scene1.json");
  runner->step(2);
  game::tellWhatCanBeDragged(world);
  // The place is read from the built marker, so the test holds whatever coordinates the scene file
  // gives.
  const Vec2 point =
      engine::Camera::main(world)->worldToScreen(world.find("Scene1/EventPoints")->child(0).position());
  EXPECT_EQ(engine::pointerShapeAt(world, point), PointerShape::Hand);

  world.find("Canvas/MakerUI/Panel/Play")->getComponent<engine::Button>()->click();
  runner->step();
  // Asks the maker's own rule and not the overall shape, since the scene now playing may have a
  // reason of its own to show the hand.
  EXPECT_FALSE(world.find("Canvas/MakerUI")->getComponent<game::AuthoringView>()->draggableAt(point));
  // The world goes before the directory does, so nothing still runs on the file being deleted.
  runner.reset();
  fs::remove_all(dir);
}

}  // namespace

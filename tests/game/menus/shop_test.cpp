/*
 * Checks the shop from the rules of buying and wearing a look to the sprites drawn in a level and
 * the words on the screen. Money sits in the data centre and the chosen look in the preferences,
 * and both are read back from disk to show that a purchase is kept. The fixture can start a second
 * game over the same data folder. Looks are compared by address, since finding one gives a
 * reference to the same entry each time.
 */
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "data/temp_resources.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/world.h"
#include "engine/io/log.h"
#include "engine/io/preference_store.h"
#include "engine/io/resources.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/cosmetics.h"
#include "game/data/g.h"
#include "game/data/level_progress.h"
#include "game/data/transform_dictionary.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"
#include "game/hud/play_ui.h"
#include "game/menus/template_sprites.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/item_attribute.h"
#include "support/level_play.h"

#ifndef MISHAP_RESOURCES
#define MISHAP_RESOURCES "resources"
#endif

namespace {

using game::findLook;
using game::Wardrobe;

// A shipped game whose preferences live in a data folder of its own, so that a second game can open them.
class Shop : public ::testing::Test {
 protected:
  Shop() { launch(); }
  void launch() {
    // The old game is closed before the new one opens the same folder, so two games never hold its
    // store at once.
    runner.reset();
    engine::WorldOptions o;
    o.logToStderr = false;
    o.resourcesRoot = MISHAP_RESOURCES;
    o.dataFolder = data.root();
    runner = std::make_unique<engine::HeadlessRunner>(std::move(o));
    // The types are registered before any scene is loaded, and the data centre is loaded so that
    // tests can deal in money without opening one.
    game::registerGameTypes(world().registry());
    game::G::dc(world()).Load();
  }
  engine::World& world() { return runner->world(); }
  game::DataCenter& dc() { return game::G::dc(world()); }
  // Saved as well as added, so the money is still there after a second launch.
  void giveMoney(int amount) {
    dc().AddMoney(amount);
    dc().Save();
  }
  void press(const std::string& path) { world().find(path)->getComponent<engine::Button>()->click(); }
  std::string text(const std::string& path) { return world().find(path)->getComponent<engine::Text>()->text; }
  // What a game killed now would find on disk: the store's file read by another store.
  std::string storedOnDisk(const std::string& key) {
    // Reads through a separate store with its own silent log, so values that the running game
    // holds only in memory do not show up.
    engine::Log log;
    log.setStderr(false);
    engine::PreferenceStore onDisk(data.root() / "prefs.sqlite", log);
    return onDisk.getString(key);
  }

  // Declared before the runner and so destroyed after it: the game is gone before its data folder
  // is.
  game::TempResources data;
  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(Shop, APurchaseNeedsTheMoneyAndIsPaidOnce) {
  const game::Look& sunflower = *findLook("sunflower");
  // One coin short, the closest amount that must still be refused.
  giveMoney(sunflower.price - 1);
  EXPECT_EQ(Wardrobe::buy(world(), sunflower), Wardrobe::Purchase::NotEnoughMoney);
  EXPECT_EQ(dc().GetMoney(), sunflower.price - 1) << "nothing taken";
  EXPECT_FALSE(Wardrobe::owns(world(), sunflower));
  EXPECT_EQ(&Wardrobe::chosen(world(), game::ItemType::Sun), &game::classicLook(game::ItemType::Sun));

  // The missing coin and 100 more: 249 + 101 = 350, and the price of 250 leaves 100.
  giveMoney(1 + 100);
  EXPECT_EQ(Wardrobe::buy(world(), sunflower), Wardrobe::Purchase::Bought);
  EXPECT_EQ(dc().GetMoney(), 100);
  EXPECT_TRUE(Wardrobe::owns(world(), sunflower));
  EXPECT_EQ(&Wardrobe::chosen(world(), game::ItemType::Sun), &sunflower) << "a new look is put on";
  // Trying again with a balance below the price still says owned, so ownership is answered ahead
  // of the lack of money.
  EXPECT_EQ(Wardrobe::buy(world(), sunflower), Wardrobe::Purchase::AlreadyOwned);
  EXPECT_EQ(dc().GetMoney(), 100) << "bought once";

  // Written at once: the money, the look and the choice are on disk together.
  const auto items =
      game::TransformDictionary::FromJson(storedOnDisk(game::G::DATA_CENTER), "data_center").ToDictionary();
  EXPECT_EQ(items.at(game::G::MONEY), 100);
  EXPECT_EQ(items.at(sunflower.itemKey()), 1);
  EXPECT_EQ(storedOnDisk(Wardrobe::SUN_LOOK), "sunflower");
}

TEST_F(Shop, OnlyAnOwnedLookIsWornAndTheChoiceOutlivesTheGame) {
  const game::Look& storm = *findLook("storm");
  const game::Look& candy = *findLook("candy");
  EXPECT_FALSE(Wardrobe::choose(world(), storm)) << "not bought";
  // Exactly enough for both looks, so the second purchase also shows that the first took no more
  // than its price.
  giveMoney(storm.price + candy.price);
  ASSERT_EQ(Wardrobe::buy(world(), storm), Wardrobe::Purchase::Bought);
  ASSERT_EQ(Wardrobe::buy(world(), candy), Wardrobe::Purchase::Bought);
  // Buying candy put it on, so choosing storm is a real change and not a repeat of what was worn.
  EXPECT_TRUE(Wardrobe::choose(world(), storm));
  EXPECT_EQ(storedOnDisk(Wardrobe::CLOUD_LOOK), "storm") << "written at once";

  // A second game over the same folder: what it knows about the choice can only come from disk.
  launch();
  EXPECT_EQ(&Wardrobe::chosen(world(), game::ItemType::Cloud), &storm);
  EXPECT_EQ(&Wardrobe::chosen(world(), game::ItemType::Sun), &game::classicLook(game::ItemType::Sun));

  // A choice naming a look that was never bought, or no look at all, dresses the item in its classic look.
  for (const char* stored : {"sunset", "no_such_look", "shades"}) {
    // Written past Wardrobe::choose, which refuses looks that are not owned, to see what reading
    // such a value does. The name shades belongs to a look for the sun, not the cloud.
    world().prefs().setString(Wardrobe::CLOUD_LOOK, stored);
    EXPECT_EQ(&Wardrobe::chosen(world(), game::ItemType::Cloud), &game::classicLook(game::ItemType::Cloud))
        << stored;
  }
}

// Every look stands in for sprites its item's template draws, with sprites of the same size, so the item's
// collider and its fades stay as they were.
TEST_F(Shop, EveryLookReplacesItsItemsSpritesWithOnesOfTheSameSize) {
  // Counts the looks that cost money. The list also has entries with a price of 0, so its length
  // alone would not tell.
  int priced = 0;
  for (const game::Look& look : game::looksForSale()) {
    SCOPED_TRACE(std::string(look.id));
    if (look.price > 0) ++priced;
    const auto drawn = game::spritesNamedBy(
        world(), look.item == game::ItemType::Sun ? "ControlPrefabs/Sun" : "ControlPrefabs/Cloud");
    for (const auto& [from, to] : look.sprites) {
      // A look swaps sprites by name, so a name that the template does not draw would never be
      // replaced and the look would show no change.
      EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::string(from)), drawn.end()) << from;
      const auto original = world().resources().load<engine::Sprite>(from);
      const auto standIn = world().resources().load<engine::Sprite>(to);
      EXPECT_EQ(standIn->size, original->size) << to;
    }
  }
  EXPECT_GE(priced, 6);
}

TEST_F(Shop, TheChosenLookDressesTheControlItemOfEveryLevel) {
  // The sprite drawn by the part of the level's control item with this name.
  const auto drawn = [&](const std::string& part) {
    // The scene instance is asked at each call, so the same lambda works for the level played
    // after the change of look.
    engine::SceneObject& item = game::GameScene::instance->itemAtt->object();
    for (std::size_t i = 0; i < item.childCount(); ++i)
      if (item.child(i).name() == part)
        return item.child(i).getComponent<engine::SpriteRenderer>()->sprite->path;
    // A missing part gives a readable text, such as "no Face", which fails the comparison instead
    // of stopping the test.
    return std::string("no ") + part;
  };
  giveMoney(1000);
  ASSERT_EQ(Wardrobe::buy(world(), *findLook("shades")), Wardrobe::Purchase::Bought);
  test::playLevel(*runner, 1);  // a sun level
  EXPECT_EQ(drawn("Face"), "Sprite/look_shades_face");
  // The look replaces the face; the core keeps the sprite of the template.
  EXPECT_EQ(drawn("Core"), "Sprite/sun_core");

  Wardrobe::choose(world(), game::classicLook(game::ItemType::Sun));
  // The level is started again because the item is examined in a level begun after the choice.
  test::playLevel(*runner, 1);
  EXPECT_EQ(drawn("Face"), "Sprite/sun_face");
}

TEST_F(Shop, TheScreenSaysWhatALookCostsAndWhenTheMoneyIsShort) {
  // Enough for shades at 120 but not for sunflower at 250, so one visit covers both a sale and a
  // refusal.
  giveMoney(130);
  world().loadScene("ShopScene");
  runner->step(2);
  const std::string shades = "Canvas/Shop/SunShelf/shades";
  EXPECT_EQ(text(shades + "/Price"), "120");
  EXPECT_EQ(text("Canvas/Shop/SunShelf/classic_sun/Price"), "IN USE");
  EXPECT_EQ(text("Canvas/Shop/Back/Label"), "BACK TO MENU");

  press("Canvas/Shop/SunShelf/sunflower");
  EXPECT_EQ(text("Canvas/Toast/Text"), "Not enough coins: SUNFLOWER costs 250, you have 130");
  EXPECT_EQ(text("Canvas/Shop/Money/Count"), "130");

  // A press on a look that is not owned buys it and puts it on: 130 - 120 leaves 10, and the
  // classic sun changes from in use to one that can be worn.
  press(shades);
  EXPECT_EQ(text(shades + "/Price"), "IN USE");
  EXPECT_EQ(text("Canvas/Shop/SunShelf/classic_sun/Price"), "WEAR");
  EXPECT_EQ(text("Canvas/Shop/Money/Count"), "10");

  press("Canvas/Shop/Back");
  runner->step(2);
  EXPECT_EQ(world().sceneName(), "PlayScene");
  EXPECT_TRUE(world().find("Canvas/Prepare")->activeInHierarchy()) << "the menu, as the button says";
}

}  // namespace

namespace {

// Opened while a level is being played, the way back leads to that level, and says which.
TEST_F(Shop, TheWayBackNamesTheLevelOnceAPlayHasBegun) {
  // The two stored settings that decide the label, and the label expected from them. An empty
  // replay means that none is chosen.
  struct Case {
    int loadStartUi;
    std::optional<int> replay;
    const char* label;
  };
  for (const Case& c : {Case{game::G::LOAD_YES, std::nullopt, "BACK TO MENU"},
                        Case{game::G::LOAD_NO, std::nullopt, "BACK TO LEVEL 3"},
                        Case{game::G::LOAD_NO, 1, "BACK TO LEVEL 1"}}) {
    // All the rounds share one store, so each sets the level, the start setting and the replay
    // anew; otherwise the replay of one round could decide the label of the next.
    world().prefs().setInt(game::G::LEVEL, 3);
    world().prefs().setInt(game::G::LOAD_START_UI, c.loadStartUi);
    if (c.replay)
      game::Replay::choose(world(), *c.replay);
    else
      game::Replay::clear(world());
    world().loadScene("ShopScene");
    runner->step(2);
    EXPECT_EQ(text("Canvas/Shop/Back/Label"), c.label);
  }
  // The last case is still in force: the stored level is 3, but the replay of level 1 is what the
  // button leads back to.
  press("Canvas/Shop/Back");
  runner->step(2);
  EXPECT_EQ(game::GameManager::instance->curLevel, 1);
  EXPECT_FALSE(game::GameManager::instance->playUI->preparePanel->activeSelf());
}

}  // namespace

namespace {

// A look whose stand-in sprite went missing from the resources still lets the level play, in the template's
// own sprites, with a warning that names the sprite.
TEST(ShopLooks, AMissingStandInLeavesTheItemAsItsTemplateDrawsIt) {
  // Works on a copy, as a sprite is about to be deleted and the shipped folder has to stay whole
  // for the other tests. It is declared before the runner, so it outlives the game that reads from
  // it.
  game::TempResources copy;
  std::filesystem::copy(MISHAP_RESOURCES, copy.root(), std::filesystem::copy_options::recursive);
  // Removed before the game starts, so the sprite cannot have been loaded already.
  std::filesystem::remove(copy.root() / "Sprite" / "look_shades_face.svg");
  auto runner = test::quietGame(copy.root().string());
  engine::World& world = runner->world();
  game::G::dc(world).Load();
  game::G::dc(world).AddMoney(500);
  // The purchase itself still succeeds; the missing sprite matters when the level dresses the sun.
  ASSERT_EQ(Wardrobe::buy(world, *findLook("shades")), Wardrobe::Purchase::Bought);
  test::playLevel(*runner, 1);
  // Both pointers are checked before the item is used, so a level that failed to start ends the
  // test with a message and not a crash.
  ASSERT_TRUE(game::GameScene::instance && game::GameScene::instance->itemAtt) << "the level began";
  engine::SceneObject& sun = game::GameScene::instance->itemAtt->object();
  for (std::size_t i = 0; i < sun.childCount(); ++i) {
    if (sun.child(i).name() == "Face") {
      EXPECT_EQ(sun.child(i).getComponent<engine::SpriteRenderer>()->sprite->path, "Sprite/sun_face");
    }
  }
  // Set by any captured line that names the missing sprite, whatever else was logged before or
  // after it.
  bool warned = false;
  for (const auto& line : runner->log().captured())
    warned = warned || line.text.find("Sprite/look_shades_face") != std::string::npos;
  EXPECT_TRUE(warned);
}

}  // namespace

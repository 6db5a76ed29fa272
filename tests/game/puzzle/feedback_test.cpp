// What the player sees and hears of the control item and the first level, in the shipped play scene: the pop
// and the sound of a pick-up, the shake and the knock of a drop that sets nothing off, the weather on the
// cloud, the first-time card and the instruction line brought back.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/flow/game_manager.h"
#include "game/hud/how_to_play.h"
#include "game/hud/play_ui.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/item_attribute.h"
#include "game/puzzle/item_feedback.h"
#include "game/puzzle/items_control.h"
#include "game/puzzle/weather_look.h"
#include "support/level_play.h"

#ifndef MISHAP_RESOURCES
#define MISHAP_RESOURCES "resources"
#endif

namespace {

using engine::Vec3;
using game::AttributeType;

// Both the first levels' control items start at (-3.5, 4.5); (6, 8) is open sky, where nothing happens.
constexpr Vec3 kStart{-3.5f, 4.5f, 0};
constexpr Vec3 kSky{6, 8, 0};

class Feedback : public ::testing::Test {
 protected:
  void start(int level) {
    runner = test::quietGame(MISHAP_RESOURCES);
    test::playLevel(*runner, level);
    runner->step();
  }
  engine::World& world() { return runner->world(); }
  engine::SceneObject& item() { return game::GameScene::instance->itemAtt->object(); }
  engine::SceneObject& picture() { return item().child(0); }  // the body of the sun or the cloud
  void listen() {
    engine::AudioSystem::of(world()).onEvent = [this](const engine::AudioEvent& e) {
      if (e.kind == engine::AudioEvent::Kind::Started && !e.clip.empty()) heard.push_back(e.clip);
    };
  }
  void press(Vec3 at) {
    runner->mouseDown(engine::Camera::main(world())->worldToScreen(at));
    runner->step();
  }
  void releaseAt(Vec3 at) {
    const auto screen = engine::Camera::main(world())->worldToScreen(at);
    runner->mouseMove(screen);
    runner->step();
    runner->mouseUp(screen);
    runner->step();
  }

  std::unique_ptr<engine::HeadlessRunner> runner;
  std::vector<std::string> heard;  // the clips started so far, by name
};

TEST_F(Feedback, APickUpPopsThePicturesAndSoundsWhileTheItemKeepsItsCarriedScale) {
  start(1);
  listen();
  const Vec3 size = picture().localScale();
  press(kStart);
  runner->step(4);
  EXPECT_GT(picture().localScale().x, size.x * 1.05f) << "the pictures swell";
  EXPECT_FLOAT_EQ(item().localScale().x, 1.2f) << "the item itself is carried as always";
  runner->runFor(game::ItemFeedback::kPopSeconds);
  EXPECT_EQ(picture().localScale(), size) << "and settle back";
  EXPECT_NE(std::find(heard.begin(), heard.end(), "pop"), heard.end()) << "the pick sound";
}

TEST_F(Feedback, ADropThatSetsNothingOffKnocksAndShakesThenGoesHomeAsAlways) {
  start(1);
  press(kStart);
  runner->runFor(0.3f);
  listen();
  const Vec3 place = picture().localPosition();
  releaseAt(kSky);
  float widest = 0;
  for (int i = 0; i < 15; ++i) {
    runner->step();
    widest = std::max(widest, std::abs(picture().localPosition().x - place.x));
  }
  EXPECT_GT(widest, 0.05f) << "it shakes";
  EXPECT_LE(widest, game::ItemFeedback::kShakeWidth);
  runner->runFor(game::ItemFeedback::kShakeSeconds);
  EXPECT_EQ(picture().localPosition(), place) << "and stops where it was";
  EXPECT_NE(std::find(heard.begin(), heard.end(), "miss"), heard.end()) << "the knock";
  runner->runFor(0.7f);
  EXPECT_EQ(item().position(), kStart) << "the return keeps its time";
}

TEST_F(Feedback, TheCloudCarriesTheChosenWeatherAndLeavesItBehindWhenItFadesOut) {
  start(2);
  const auto weather = [&]() -> engine::SceneObject* { return item().find(game::WeatherLook::kChildName); };
  runner->step();
  EXPECT_TRUE(!weather() || !weather()->activeSelf()) << "no weather before the choice";
  for (const auto& [attribute, picture] :
       std::vector<std::pair<AttributeType, std::string>>{{AttributeType::Rain, "Sprite/cloud_rain"},
                                                          {AttributeType::Snow, "Sprite/cloud_snow"},
                                                          {AttributeType::Wind, "Sprite/cloud_wind"}}) {
    game::GameManager::instance->ItemAttributeBtnOnClick(attribute);
    runner->runFor(0.3f);
    ASSERT_TRUE(weather() && weather()->activeInHierarchy()) << picture;
    EXPECT_EQ(weather()->getComponent<engine::SpriteRenderer>()->sprite->path, picture);
    const auto* drops = weather()->getComponentInChildren<engine::ParticleEmitter>();
    ASSERT_TRUE(drops);
    EXPECT_TRUE(drops->isEmitting());
    EXPECT_FALSE(drops->particles().empty());
  }
  press(kStart);
  releaseAt(kSky);  // nothing happens: the cloud fades out on its way home
  runner->runFor(0.45f);
  EXPECT_FALSE(weather()->activeSelf()) << "the weather goes with the cloud";
  runner->runFor(0.7f);
  EXPECT_TRUE(weather()->activeSelf()) << "and comes back with it";
}

TEST_F(Feedback, TheFirstLevelTellsHowToPlayOnceAndTheInstructionComesBackOnDemand) {
  start(1);
  game::HowToPlay& card = *game::GameManager::instance->howToPlay;
  ASSERT_TRUE(card.showing());
  EXPECT_EQ(card.message->text, game::HowToPlay::kSunText);
  game::PlayUI& hud = *game::GameManager::instance->playUI;
  press({0, -2, 0});  // the first press in the scene: the player has begun
  EXPECT_FALSE(card.showing());
  EXPECT_FALSE(hud.tipText->object().activeSelf()) << "the instruction line hides, as always";
  EXPECT_EQ(world().prefs().getInt(game::HowToPlay::kSeenKey, 0), 1);

  game::GameManager::instance->ShowInstruction();  // the "?" button
  EXPECT_TRUE(hud.tipText->object().activeSelf());
  EXPECT_EQ(hud.tipText->text, "DRAG THE SUN");

  test::playLevel(*runner, 1);  // the first level again: remembered
  EXPECT_FALSE(game::GameManager::instance->howToPlay->showing());
}

TEST_F(Feedback, TheCardIsForTheFirstLevelOnly) {
  start(2);
  EXPECT_FALSE(game::GameManager::instance->howToPlay->showing());
  game::GameManager::instance->ShowInstruction();  // before the weather is chosen there is no instruction yet
  EXPECT_TRUE(game::GameManager::instance->howToPlay->showing());
  EXPECT_EQ(game::GameManager::instance->howToPlay->message->text, game::HowToPlay::kCloudText);
}

}  // namespace

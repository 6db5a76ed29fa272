// The game's busiest accident as a player hears it: the shipped play scene with its music, every frame's
// voices mixed as the desktop's sound device mixes them, into a buffer instead of a device.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "game/flow/game_manager.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/item_attribute.h"
#include "support/level_play.h"

namespace {

constexpr int kRecordingRate = 44100;
constexpr int kFramesPerStep = kRecordingRate / 60;  // a headless frame is 1/60 s

// Mixes the world's voices after every frame, and keeps what a recording of them would show.
struct Recording {
  engine::AudioMixer mixer{kRecordingRate};
  std::vector<float> buffer = std::vector<float>(2 * kFramesPerStep);
  float peak = 0;
  long fullScale = 0;  // samples that a 16-bit recording writes at its largest value
  long limited = 0;    // samples the master's limiter bent
  long samples = 0;

  void frame(engine::World& world) {
    const engine::AudioSystem* audio = engine::AudioSystem::find(world);
    mixer.publish(audio ? audio->voices() : std::vector<engine::AudioVoice>{}, world.clock().timeScale());
    mixer.mix(buffer.data(), kFramesPerStep);
    for (const float s : buffer) {
      peak = std::max(peak, std::abs(s));
      if (std::abs(s) * 32768.0f >= 32767.0f) ++fullScale;
      if (std::abs(s) > engine::AudioMixer::kLimiterKnee) ++limited;
    }
    samples += static_cast<long>(buffer.size());
  }
};

// Level 8's storm is the busiest accident (a rain loop, three thunderclaps and a strike over the music); on
// level 21 too the sounds, each under full scale, once summed over it.
TEST(Mix, TheBusiestAccidentsWithTheMusicStayUnderFullScale) {
  for (const int level : {8, 21}) {
    SCOPED_TRACE(level);
    auto runner = test::quietGame(MISHAP_RESOURCES);
    Recording rec;
    test::playLevel(*runner, level);
    game::GameScene& scene = *game::GameScene::instance;
    const auto& answer = scene.curData.answer;
    const auto& point = scene.curData.eventPoints.at(static_cast<std::size_t>(answer.eventPointIndex));
    const auto& event = point.tiggerEvents.at(static_cast<std::size_t>(answer.eventIndex));
    for (int i = 0; i < 30; ++i) {  // the music comes in
      runner->step();
      rec.frame(runner->world());
    }
    if (event.ctrlItemType == game::ItemType::Cloud)
      game::GameManager::instance->ItemAttributeBtnOnClick(event.attribute);
    if (scene.itemAtt) test::dragWorld(*runner, scene.itemAtt->startPos, point.pos);
    for (int i = 0; i < 60 * 6; ++i) {  // the accident, the result and its tune
      runner->step();
      rec.frame(runner->world());
    }
    EXPECT_GT(rec.peak, 0.5f) << "the accident was heard";
    EXPECT_LE(rec.peak, engine::AudioMixer::kLimiterCeiling);
    EXPECT_EQ(rec.fullScale, 0);
    EXPECT_LT(rec.limited, rec.samples / 1000) << "the headroom keeps nearly all of it clear of the limiter";
  }
}

}  // namespace

/*
 * Drives the game's audio manager inside a headless world, where frames advance only when a test
 * steps the runner, so delays, clip ends and fades fall at known times. Tests change the stored
 * sound switch through the world's preferences and then call UpdateAudioStatus to make a running
 * manager take it up. Named sounds are checked on child objects bearing their names, unnamed ones
 * and music on the manager's own two sources. Each test steps once after creating a manager,
 * before playing anything through it.
 */
#include "game/audio/audio_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "game/data/g.h"

using game::AudioManager;
using game::AudioStatus;

namespace {

// A silent clip with 1000 samples to the second, so its length is exact: 0.5 seconds gives 500
// zero samples.
std::shared_ptr<const engine::AudioClip> clip(const std::string& name, float seconds) {
  return std::make_shared<engine::AudioClip>(name, 1, 1000,
                                             std::vector<float>(static_cast<std::size_t>(seconds * 1000)));
}

class Sound : public ::testing::Test {
 protected:
  Sound() {
    engine::WorldOptions o;
    o.logToStderr = false;
    runner = std::make_unique<engine::HeadlessRunner>(o);
  }
  engine::World& world() { return runner->world(); }
  AudioManager& makeManager() {
    engine::SceneObject& o = world().createObject("AudioManager");
    o.addComponent<engine::AudioSource>();
    o.addComponent<engine::AudioSource>();
    return o.addComponent<AudioManager>();
  }
  // Only for a name whose source has already been made: a missing child or component would be a
  // null dereference here.
  engine::AudioSource& named(AudioManager& m, const std::string& name) {
    return *m.object().findChild(name)->getComponent<engine::AudioSource>();
  }

  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(Sound, ANamedSoundIsNotReplacedWhileItPlays) {
  AudioManager& m = makeManager();
  runner->step();
  m.PlaySfx("OnShot1", clip("crash", 1), 0, 0.8f, 1, false);
  m.PlaySfx("OnShot1", clip("bang", 1), 0, 1, 1, false);
  EXPECT_EQ(named(m, "OnShot1").clip->name(), "crash");
  EXPECT_EQ(m.nameAudioDict.size(), 1u);
  // Just past the one-second clip, so the name is free again for the next call.
  runner->runFor(1.1f);
  EXPECT_FALSE(named(m, "OnShot1").isPlaying()) << "the one-shot ended with its clip";
  // The new clip and the Play status are there at once, although the half-second delay has not run
  // yet.
  m.PlaySfx("OnShot1", clip("bang", 1), 0.5f, 1, 1, false);
  EXPECT_EQ(named(m, "OnShot1").clip->name(), "bang");
  EXPECT_EQ(m.audioStatusDict["OnShot1"], AudioStatus::Play);
}

TEST_F(Sound, SwitchingOffSilencesTheLoopAndSwitchingOnRestoresItsVolume) {
  AudioManager& m = makeManager();
  runner->step();
  m.PlaySfx("BgSfx", clip("rain", 0.5f), 0, 0.6f, 1, true);
  world().prefs().setInt(game::G::AUDIO, 0);
  m.UpdateAudioStatus();
  runner->runFor(1);
  EXPECT_TRUE(named(m, "BgSfx").isPlaying()) << "it loops on, silently";
  EXPECT_EQ(named(m, "BgSfx").volume, 0);
  m.PlaySfx("OnShot1", clip("bang", 1), 0, 1, 1, false);
  m.PlaySfx(clip("tap", 0.1f), 0, 1);
  EXPECT_EQ(m.object().findChild("OnShot1"), nullptr) << "while off no sound starts and no source is made";
  EXPECT_EQ(m.srcSfx->oneShotCount(), 0u);

  world().prefs().setInt(game::G::AUDIO, 1);
  m.UpdateAudioStatus();
  EXPECT_FLOAT_EQ(named(m, "BgSfx").volume, 0.6f);
  m.StopSfx("BgSfx");
  EXPECT_FALSE(named(m, "BgSfx").isPlaying());
  m.PauseSfx("BgSfx");
  EXPECT_EQ(m.audioStatusDict["BgSfx"], AudioStatus::Stop) << "a stopped source is not paused";
  m.StopSfx("Nothing");  // no such source: nothing happens
}

TEST_F(Sound, ADelayedOneShotPlaysEvenIfTheSoundWentOffMeanwhile) {
  AudioManager& m = makeManager();
  runner->step();
  // Accepted while the sound is on. At 0.25 s the delay of 0.2 s is over and the half-second clip
  // is still playing, so it counts as one.
  m.PlaySfx(clip("tap", 0.5f), 0.2f, 1);
  world().prefs().setInt(game::G::AUDIO, 0);
  m.UpdateAudioStatus();
  runner->runFor(0.25f);
  EXPECT_EQ(m.srcSfx->oneShotCount(), 1u);
}

TEST_F(Sound, TheFirstManagerStaysAcrossScenesAndLaterOnesRemoveThemselves) {
  AudioManager& first = makeManager();
  runner->step();
  // A handle rather than a reference, because the object is destroyed during the next step and the
  // handle then tests false.
  engine::Handle<engine::SceneObject> second = &makeManager().object();
  runner->step();
  EXPECT_FALSE(second);
  EXPECT_EQ(AudioManager::instance.get(), &first);
  EXPECT_TRUE(first.object().keptAcrossScenes());
}

TEST_F(Sound, AStoredSwitchOtherThanOneIsOffAtStartButOnAfterAnUpdate) {
  // Start takes only 1 as on, while UpdateAudioStatus also accepts 2.
  world().prefs().setInt(game::G::AUDIO, 2);
  AudioManager& m = makeManager();
  runner->step();
  EXPECT_FALSE(m.isAudio);
  m.UpdateAudioStatus();
  EXPECT_TRUE(m.isAudio);
}

// The cues run as the sounds would, heard or not: from their delay to their clip's end, a loop until stopped,
// and a cue is not replaced while it lasts.
TEST_F(Sound, CuesLastAsTheirSoundsWouldWhetherTheSoundIsOnOrOff) {
  for (const int sound : {1, 0}) {
    SCOPED_TRACE(sound);
    world().prefs().setInt(game::G::AUDIO, sound);
    AudioManager& m = makeManager();
    runner->step();
    const auto names = [&] {
      std::vector<std::string> out;
      for (const auto& c : m.soundingCues())
        out.push_back(c->name());
      return out;
    };
    m.PlaySfx("OnShot1", clip("crack", 0.5f), 0.3f, 1, 1, false);
    m.PlaySfx("BgSfx", clip("rain", 0.2f), 0, 1, 1, true);
    EXPECT_THAT(names(), ::testing::ElementsAre("rain"));
    // Passes the 0.3 s delay: crack sounds from 0.3 to 0.8 s, so bang is refused at 0.35 s and
    // crack is gone at 0.85 s.
    runner->runFor(0.35f);
    m.PlaySfx("OnShot1", clip("bang", 1), 0, 1, 1, false);  // crack still sounds
    EXPECT_THAT(names(), ::testing::ElementsAre("rain", "crack")) << "the latest started last";
    runner->runFor(0.5f);
    EXPECT_THAT(names(), ::testing::ElementsAre("rain")) << "the crack is over, the rain loops on";
    m.StopSfx("BgSfx");
    EXPECT_THAT(names(), ::testing::IsEmpty());
    EXPECT_EQ(m.nameAudioDict.empty(), sound == 0) << "no source is made while the sound is off";
    // The first manager stays and later ones remove themselves, so this one must be gone before
    // the next round makes its own.
    m.object().destroy();
    runner->step();
  }
}

}  // namespace

TEST_F(Sound, StoppingALoopLetsItFadeAndStoppingAOneShotCutsIt) {
  struct Row {
    bool loop;
    std::size_t fading;
  };
  for (const Row row : {Row{true, 1}, Row{false, 0}}) {
    SCOPED_TRACE(row.loop ? "loop" : "one-shot");
    AudioManager& m = makeManager();
    runner->step();
    m.PlaySfx("BgSfx", clip("rain", 2), 0, 1, 1, row.loop);
    // Far short of the two-second clip, so it is StopSfx that ends the sound and not the clip
    // running out.
    runner->step(3);
    m.StopSfx("BgSfx");
    engine::AudioSource& s = named(m, "BgSfx");
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(m.audioStatusDict["BgSfx"], AudioStatus::Stop);
    EXPECT_EQ(s.fadingCount(), row.fading);
    runner->runFor(AudioManager::kLoopFadeSeconds + 0.05f);
    EXPECT_TRUE(s.voices().empty()) << "the fade has ended";
    m.object().destroy();
    runner->step();
  }
}

TEST_F(Sound, MusicFollowsTheSoundSwitchAndKeepsPlayingTheSameLoop) {
  AudioManager& m = makeManager();
  runner->step();
  const auto menu = clip("music_menu", 2), play = clip("music_play", 2);
  m.PlayMusic(menu);
  EXPECT_TRUE(m.srcBgm->isPlaying());
  EXPECT_TRUE(m.srcBgm->loop);
  EXPECT_FLOAT_EQ(m.srcBgm->volume, m.musicVolume);
  runner->step(30);
  m.PlayMusic(menu);  // the same music goes on where it is
  // Thirty frames are half a second; a restarted loop would read 0 here.
  EXPECT_NEAR(m.srcBgm->time(), 0.5, 1e-3);

  world().prefs().setInt(game::G::AUDIO, 0);
  m.UpdateAudioStatus();
  EXPECT_TRUE(m.srcBgm->isPaused());
  // The new clip replaces the paused one and clears the pause, so switching on starts it from the
  // beginning rather than resuming at the old position.
  m.PlayMusic(play);  // chosen while off: it waits for the switch
  EXPECT_FALSE(m.srcBgm->isPlaying());
  EXPECT_FALSE(m.srcBgm->isPaused());
  EXPECT_EQ(m.srcBgm->clip, play);
  world().prefs().setInt(game::G::AUDIO, 1);
  m.UpdateAudioStatus();
  EXPECT_TRUE(m.srcBgm->isPlaying());
  EXPECT_EQ(m.srcBgm->time(), 0);

  m.PlayMusic(menu);  // another loop: the old one fades out under it
  EXPECT_EQ(m.srcBgm->fadingCount(), 1u);
  m.StopMusic();
  EXPECT_FALSE(m.srcBgm->isPlaying());
  // No frame has passed since the change of music, so the play loop is still fading when the menu
  // loop joins it.
  EXPECT_EQ(m.srcBgm->fadingCount(), 2u);
}

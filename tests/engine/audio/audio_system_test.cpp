/*
 * Plays silent clips of known length through the audio system of a headless world and checks its
 * events, voices and play times. Sources are made by the fixture, then played, and stepping the
 * runner moves their play heads on by one frame's time per step. Events reach the test through the
 * system's onEvent callback, as text or as a trigger for further changes. No sound device is
 * needed, since the tests look at what would be mixed, not at the mix.
 */
#include "engine/audio/audio_system.h"

#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_types.h"
#include "engine/core/prototype.h"
#include "engine/core/registry.h"
#include "support/recorder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

constexpr double kSystemFrame = HeadlessRunner::kFrameSeconds;

// Makes a silent mono clip at 1000 Hz, so a length of 0.2 seconds is 200 frames. Adding 0.5 before
// the cast rounds to the nearest frame; a product just under a whole number would otherwise lose
// one.
std::shared_ptr<const AudioClip> systemTone(const std::string& path, double seconds) {
  return std::make_shared<const AudioClip>(
      path, 1, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000 + 0.5)));
}

class AudioSystemTest : public ::testing::Test {
 protected:
  // Makes an object with a source whose clip is set but not playing; the test calls Play itself.
  AudioSource& source(const std::string& name, double clipSeconds = 0.5, SceneObject* parent = nullptr) {
    auto& s = world.createObject(name, parent).addComponent<AudioSource>();
    s.clip = systemTone("Audio/beep", clipSeconds);
    return s;
  }
  // Records every event as text, from now on.
  void listen() {
    AudioSystem::of(world).onEvent = [this](const AudioEvent& e) { events.push_back(e.text()); };
  }

  std::vector<std::string> events;  // declared before the runner: the world's last events land here
  HeadlessRunner runner{test::quietOptions()};
  World& world = runner.world();
};

TEST_F(AudioSystemTest, TheFirstSourceMakesTheWorldsSystemAndAddsItToTheFrameOnce) {
  EXPECT_EQ(AudioSystem::find(world), nullptr);
  AudioSource& a = source("A");
  AudioSystem* system = AudioSystem::find(world);
  ASSERT_NE(system, nullptr);
  source("B");
  EXPECT_EQ(AudioSystem::find(world), system);
  EXPECT_EQ(system->sourceCount(), 2u);

  a.Play();
  runner.step(6);
  // With two sources, a system that was added to the frame twice would have reached twelve frames
  // here.
  EXPECT_NEAR(a.time(), 6 * kSystemFrame, 1e-4);  // advanced once a frame, not once per source

  // Systems belong to a world: the sources above do not give another world one.
  HeadlessRunner other(test::quietOptions());
  EXPECT_EQ(AudioSystem::find(other.world()), nullptr);
}

TEST_F(AudioSystemTest, EventsTellEachStartAndStopWithTheObjectPathAndClipName) {
  listen();
  SceneObject& manager = world.createObject("AudioManager");
  AudioSource& s = source("BgSfx", 0.2, &manager);
  s.clip = systemTone("Audio/drop", 0.2);
  s.PlayDelayed(0.1f);
  // The delay of 0.1 seconds is not yet over after five frames, and it ends within the next two.
  runner.step(5);
  EXPECT_TRUE(events.empty());
  runner.step(2);
  s.PlayOneShot(systemTone("Audio/tap", 0.05));
  runner.step(4);
  // The 0.05 second one-shot has ended by now, so pausing and resuming are reported for the main
  // clip alone.
  s.Pause();
  s.UnPause();
  runner.step(12);
  s.Play();
  // Playing a source that already plays starts it again, which is reported as a stop followed by a
  // start.
  s.Play();
  // Switching off the parent stops the source on its child, which gives the last event.
  manager.setActive(false);
  EXPECT_THAT(events,
              ElementsAre("started AudioManager/BgSfx drop", "started AudioManager/BgSfx tap (one-shot)",
                          "stopped AudioManager/BgSfx tap (one-shot)", "paused AudioManager/BgSfx drop",
                          "resumed AudioManager/BgSfx drop", "stopped AudioManager/BgSfx drop",
                          "started AudioManager/BgSfx drop", "stopped AudioManager/BgSfx drop",
                          "started AudioManager/BgSfx drop", "stopped AudioManager/BgSfx drop"));
}

TEST_F(AudioSystemTest, MasterVolumeAndMuteScaleTheMixWithoutStoppingIt) {
  AudioSource& loud = source("Loud");
  AudioSource& soft = source("Soft");
  soft.volume = 0.5f;
  loud.Play();
  soft.Play();
  AudioSystem& system = AudioSystem::of(world);
  const auto gains = [&] {
    std::vector<float> out;
    // A voice's gain is the source's volume times the master volume, or 0 while muted. Muted
    // voices stay in the list, so both entries are still expected then.
    for (const AudioVoice& v : system.voices())
      out.push_back(v.gain);
    return out;
  };
  EXPECT_THAT(gains(), ElementsAre(1.0f, 0.5f));
  system.setMasterVolume(0.5f);
  EXPECT_THAT(gains(), ElementsAre(0.5f, 0.25f));
  system.setMuted(true);
  runner.step(6);
  EXPECT_THAT(gains(), ElementsAre(0.0f, 0.0f));
  EXPECT_NEAR(loud.time(), 6 * kSystemFrame, 1e-4);
  system.setMuted(false);
  // The master volume is limited to 1: the gains return to the sources' own volumes instead of
  // seven times them.
  system.setMasterVolume(7);
  EXPECT_THAT(gains(), ElementsAre(1.0f, 0.5f));
}

TEST_F(AudioSystemTest, AListenerThatThrowsIsLoggedAndPlaybackGoesOn) {
  AudioSystem::of(world).onEvent = [](const AudioEvent&) { throw std::runtime_error("trace is full"); };
  AudioSource& s = source("Speaker");
  s.Play();
  // One frame more than the half-second clip needs, so the stop event has been raised and its
  // exception logged.
  runner.step(31);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(world.log().contains(LogLevel::Error, "stopped Speaker beep\": trace is full"));
}

TEST_F(AudioSystemTest, AListenerMayStartStopAndAddSourcesInTheMiddleOfTheFrame) {
  AudioSource& first = source("First", 0.1);
  AudioSource& victim = source("Victim");
  AudioSource* added = nullptr;
  AudioSystem::of(world).onEvent = [&](const AudioEvent& e) {
    // What the handler does below raises events of its own; reacting to this one text keeps those
    // from running it again.
    if (e.text() != "stopped First beep") return;
    victim.object().setActive(false);
    // Adds a source while the system is in the middle of its turn, so the system's walk over its
    // sources must survive the list growing.
    added = &source("Added");
    added->Play();
    first.PlayOneShot(systemTone("Audio/tap", 0.1));
  };
  first.Play();
  victim.Play();
  runner.step(6);  // First ends in the sixth frame
  EXPECT_FALSE(victim.isPlaying());
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->isPlaying());
  EXPECT_EQ(added->time(), 0);  // added during the audio turn: it moves from the next frame on
  EXPECT_EQ(first.oneShotCount(), 1u);
  runner.step(1);
  EXPECT_NEAR(added->time(), kSystemFrame, 1e-4);
}

TEST_F(AudioSystemTest, ATemplateSetsTheFieldsAndLoadsTheClipByPath) {
  // Reads the same template with a different clip path each time, so that the good and the missing
  // clip differ in nothing else.
  const auto read = [&](const char* clipPath) {
    nlohmann::json j = nlohmann::json::parse(
        R"({"name": "Jingle", "components": [{"component": "AudioSource", "volume": 0.5, "pitch": 2,
            "loop": true, "playOnAwake": true, "mute": true}]})");
    j["components"][0]["clip"] = clipPath;
    return Prototype::read(j, "Templates/Jingle", world.registry(), world.resources());
  };
  SceneObject& jingle = world.instantiate(*read("audio/click"));
  AudioSource& s = *jingle.getComponent<AudioSource>();
  ASSERT_TRUE(s.clip);
  EXPECT_EQ(s.clip->name(), "click");
  EXPECT_FLOAT_EQ(s.volume, 0.5f);
  EXPECT_FLOAT_EQ(s.pitch, 2);
  EXPECT_TRUE(s.loop);
  EXPECT_TRUE(s.mute);
  // No frame has been stepped, so the source started during instantiate. Being muted does not keep
  // it from playing.
  EXPECT_TRUE(s.isPlaying());  // played on waking

  // Calls Stop by its registered name with no arguments, the way in for callers that know only the
  // type.
  s.type()->operation("Stop")->call(s, {});
  EXPECT_FALSE(s.isPlaying());

  try {
    read("audio/missing");
    ADD_FAILURE() << "read";
  } catch (const DataError& e) {
    // A missing clip already fails while the template is read, and the error names the template as
    // its file; the clip's path is in the message.
    EXPECT_EQ(e.file(), "Templates/Jingle");
    EXPECT_THAT(e.what(), ::testing::HasSubstr("audio/missing"));
  }
}

}  // namespace
}  // namespace engine

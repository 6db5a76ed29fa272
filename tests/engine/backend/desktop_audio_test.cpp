/*
 * Feeds the desktop mixer hand-made voices and inspects the samples it writes, with no sound
 * device involved. publish() hands over the voices of the current game frame and a time scale, and
 * mix() then fills a stereo buffer; the mixer keeps its fades and play heads between calls, so the
 * order of the two matters. A last test checks how SDL key codes map to engine keys.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/backend/sdl/audio_mixer.h"
#include "engine/backend/sdl/desktop.h"

namespace {

using engine::AudioClip;
using engine::AudioVoice;

constexpr int kRate = 44100;
constexpr int kFade = 177;  // frames of a 4 ms fade at 44.1 kHz, rounded up

// A flat signal makes the output easy to read: away from a fade, each sample is simply value times
// gain.
std::shared_ptr<const AudioClip> constant(float value, int frames) {
  return std::make_shared<AudioClip>("Audio/tone", 1, kRate,
                                     std::vector<float>(static_cast<std::size_t>(frames), value));
}

// The buffer holds interleaved stereo, so frame n sits at 2n on the left and 2n + 1 on the right.
// It starts out filled with 9, so a sample the mixer failed to write can't pass for silence or
// sound.
std::vector<float> mix(engine::AudioMixer& mixer, int frames) {
  std::vector<float> out(static_cast<std::size_t>(2 * frames), 9.0f);
  mixer.mix(out.data(), frames);
  return out;
}

TEST(DesktopAudio, FadesAVoiceInPlaysItAtItsGainAndFadesItOut) {
  engine::AudioMixer mixer(kRate);
  const auto clip = constant(0.5f, kRate);
  mixer.publish({AudioVoice{clip, 0, 0.5f, 1, false, false}}, 1);
  const auto in = mix(mixer, 1024);
  EXPECT_LT(in[0], 0.01f);
  // The fade-in is complete here, leaving 0.5 times the gain of 0.5.
  EXPECT_NEAR(in[2 * kFade], 0.25f, 1e-3f);
  EXPECT_NEAR(in[2 * 1000 + 1], 0.25f, 1e-3f);  // mono on both sides
  mixer.publish({}, 1);                         // the voice ended in the game
  const auto out = mix(mixer, 1024);
  EXPECT_GT(out[0], 0.2f);  // no click: it fades
  EXPECT_FLOAT_EQ(out[2 * kFade], 0);
  EXPECT_FLOAT_EQ(out[2 * 1023], 0);
}

TEST(DesktopAudio, KeepsItsOwnPlayHeadAcrossFramesAndResamplesByPitch) {
  engine::AudioMixer mixer(kRate);
  std::vector<float> ramp(kRate);
  // Each sample's value tells its own place in the clip, so the output shows where the play head
  // stands.
  for (std::size_t i = 0; i < ramp.size(); ++i)
    ramp[i] = static_cast<float>(i) / kRate;
  const auto clip = std::make_shared<AudioClip>("Audio/ramp", 1, kRate, ramp);
  mixer.publish({AudioVoice{clip, 0, 1, 0.5f, false, false}}, 1);
  auto out = mix(mixer, 1000);
  // At pitch 0.5 the head moves half a sample per frame: frame 999 reads place 499.5, between two
  // samples.
  EXPECT_NEAR(out[2 * 999], 999 * 0.5f / kRate, 1e-5f);
  // The game reports a slightly different place a frame later: the same voice, played on without a jump.
  mixer.publish({AudioVoice{clip, 520, 1, 0.5f, false, false}}, 1);
  // The mixer's own head stands at 500 while the game reported 520. Jumping there would be off by
  // 20 / 44100, about 45 times the tolerance.
  out = mix(mixer, 10);
  EXPECT_NEAR(out[0], 1000 * 0.5f / kRate, 1e-5f);
}

TEST(DesktopAudio, HoldsVoicesSilentWhileTheGameIsPausedAndEndsClipsThatDoNotLoop) {
  engine::AudioMixer mixer(kRate);
  const auto clip = constant(0.5f, 400);
  // A time scale of 0 holds the voice without using it up: published again at 1, it still plays
  // the clip's 400 frames from the start.
  mixer.publish({AudioVoice{clip, 0, 1, 1, false, false}}, 0);
  auto out = mix(mixer, 512);
  EXPECT_FLOAT_EQ(out[2 * 300], 0);
  mixer.publish({AudioVoice{clip, 0, 1, 1, false, false}}, 1);
  out = mix(mixer, 512);
  EXPECT_NEAR(out[2 * 300], 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(out[2 * 401], 0);                            // the clip is over
  mixer.publish({AudioVoice{clip, 0, 1, 1, true, false}}, 1);  // a looping voice wraps
  out = mix(mixer, 1024);
  // Frame 600 lies in the second round of the 400-frame clip.
  EXPECT_NEAR(out[2 * 600], 0.5f, 1e-3f);
}

TEST(DesktopAudio, AnInterfaceVoicePlaysOnWhileTheGameIsPaused) {
  engine::AudioMixer mixer(kRate);
  const auto clip = constant(0.5f, 400);
  AudioVoice tap{clip, 0, 1, 1, false, true};
  // Shares its clip and start with the ordinary voice and differs in the flags. If both were
  // heard, the sum would exceed the 0.5 expected below.
  tap.unscaled = true;
  mixer.publish({AudioVoice{clip, 0, 1, 1, false, false}, tap}, 0);
  const auto out = mix(mixer, 512);
  EXPECT_NEAR(out[2 * 300], 0.5f, 1e-3f) << "the tap alone is heard";
}

TEST(DesktopKeys, MapsSdlKeyCodesOntoTheEngineKeys) {
  EXPECT_EQ(engine::keyFromSdlKeycode('a'), engine::Key::A);
  EXPECT_EQ(engine::keyFromSdlKeycode('z'), engine::Key::Z);
  EXPECT_EQ(engine::keyFromSdlKeycode('7'), engine::Key::Num7);
  EXPECT_EQ(engine::keyFromSdlKeycode('\r'), engine::Key::Return);
  EXPECT_EQ(engine::keyFromSdlKeycode(27), engine::Key::Escape);
  EXPECT_EQ(engine::keyFromSdlKeycode((1 << 30) | 0x45), engine::Key::F12);  // SDL's scancode-based codes
  // A code with no engine key gives Unknown instead of failing.
  EXPECT_EQ(engine::keyFromSdlKeycode('~'), engine::Key::Unknown);
}

}  // namespace

#include "engine/audio/audio_mixer.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"

namespace {

using engine::AudioClip;
using engine::AudioVoice;

constexpr int kMixerRate = 44100;
constexpr int kMixerFade = 177;
constexpr float kHeadroom =
    engine::AudioMixer::kVoiceHeadroom;  // frames of a 4 ms fade at 44.1 kHz, rounded up

std::shared_ptr<const AudioClip> constantClip(float value, int frames) {
  return std::make_shared<AudioClip>("Audio/tone", 1, kMixerRate,
                                     std::vector<float>(static_cast<std::size_t>(frames), value));
}

std::vector<float> mixFrames(engine::AudioMixer& mixer, int frames) {
  std::vector<float> out(static_cast<std::size_t>(2 * frames), 9.0f);
  mixer.mix(out.data(), frames);
  return out;
}

TEST(AudioMixer, FadesAVoiceInPlaysItAtItsGainAndFadesItOut) {
  engine::AudioMixer mixer(kMixerRate);
  const auto clip = constantClip(0.5f, kMixerRate);
  mixer.publish({AudioVoice{clip, 0, 0.5f, 1, false, false}}, 1);
  const auto in = mixFrames(mixer, 1024);
  EXPECT_LT(in[0], 0.01f);
  EXPECT_NEAR(in[2 * kMixerFade], 0.25f * kHeadroom, 1e-3f);
  EXPECT_NEAR(in[2 * 1000 + 1], 0.25f * kHeadroom, 1e-3f);  // mono on both sides
  mixer.publish({}, 1);                                     // the voice ended in the game
  const auto out = mixFrames(mixer, 1024);
  EXPECT_GT(out[0], 0.2f * kHeadroom);  // no click: it fades
  EXPECT_FLOAT_EQ(out[2 * kMixerFade], 0);
  EXPECT_FLOAT_EQ(out[2 * 1023], 0);
}

TEST(AudioMixer, KeepsItsOwnPlayHeadAcrossFramesAndResamplesByPitch) {
  engine::AudioMixer mixer(kMixerRate);
  std::vector<float> ramp(kMixerRate);
  for (std::size_t i = 0; i < ramp.size(); ++i)
    ramp[i] = static_cast<float>(i) / kMixerRate;
  const auto clip = std::make_shared<AudioClip>("Audio/ramp", 1, kMixerRate, ramp);
  mixer.publish({AudioVoice{clip, 0, 1, 0.5f, false, false}}, 1);
  auto out = mixFrames(mixer, 1000);
  EXPECT_NEAR(out[2 * 999], 999 * 0.5f / kMixerRate * kHeadroom, 1e-5f);
  // The game reports a slightly different place a frame later: the same voice, played on without a jump.
  mixer.publish({AudioVoice{clip, 520, 1, 0.5f, false, false}}, 1);
  out = mixFrames(mixer, 10);
  EXPECT_NEAR(out[0], 1000 * 0.5f / kMixerRate * kHeadroom, 1e-5f);
}

TEST(AudioMixer, HoldsVoicesSilentWhileTheGameIsPausedAndEndsClipsThatDoNotLoop) {
  engine::AudioMixer mixer(kMixerRate);
  const auto clip = constantClip(0.5f, 400);
  mixer.publish({AudioVoice{clip, 0, 1, 1, false, false}}, 0);
  auto out = mixFrames(mixer, 512);
  EXPECT_FLOAT_EQ(out[2 * 300], 0);
  mixer.publish({AudioVoice{clip, 0, 1, 1, false, false}}, 1);
  out = mixFrames(mixer, 512);
  EXPECT_NEAR(out[2 * 300], 0.5f * kHeadroom, 1e-3f);
  EXPECT_FLOAT_EQ(out[2 * 401], 0);                            // the clip is over
  mixer.publish({AudioVoice{clip, 0, 1, 1, true, false}}, 1);  // a looping voice wraps
  out = mixFrames(mixer, 1024);
  EXPECT_NEAR(out[2 * 600], 0.5f * kHeadroom, 1e-3f);
}

TEST(AudioMixer, AnInterfaceVoicePlaysOnWhileTheGameIsPaused) {
  engine::AudioMixer mixer(kMixerRate);
  const auto clip = constantClip(0.5f, 400);
  AudioVoice tap{clip, 0, 1, 1, false, true};
  tap.unscaled = true;
  mixer.publish({AudioVoice{clip, 0, 1, 1, false, false}, tap}, 0);
  const auto out = mixFrames(mixer, 512);
  EXPECT_NEAR(out[2 * 300], 0.5f * kHeadroom, 1e-3f) << "the tap alone is heard";
}

TEST(AudioMixer, TheLimiterLeavesQuietSamplesAloneAndBendsLoudOnesUnderTheCeiling) {
  using engine::AudioMixer;
  struct Row {
    float in, low, high;  // the limited sample lies within [low, high]
  };
  const float knee = AudioMixer::kLimiterKnee, ceiling = AudioMixer::kLimiterCeiling;
  for (const Row row : {Row{0.5f, 0.5f, 0.5f}, Row{knee, knee, knee}, Row{-knee, -knee, -knee},
                        Row{knee + 1e-3f, knee + 0.99e-3f, knee + 1e-3f},  // no kink at the knee
                        Row{1, knee + 0.1f, ceiling}, Row{-1, -ceiling, -knee - 0.1f},
                        Row{4, ceiling - 1e-6f, ceiling}, Row{1e30f, ceiling - 1e-6f, ceiling}}) {
    const float out = AudioMixer::limit(row.in);
    EXPECT_GE(out, row.low) << row.in;
    EXPECT_LE(out, row.high) << row.in;
  }
  EXPECT_LT(AudioMixer::limit(1.0f), AudioMixer::limit(1.1f)) << "louder stays louder";
  EXPECT_EQ(AudioMixer::limit(std::nanf("")), 0);
}

// Four loud voices at once come out under full scale; the quiet voice after them is at its own level at
// once, not turned down by what came before.
TEST(AudioMixer, ALoudMomentStaysUnderFullScaleAndDoesNotTurnDownWhatFollows) {
  engine::AudioMixer mixer(kMixerRate);
  const auto loud = constantClip(0.9f, kMixerRate);
  const auto quiet = constantClip(0.3f, kMixerRate);
  std::vector<AudioVoice> four(4, AudioVoice{loud, 0, 1, 1, false, true});
  for (std::size_t i = 0; i < four.size(); ++i)
    four[i].position = static_cast<double>(i) * kMixerRate * 0.3;  // four voices, not one matched four times
  four.push_back(AudioVoice{quiet, 0, 1, 1, false, false});
  mixer.publish(four, 1);
  const auto burst = mixFrames(mixer, 2048);
  EXPECT_NEAR(burst[2 * 1000], engine::AudioMixer::limit((4 * 0.9f + 0.3f) * kHeadroom), 1e-4f);
  EXPECT_LE(burst[2 * 1000], engine::AudioMixer::kLimiterCeiling);
  mixer.publish({AudioVoice{quiet, 2048, 1, 1, false, false}}, 1);
  const auto after = mixFrames(mixer, 1024);
  EXPECT_NEAR(after[2 * (kMixerFade + 1)], 0.3f * kHeadroom, 1e-4f) << "no pumping";
}

}  // namespace

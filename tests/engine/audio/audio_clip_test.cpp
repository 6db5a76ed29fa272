/*
 * Decodes WAV bytes built in memory, fixture files and deliberately broken files, and checks the
 * float samples or the error that comes out. Well-formed input goes straight to the decoder and
 * through expectSamples, which compares the whole buffer and the access by frame and channel.
 * Broken input is written to a temporary folder and loaded through Resources, so that the error is
 * seen as a caller of the loader sees it. Samples are interleaved throughout: a frame holds one
 * sample for each channel.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio/wav_bytes.h"
#include "engine/io/resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::chunk;
using test::fmtChunk;
using test::int16s;
using test::le;
using test::wav;

// One row of the format table: the bytes of a whole file and what they must decode to. The samples
// are interleaved, so the expected frame count is their number divided by the channels.
struct Decoded {
  const char* label;
  std::string bytes;
  int channels;
  int rate;
  std::vector<float> samples;
};

// Checks a clip against interleaved samples. The sizes are asserted first because the loop indexes
// both vectors; a failed assertion leaves only this helper, not the calling test.
void expectSamples(const AudioClip& clip, const std::vector<float>& expected) {
  const std::vector<float> samples = clip.samples();
  ASSERT_EQ(samples.size(), expected.size());
  ASSERT_EQ(clip.sampleCount(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(samples[i], expected[i], 1e-7) << "sample " << i;
    const auto channels = static_cast<std::size_t>(clip.channels());
    // The flat index splits into frame and channel: in stereo, index 3 is frame 1, channel 1. Both
    // ways of reading must give exactly the same float.
    EXPECT_EQ(clip.sample(i / channels, static_cast<int>(i % channels)), samples[i]) << "sample " << i;
  }
}

TEST(AudioClipDecoding, EachSampleFormatBecomesFloatFrames) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Integer samples are divided by half their range, so the lowest value is exactly -1 and the
  // highest falls just short of 1. 8-bit data is unsigned around 128: 0x00 gives -1, 0x80 gives 0
  // and 0xFF gives 127/128. The wider formats are signed: 0x400000 in 24 bits is 4194304 / 8388608
  // = 0.5. The 8-bit string needs its explicit length because it begins with a zero byte.
  const std::vector<Decoded> table = {
      {"8-bit mono",
       wav(fmtChunk(1, 1, 8000, 8) + chunk("data", std::string("\x00\x80\xFF", 3))),
       1,
       8000,
       {-1, 0, 127 / 128.0f}},
      {"16-bit stereo",
       wav(fmtChunk(1, 2, 44100, 16) + chunk("data", int16s({-32768, 16384, 32767, -1}))),
       2,
       44100,
       {-1, 0.5f, 32767 / 32768.0f, -1 / 32768.0f}},
      {"24-bit mono",
       wav(fmtChunk(1, 1, 48000, 24) +
           chunk("data", le(0x800000, 3) + le(0x400000, 3) + le(0xFFFFFF, 3) + le(0x000001, 3))),
       1,
       48000,
       {-1, 0.5f, -1 / 8388608.0f, 1 / 8388608.0f}},
      {"32-bit integer",
       wav(fmtChunk(1, 1, 22050, 32) + chunk("data", le(0x80000000, 4) + le(0x40000000, 4))),
       1,
       22050,
       {-1, 0.5f}},
      {"32-bit float stereo, non-finite silenced",
       wav(fmtChunk(3, 2, 11025, 32) + chunk("data", test::floats<float>({0.25f, -0.75f, nan, inf}))),
       2,
       11025,
       {0.25f, -0.75f, 0, 0}},
      {"64-bit float",
       wav(fmtChunk(3, 1, 8000, 64) + chunk("data", test::floats<double>({0.125, -0.5}))),
       1,
       8000,
       {0.125f, -0.5f}},
      {"extensible 16-bit stereo",
       wav(test::extensibleFmtChunk(1, 2, 32000, 16) + chunk("data", int16s({16384, -16384}))),
       2,
       32000,
       {0.5f, -0.5f}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.label);
    const auto clip = AudioClip::fromWav(row.bytes, "Audio/row");
    EXPECT_EQ(clip->channels(), row.channels);
    EXPECT_EQ(clip->sampleRate(), row.rate);
    EXPECT_EQ(clip->frameCount(), row.samples.size() / static_cast<std::size_t>(row.channels));
    expectSamples(*clip, row.samples);
  }
}

TEST(AudioClipDecoding, ChunkLayoutsWritersProduceAreRead) {
  // The rows arrange these same two chunks differently, so a single expectation serves the whole
  // table: 1000 Hz and the samples 0.5 and -0.5.
  const std::string fmt16 = fmtChunk(1, 1, 1000, 16), data16 = chunk("data", int16s({16384, -16384}));
  const std::vector<std::pair<const char*, std::string>> table = {
      {"odd-sized unknown chunks around fmt, padded",
       wav(chunk("LIST", "abc") + fmt16 + chunk("junk", "x") + data16)},
      {"data before fmt", wav(data16 + fmt16)},
      {"RIFF size larger than the file", wav(fmt16 + data16, 0xFFFFFFF0)},
      {"RIFF size of 0", wav(fmt16 + data16, 0)},
      {"bytes past the RIFF size", wav(fmt16 + data16) + "LIST" + le(1000, 4)},
      {"a partial frame at the end", wav(fmt16 + chunk("data", int16s({16384, -16384}) + "\x01"))},
      {"a short tail after the last chunk", wav(fmt16 + data16 + std::string(3, '\0'))},
      {"a second fmt and data chunk", wav(fmt16 + data16 + fmtChunk(1, 2, 5, 8) + chunk("data", "zzzz"))},
  };
  // The extras must leave no trace. The odd byte after two 16-bit samples is dropped as a partial
  // frame, the first fmt and data chunks win over later ones, and what lies past the RIFF size is
  // not read as a chunk, or its claimed 1000 bytes would be an error.
  for (const auto& [label, bytes] : table) {
    SCOPED_TRACE(label);
    const auto clip = AudioClip::fromWav(bytes, "Audio/row");
    EXPECT_EQ(clip->sampleRate(), 1000);
    expectSamples(*clip, {0.5f, -0.5f});
  }

  // The pad byte of an odd last chunk may be missing.
  const auto unpadded = AudioClip::fromWav(
      wav(fmtChunk(1, 1, 1000, 8) + chunk("data", "\x80\xC0\x40", false)), "Audio/unpadded");
  // 0xC0 is 192, and (192 - 128) / 128 is 0.5; 0x40 gives -0.5 in the same way.
  expectSamples(*unpadded, {0, 0.5f, -0.5f});
}

// IMA ADPCM as sox writes it (`sox -n -r 8000 -c 2 -e ima-adpcm F synth 0.1 sine 440 sine 660 vol 0.5`)
// decodes to what sox decodes it to (`sox F -e signed-integer -b 16 F_decoded.wav`), sample for sample,
// each channel its own, and exactly as long as the fact chunk says: the last block is padded.
TEST(AudioClipDecoding, ImaAdpcmDecodesAsSoxDecodesIt) {
  for (const std::string name : {"ima_mono", "ima_stereo"}) {
    SCOPED_TRACE(name);
    const fs::path folder = fs::path(MISHAP_FIXTURES) / "audio";
    const auto clip = AudioClip::readWav(folder / (name + ".wav"), name);
    const auto pcm = AudioClip::readWav(folder / (name + "_decoded.wav"), name);
    EXPECT_EQ(clip->channels(), name == "ima_mono" ? 1 : 2);
    EXPECT_EQ(clip->sampleRate(), 8000);
    // 0.1 seconds at 8000 Hz. The count is in frames, so it is the same for mono and stereo.
    EXPECT_EQ(clip->frameCount(), 800u);
    // sox decodes the padding of the last block too.
    const std::vector<float> decoded = pcm->samples();
    // Cuts the reference to the clip's length. sampleCount covers all channels, which matches the
    // interleaved vector; the reference must be at least that long for the end iterator to be
    // valid.
    const std::vector<float> fromSox(decoded.begin(),
                                     decoded.begin() + static_cast<long>(clip->sampleCount()));
    expectSamples(*clip, fromSox);
  }
}

TEST(AudioClipDecoding, NameLengthAndFramesFollowThePathAndRate) {
  // Six samples in two channels are 3 frames, and at 4 frames a second they last 0.75 seconds. The
  // last sample, 6, is therefore frame 2, channel 1.
  const auto clip = AudioClip::fromWav(wav(fmtChunk(1, 2, 4, 16) + chunk("data", int16s({1, 2, 3, 4, 5, 6}))),
                                       "Audio/Ui/tap");
  EXPECT_EQ(clip->path(), "Audio/Ui/tap");
  EXPECT_EQ(clip->name(), "tap");
  EXPECT_EQ(clip->frameCount(), 3u);
  EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 0.75);
  EXPECT_NEAR(clip->sample(2, 1), 6 / 32768.0f, 1e-9);
}

TEST(AudioClipDecoding, LoaderReadsWavResourcesOnce) {
  Resources resources(MISHAP_FIXTURES);
  addAudioClipLoader(resources);
  const auto clip = resources.load<AudioClip>("audio/click");
  EXPECT_EQ(clip->name(), "click");
  EXPECT_EQ(clip->path(), "audio/click");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->sampleRate(), 8000);
  EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 0.05);
  // Compares the pointers, not the contents: a second load of the same path must hand back the
  // same clip.
  EXPECT_EQ(resources.load<AudioClip>("audio/click"), clip);
}

// Gives each test an empty folder on disk and removes it afterwards.
class AudioClipBadFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Clearing it first removes what an interrupted run with the same id may have left.
    root_ = fs::temp_directory_path() / ("mishap-audio-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "bad");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

// A file that is not there, and a folder, cannot be read: a ResourceError naming the sound and the file.
TEST_F(AudioClipBadFiles, WhatCannotBeReadIsAResourceErrorNamingTheFile) {
  for (const fs::path& file : {root_ / "bad/none.wav", root_ / "bad"}) {
    SCOPED_TRACE(file.string());
    try {
      AudioClip::readWav(file, "Audio/none");
      // Reached only when nothing was thrown; without it a successful read would pass the test
      // unnoticed.
      ADD_FAILURE() << "read";
    } catch (const ResourceError& e) {
      // The error's file is the name given to the clip, while the path on disk appears in the
      // message.
      EXPECT_EQ(e.file(), "Audio/none");
      EXPECT_THAT(e.what(), ::testing::HasSubstr("cannot read " + file.string()));
    }
  }
}

TEST_F(AudioClipBadFiles, EachIsADataErrorNamingTheFileAndTheFault) {
  const std::string fmt16 = fmtChunk(1, 1, 1000, 16), data16 = chunk("data", int16s({1, 2}));
  // Each row holds a file name, its bytes and a part of the expected message. A row should have
  // one fault, so some pass a block align explicitly: the computed one would be 0 for zero
  // channels or for one 4-bit channel. The short extensible row puts a new tag before the other 14
  // bytes of a plain fmt body, which makes 16 bytes: enough for a plain chunk, too few for an
  // extensible one. A step index of 89 is one past the last of the 89 IMA steps.
  const std::vector<std::tuple<std::string, std::string, std::string>> table = {
      {"empty", "", "too short"},
      {"text", "hello, this is not a sound file", "not a RIFF/WAVE file"},
      {"rifx", "RIFX" + le(4, 4) + "WAVE", "RIFX"},
      {"avi", "RIFF" + le(4, 4) + "AVI ", "not WAVE"},
      {"no_fmt", wav(data16), "no fmt chunk"},
      {"no_data", wav(fmt16), "no data chunk"},
      {"short_fmt", wav(chunk("fmt ", std::string(14, '\1')) + data16), "fewer than 16"},
      {"short_extensible", wav(chunk("fmt ", le(0xFFFE, 2) + fmt16.substr(10, 14)) + data16),
       "fewer than 40"},
      {"zero_channels", wav(fmtChunk(1, 0, 1000, 16, 2) + data16), "0 channels"},
      {"six_channels", wav(fmtChunk(1, 6, 1000, 16) + data16), "6 channels"},
      {"zero_rate", wav(fmtChunk(1, 1, 0, 16) + data16), "sample rate of 0"},
      {"adpcm", wav(fmtChunk(2, 1, 1000, 4, 1) + data16), "sample format 2"},
      {"ima_3_bit", wav(fmtChunk(0x11, 1, 1000, 3, 256) + data16), "3-bit codes"},
      {"ima_block_align", wav(fmtChunk(0x11, 2, 1000, 4, 12) + data16), "block align of 12"},
      {"ima_step_index", wav(fmtChunk(0x11, 1, 1000, 4, 8) + chunk("data", le(0, 2) + le(89, 1) + le(0, 5))),
       "step index of 89"},
      {"12_bit", wav(fmtChunk(1, 1, 1000, 12, 2) + data16), "12-bit integer"},
      {"16_bit_float", wav(fmtChunk(3, 1, 1000, 16) + data16), "16-bit float"},
      {"block_align", wav(fmtChunk(1, 2, 1000, 16, 2) + data16), "block align of 2"},
      {"truncated_data", wav(fmt16 + "data" + le(100, 4) + int16s({1, 2, 3})), "truncated"},
      {"chunk_past_end", wav("LIST" + le(1000, 4) + "ab" + fmt16 + data16), "past the end"},
  };
  Resources resources(root_);
  addAudioClipLoader(resources);
  for (const auto& [name, bytes, fault] : table) {
    SCOPED_TRACE(name);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load reads it.
    std::ofstream(root_ / "bad" / (name + ".wav"), std::ios::binary) << bytes;
    try {
      resources.load<AudioClip>("bad/" + name);
      ADD_FAILURE() << "decoded";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "bad/" + name);
      EXPECT_THAT(e.what(), ::testing::HasSubstr(fault));
      // The message starts with the resource path, without the temporary folder or the extension.
      EXPECT_THAT(e.what(), ::testing::StartsWith("bad/" + name + ": "));
    }
  }
}

}  // namespace
}  // namespace engine

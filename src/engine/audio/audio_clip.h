#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

// A decoded sound: interleaved samples from -1 to 1, one frame per sample time holding one sample per channel
// (left first in stereo). A 16-bit file keeps its samples as they are, in half the memory of floats (the
// game's music alone would take megabytes more); other files are kept as floats. Clips are immutable once
// made and shared by every source that plays them.
class AudioClip {
 public:
  // A clip from samples already decoded (tests, generated sounds). Throws std::logic_error for a channel
  // count other than 1 or 2, a sample rate of 0, or a sample count that is not a whole number of frames.
  AudioClip(std::string path, int channels, int sampleRate, std::vector<float> samples);
  // The same from 16-bit samples (full scale 32768), kept as they are.
  AudioClip(std::string path, int channels, int sampleRate, std::vector<std::int16_t> samples);

  // Decodes the bytes of a RIFF/WAVE file: integer PCM of 8, 16, 24 or 32 bits, float of 32 or 64 bits, or
  // IMA ADPCM, mono or stereo, at any rate. Throws DataError naming `path` when the file cannot be decoded.
  static std::shared_ptr<const AudioClip> fromWav(std::string_view bytes, std::string path);
  // Reads and decodes a file; a file that cannot be read is a ResourceError naming `path`.
  static std::shared_ptr<const AudioClip> readWav(const std::filesystem::path& file, std::string path);

  // The resource path ("Audio/tap") and its last segment ("tap"), which is what the game calls the clip.
  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }

  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }  // frames per second
  std::size_t sampleCount() const { return pcm16_.empty() ? samples_.size() : pcm16_.size(); }
  std::size_t frameCount() const { return sampleCount() / static_cast<std::size_t>(channels_); }
  double lengthSeconds() const { return static_cast<double>(frameCount()) / sampleRate_; }

  // Every sample as a float (a copy; the mixer reads them one by one).
  std::vector<float> samples() const;
  float sample(std::size_t frame, int channel) const {
    const std::size_t i = frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    return pcm16_.empty() ? samples_[i] : static_cast<float>(pcm16_[i]) * (1.0f / 32768.0f);
  }

 private:
  void check();  // throws std::logic_error, see the constructors; sets the name

  std::string path_, name_;
  int channels_;
  int sampleRate_;
  std::vector<float> samples_;       // or, for a 16-bit clip:
  std::vector<std::int16_t> pcm16_;  // these, samples_ empty
};

// Lets `resources` load AudioClip from ".wav" files.
void addAudioClipLoader(Resources& resources);

}  // namespace engine

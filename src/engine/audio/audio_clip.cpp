#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "engine/io/data_error.h"
#include "engine/io/resources.h"

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatImaAdpcm =
    0x11;  // 4 bits a sample: the browser build's sounds, a quarter the size
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t u16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t u32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A chunk id as text for messages; ids are meant to be ASCII, but a broken file may hold anything.
std::string chunkName(const unsigned char* p) {
  std::string out;
  for (int i = 0; i < 4; ++i)
    out += p[i] >= 0x20 && p[i] < 0x7F ? static_cast<char>(p[i]) : '?';
  return out;
}

struct Format {
  std::uint16_t encoding =
      0;  // kFormatPcm, kFormatFloat or kFormatImaAdpcm, after unwrapping the extensible form
  int channels = 0;
  int sampleRate = 0;
  int bytesPerSample = 0;  // PCM and float
  int blockAlign = 0;      // IMA ADPCM: the bytes of a block, and the frames it decodes to
  int framesPerBlock = 0;
};

// IMA ADPCM's step sizes and the change of the step's index that each 4-bit code makes.
constexpr std::int16_t kImaSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndexChange[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// One channel's state through a block: the last sample and the index of the step.
struct ImaChannel {
  int sample = 0;
  int index = 0;

  float decode(unsigned code) {
    const int step = kImaSteps[index];
    int diff = step >> 3;
    if (code & 1) diff += step >> 2;
    if (code & 2) diff += step >> 1;
    if (code & 4) diff += step;
    sample = std::clamp(code & 8 ? sample - diff : sample + diff, -32768, 32767);
    index = std::clamp(index + kImaIndexChange[code & 7], 0, 88);
    return static_cast<float>(sample) / 32768.0f;
  }
};

struct Span {
  std::size_t offset = 0, size = 0;
};

class WavReader {
 public:
  WavReader(std::string_view bytes, const std::string& path)
      : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()), path_(path) {}

  std::shared_ptr<const AudioClip> read() {
    if (size_ < 12) fail(fmt::format("too short for a RIFF/WAVE file ({} bytes)", size_));
    if (std::memcmp(data_, "RIFX", 4) == 0) fail("big-endian RIFX files are not supported");
    if (std::memcmp(data_, "RIFF", 4) != 0) fail("not a RIFF/WAVE file");
    if (std::memcmp(data_ + 8, "WAVE", 4) != 0) fail("a RIFF file, but not WAVE");

    // Streaming writers often leave the RIFF size wrong, so it only limits the chunks when it is plausible;
    // each chunk is still checked against the bytes really there.
    const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(u32(data_ + 4));
    const std::size_t end = riffEnd >= 12 && riffEnd < size_ ? static_cast<std::size_t>(riffEnd) : size_;

    std::optional<Format> format;
    std::optional<Span> samples;
    std::optional<std::uint32_t> factFrames;  // a compressed file's frame count, which its last block may pad
    std::size_t pos = 12;
    // Fewer than 8 bytes left cannot hold a chunk; such a tail is padding or junk and is ignored.
    while (pos + 8 <= end) {
      const std::string id = chunkName(data_ + pos);
      const std::size_t chunkSize = u32(data_ + pos + 4);
      const std::size_t body = pos + 8;
      if (chunkSize > end - body) {
        if (id == "data")
          fail(fmt::format("truncated: the data chunk holds {} bytes, but only {} follow it", chunkSize,
                           end - body));
        fail(fmt::format("the chunk \"{}\" at byte {} holds {} bytes, past the end of the file ({} bytes)",
                         id, pos, chunkSize, size_));
      }
      if (id == "fmt " && !format) format = readFormat(body, chunkSize);
      if (id == "data" && !samples) samples = Span{body, chunkSize};
      if (id == "fact" && chunkSize >= 4 && !factFrames) factFrames = u32(data_ + body);
      // Chunks start on even offsets; the pad byte after an odd chunk may be missing at the very end.
      pos = body + chunkSize + (chunkSize & 1);
    }
    if (!format) fail("no fmt chunk");
    if (!samples) fail("no data chunk");
    if (format->encoding == kFormatImaAdpcm) return decodeIma(*format, *samples, factFrames);
    return decode(*format, *samples);
  }

 private:
  [[noreturn]] void fail(const std::string& message) const { throw DataError(path_, "", message); }

  Format readFormat(std::size_t at, std::size_t size) const {
    if (size < 16) fail(fmt::format("the fmt chunk is {} bytes long, fewer than 16", size));
    const unsigned char* p = data_ + at;
    Format f;
    f.encoding = u16(p);
    const int channels = u16(p + 2);
    const std::uint32_t rate = u32(p + 4);
    const int blockAlign = u16(p + 12);
    const int bits = u16(p + 14);
    if (f.encoding == kFormatExtensible) {
      if (size < 40) fail(fmt::format("the extensible fmt chunk is {} bytes long, fewer than 40", size));
      f.encoding = u16(p + 24);  // the first two bytes of the sub-format GUID are the plain format tag
    }
    if (channels == 0) fail("0 channels");
    if (channels > 2) fail(fmt::format("{} channels; only mono and stereo are played", channels));
    if (rate == 0) fail("a sample rate of 0");
    if (rate > 1'000'000) fail(fmt::format("an implausible sample rate of {} Hz", rate));
    if (f.encoding == kFormatImaAdpcm) return imaFormat(p, size, channels, rate, blockAlign, bits);
    if (f.encoding == kFormatPcm) {
      if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        fail(fmt::format("{}-bit integer samples are not supported (8, 16, 24 or 32)", bits));
    } else if (f.encoding == kFormatFloat) {
      if (bits != 32 && bits != 64)
        fail(fmt::format("{}-bit float samples are not supported (32 or 64)", bits));
    } else {
      fail(fmt::format("the sample format {} is not supported (integer PCM, float or IMA ADPCM only)",
                       f.encoding));
    }
    f.channels = channels;
    f.sampleRate = static_cast<int>(rate);
    f.bytesPerSample = bits / 8;
    if (blockAlign != channels * f.bytesPerSample)
      fail(fmt::format("a block align of {} does not fit {} channel(s) of {} bits", blockAlign, channels,
                       bits));
    return f;
  }

  // IMA ADPCM as WAV writers lay it out: blocks that each start, per channel, with the first sample and the
  // step's index, followed by 4-bit codes (in stereo, four bytes of one channel, then four of the other).
  Format imaFormat(const unsigned char* p, std::size_t size, int channels, std::uint32_t rate, int blockAlign,
                   int bits) const {
    if (bits != 4) fail(fmt::format("IMA ADPCM with {}-bit codes is not supported (4 only)", bits));
    if (blockAlign < 4 * channels || (blockAlign - 4 * channels) % (4 * channels) != 0)
      fail(fmt::format("a block align of {} does not fit IMA ADPCM blocks of {} channel(s)", blockAlign,
                       channels));
    Format f;
    f.encoding = kFormatImaAdpcm;
    f.channels = channels;
    f.sampleRate = static_cast<int>(rate);
    f.blockAlign = blockAlign;
    f.framesPerBlock = (blockAlign - 4 * channels) * 2 / channels + 1;
    // The frame count the writer gives must be the one its blocks hold.
    if (size >= 20 && u16(p + 16) >= 2 && u16(p + 18) != f.framesPerBlock)
      fail(fmt::format("{} frames a block do not fit a block align of {}", u16(p + 18), blockAlign));
    return f;
  }

  std::shared_ptr<const AudioClip> decodeIma(const Format& f, Span span,
                                             std::optional<std::uint32_t> factFrames) const {
    const auto align = static_cast<std::size_t>(f.blockAlign);
    const auto channels = static_cast<std::size_t>(f.channels);
    std::vector<float> out;
    out.reserve(span.size / align * static_cast<std::size_t>(f.framesPerBlock) * channels);
    // A last block cut short still holds its header and whole groups of codes.
    for (std::size_t at = 0; at + 4 * channels <= span.size; at += align) {
      const unsigned char* block = data_ + span.offset + at;
      const std::size_t bytes = std::min(align, span.size - at);
      std::array<ImaChannel, 2> state;
      for (std::size_t c = 0; c < channels; ++c) {
        const unsigned char* h = block + 4 * c;
        state[c].sample = static_cast<std::int16_t>(u16(h));
        if (h[2] > 88) fail(fmt::format("an IMA ADPCM block at byte {} has a step index of {}", at, h[2]));
        state[c].index = h[2];
        out.push_back(static_cast<float>(state[c].sample) / 32768.0f);
      }
      // Each group of 4 bytes a channel carries 8 frames; the channels' groups take turns.
      const std::size_t groups = (bytes - 4 * channels) / (4 * channels);
      const std::size_t first = out.size();
      out.resize(first + groups * 8 * channels);
      for (std::size_t g = 0; g < groups; ++g) {
        for (std::size_t c = 0; c < channels; ++c) {
          const unsigned char* codes = block + 4 * channels + (g * channels + c) * 4;
          for (std::size_t k = 0; k < 8; ++k) {
            const unsigned code = k % 2 == 0 ? codes[k / 2] & 0x0F : codes[k / 2] >> 4;
            out[first + (g * 8 + k) * channels + c] = state[c].decode(code);
          }
        }
      }
    }
    if (factFrames && static_cast<std::size_t>(*factFrames) * channels < out.size())
      out.resize(static_cast<std::size_t>(*factFrames) * channels);
    return std::make_shared<const AudioClip>(path_, f.channels, f.sampleRate, std::move(out));
  }

  std::shared_ptr<const AudioClip> decode(const Format& f, Span span) const {
    const std::size_t frameBytes = static_cast<std::size_t>(f.channels * f.bytesPerSample);
    // A partial frame at the end carries no whole sample time and is dropped.
    const std::size_t count = span.size / frameBytes * static_cast<std::size_t>(f.channels);
    if (f.encoding != kFormatFloat && f.bytesPerSample == 2) {
      std::vector<std::int16_t> out(count);
      const unsigned char* p = data_ + span.offset;
      for (std::size_t i = 0; i < count; ++i, p += 2)
        out[i] = static_cast<std::int16_t>(u16(p));
      return std::make_shared<const AudioClip>(path_, f.channels, f.sampleRate, std::move(out));
    }
    std::vector<float> out(count);
    const unsigned char* p = data_ + span.offset;
    const auto width = static_cast<std::size_t>(f.bytesPerSample);
    for (std::size_t i = 0; i < count; ++i, p += width)
      out[i] = sampleAt(f, p);
    return std::make_shared<const AudioClip>(path_, f.channels, f.sampleRate, std::move(out));
  }

  static float sampleAt(const Format& f, const unsigned char* p) {
    if (f.encoding == kFormatFloat) {
      double v;
      if (f.bytesPerSample == 4) {
        float x;
        const std::uint32_t raw = u32(p);
        std::memcpy(&x, &raw, 4);
        v = x;
      } else {
        const std::uint64_t raw = u32(p) | (static_cast<std::uint64_t>(u32(p + 4)) << 32);
        std::memcpy(&v, &raw, 8);
      }
      // A NaN or infinity would poison everything mixed with it.
      return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
    }
    switch (f.bytesPerSample) {
      case 1:
        return static_cast<float>(p[0] - 128) / 128.0f;  // 8-bit samples are unsigned
      case 2:
        return static_cast<float>(static_cast<std::int16_t>(u16(p))) / 32768.0f;
      case 3: {
        const std::uint32_t raw = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                  (static_cast<std::uint32_t>(p[2]) << 16);
        const std::int32_t v = static_cast<std::int32_t>(raw << 8) >> 8;  // sign-extend 24 bits
        return static_cast<float>(v) / 8388608.0f;
      }
      default:
        return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(u32(p))) / 2147483648.0);
    }
  }

  const unsigned char* data_;
  std::size_t size_;
  const std::string& path_;
};

}  // namespace

AudioClip::AudioClip(std::string path, int channels, int sampleRate, std::vector<float> samples)
    : path_(std::move(path)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
  check();
}

AudioClip::AudioClip(std::string path, int channels, int sampleRate, std::vector<std::int16_t> samples)
    : path_(std::move(path)), channels_(channels), sampleRate_(sampleRate), pcm16_(std::move(samples)) {
  check();
}

void AudioClip::check() {
  if (channels_ < 1 || channels_ > 2) throw std::logic_error(path_ + ": an audio clip has 1 or 2 channels");
  if (sampleRate_ < 1) throw std::logic_error(path_ + ": an audio clip needs a sample rate above 0");
  if (sampleCount() % static_cast<std::size_t>(channels_) != 0)
    throw std::logic_error(path_ + ": the samples are not a whole number of frames");
  const auto slash = path_.find_last_of('/');
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::vector<float> AudioClip::samples() const {
  if (pcm16_.empty()) return samples_;
  std::vector<float> out(pcm16_.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<float>(pcm16_[i]) * (1.0f / 32768.0f);
  return out;
}

std::shared_ptr<const AudioClip> AudioClip::fromWav(std::string_view bytes, std::string path) {
  return WavReader(bytes, path).read();
}

std::shared_ptr<const AudioClip> AudioClip::readWav(const std::filesystem::path& file, std::string path) {
  // In one read into a text of the file's size: no growing buffer and no second copy beside it (a string
  // stream held the music twice over while it was read).
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);  // fails for a folder too
  std::ifstream in(file, std::ios::binary);
  std::string bytes;
  if (!ec && in) bytes.resize(static_cast<std::size_t>(size));
  if (ec || !in || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
    throw ResourceError(path, "", fmt::format("cannot read {}", file.string()));
  return fromWav(bytes, std::move(path));
}

void addAudioClipLoader(Resources& resources) {
  resources.addLoader<AudioClip>({".wav"},
                                 [](const ResourceFile& f) { return AudioClip::readWav(f.file, f.path); });
}

}  // namespace engine

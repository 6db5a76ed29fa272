#include "engine/audio/audio_clip.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/io/data_error.h"
#include "engine/io/resources.h"

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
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
  std::uint16_t encoding = 0;  // kFormatPcm or kFormatFloat, after unwrapping the extensible form
  int channels = 0;
  int sampleRate = 0;
  int bytesPerSample = 0;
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
      // Chunks start on even offsets; the pad byte after an odd chunk may be missing at the very end.
      pos = body + chunkSize + (chunkSize & 1);
    }
    if (!format) fail("no fmt chunk");
    if (!samples) fail("no data chunk");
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
    if (f.encoding == kFormatPcm) {
      if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        fail(fmt::format("{}-bit integer samples are not supported (8, 16, 24 or 32)", bits));
    } else if (f.encoding == kFormatFloat) {
      if (bits != 32 && bits != 64)
        fail(fmt::format("{}-bit float samples are not supported (32 or 64)", bits));
    } else {
      fail(fmt::format("the sample format {} is not supported (integer PCM or float only)", f.encoding));
    }
    f.channels = channels;
    f.sampleRate = static_cast<int>(rate);
    f.bytesPerSample = bits / 8;
    if (blockAlign != channels * f.bytesPerSample)
      fail(fmt::format("a block align of {} does not fit {} channel(s) of {} bits", blockAlign, channels,
                       bits));
    return f;
  }

  std::shared_ptr<const AudioClip> decode(const Format& f, Span span) const {
    const std::size_t frameBytes = static_cast<std::size_t>(f.channels * f.bytesPerSample);
    // A partial frame at the end carries no whole sample time and is dropped.
    const std::size_t count = span.size / frameBytes * static_cast<std::size_t>(f.channels);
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
  if (channels_ < 1 || channels_ > 2) throw std::logic_error(path_ + ": an audio clip has 1 or 2 channels");
  if (sampleRate_ < 1) throw std::logic_error(path_ + ": an audio clip needs a sample rate above 0");
  if (samples_.size() % static_cast<std::size_t>(channels_) != 0)
    throw std::logic_error(path_ + ": the samples are not a whole number of frames");
  const auto slash = path_.find_last_of('/');
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::shared_ptr<const AudioClip> AudioClip::fromWav(std::string_view bytes, std::string path) {
  return WavReader(bytes, path).read();
}

std::shared_ptr<const AudioClip> AudioClip::readWav(const std::filesystem::path& file, std::string path) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ResourceError(path, "", fmt::format("cannot read {}", file.string()));
  std::ostringstream bytes;  // in blocks: a character at a time took most of a check of every scene's sounds
  bytes << in.rdbuf();
  return fromWav(bytes.str(), std::move(path));
}

void addAudioClipLoader(Resources& resources) {
  resources.addLoader<AudioClip>({".wav"},
                                 [](const ResourceFile& f) { return AudioClip::readWav(f.file, f.path); });
}

}  // namespace engine

#pragma once

// Builds WAV files byte by byte, so that tests can make well-formed and broken ones alike.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

namespace test {

inline std::string le(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A chunk with its header; an odd body gets its pad byte unless told not to.
inline std::string chunk(const std::string& id, const std::string& body, bool pad = true) {
  std::string out = id + le(body.size(), 4) + body;
  if (pad && body.size() % 2 == 1) out += '\0';
  return out;
}

// A plain fmt chunk; blockAlign < 0 means the right one.
inline std::string fmtChunk(int tag, int channels, std::uint32_t rate, int bits, int blockAlign = -1) {
  const int align = blockAlign < 0 ? channels * bits / 8 : blockAlign;
  return chunk("fmt ", le(static_cast<std::uint64_t>(tag), 2) + le(static_cast<std::uint64_t>(channels), 2) +
                           le(rate, 4) + le(rate * static_cast<std::uint32_t>(align), 4) +
                           le(static_cast<std::uint64_t>(align), 2) +
                           le(static_cast<std::uint64_t>(bits), 2));
}

// The extensible form, whose real format tag sits at the start of the sub-format GUID.
inline std::string extensibleFmtChunk(int subTag, int channels, std::uint32_t rate, int bits) {
  const int align = channels * bits / 8;
  static constexpr char kGuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
  return chunk("fmt ", le(0xFFFE, 2) + le(static_cast<std::uint64_t>(channels), 2) + le(rate, 4) +
                           le(rate * static_cast<std::uint32_t>(align), 4) +
                           le(static_cast<std::uint64_t>(align), 2) +
                           le(static_cast<std::uint64_t>(bits), 2) + le(22, 2) +
                           le(static_cast<std::uint64_t>(bits), 2) + le(channels == 2 ? 3 : 4, 4) +
                           le(static_cast<std::uint64_t>(subTag), 2) + std::string(kGuidTail, 14));
}

// RIFF/WAVE around the chunks; riffSize overrides the size field.
inline std::string wav(const std::string& chunks, std::optional<std::uint32_t> riffSize = {}) {
  return "RIFF" + le(riffSize.value_or(static_cast<std::uint32_t>(4 + chunks.size())), 4) + "WAVE" + chunks;
}

inline std::string int16s(std::initializer_list<int> values) {
  std::string out;
  for (int v : values)
    out += le(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
  return out;
}

template <class F>
std::string floats(std::initializer_list<F> values) {
  std::string out;
  for (F v : values) {
    char raw[sizeof(F)];
    std::memcpy(raw, &v, sizeof(F));
    out.append(raw, sizeof(F));
  }
  return out;
}

}  // namespace test

/*
 * Converts one 0xAARRGGBB word at a time between premultiplied and straight alpha, rounding each
 * channel to the nearest value.
 */
#include "engine/backend/sdl/pixels.h"

#include <algorithm>

namespace engine {

namespace {
std::uint32_t channel(std::uint32_t argb, int shift) {
  return (argb >> shift) & 0xffu;
}
}  // namespace

std::uint32_t unpremultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  std::uint32_t out = a << 24;
  // A channel of 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap keeps a channel larger
  // than its alpha from spilling into its neighbour.
  for (int shift : {16, 8, 0})
    out |= std::min(255u, (channel(p, shift) * 255 + a / 2) / a) << shift;
  return out;
}

std::uint32_t premultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  std::uint32_t out = a << 24;
  for (int shift : {16, 8, 0})
    out |= ((channel(p, shift) * a + 127) / 255) << shift;
  return out;
}

}  // namespace engine

/*
 * Samples the colour keys and the alpha keys separately through one shared template and joins the
 * two results. The binary search needs keys in time order, so sortKeys must run after keys change
 * and before evaluate.
 */
#include "engine/math/gradient.h"

#include <algorithm>

namespace engine {

namespace {

// The value of keys (in time order) at `time`: the segment around it blended or held.
template <class Key, class Value, class Get, class Mix>
Value sampleKeys(const std::vector<Key>& keys, float time, Gradient::Mode mode, Value none, Get get,
                 Mix mix) {
  if (keys.empty()) return none;
  // Finds the first key later than `time`, so a key exactly at `time` starts the segment, and of
  // several keys at one time the last counts.
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  if (next == keys.begin()) return get(keys.front());
  if (next == keys.end()) return get(keys.back());
  const Key& a = *(next - 1);
  if (mode == Gradient::Mode::Fixed) return get(a);
  const Key& b = *next;
  // With keys at 0.2 and 0.6, time 0.3 gives 0.1 / 0.4 = 0.25.
  const float f = (time - a.time) / (b.time - a.time);  // b.time > a.time: upper_bound skipped equal times
  return mix(get(a), get(b), f);
}

}  // namespace

void Gradient::sortKeys() {
  std::stable_sort(colorKeys.begin(), colorKeys.end(),
                   [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(),
                   [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
}

Color Gradient::evaluate(float time) const {
  Color c = sampleKeys(
      colorKeys, time, mode, Color{}, [](const ColorKey& k) { return k.color; },
      [](Color a, Color b, float f) {
        return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1};
      });
  // Replaces whatever alpha the colour sampling left in c.
  c.a = sampleKeys(
      alphaKeys, time, mode, 1.0f, [](const AlphaKey& k) { return k.alpha; },
      [](float a, float b, float f) { return a + (b - a) * f; });
  return c;
}

}  // namespace engine

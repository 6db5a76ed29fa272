#pragma once

#include <vector>

#include "engine/math/math.h"

namespace engine {

// A colour that changes along a value from 0 to 1: colour keys and alpha keys, each kept in order of their
// time. Colours may go above 1 (bright values for materials that take them); evaluating never clamps them.
// Before the first key the first value holds, after the last key the last one. Without colour keys the
// colour is white, without alpha keys the alpha is 1.
//
// In templates:
//   {"colorKeys": [{"time": 0, "color": "#FFE8B0"}, {"time": 1, "color": [0.2, 0.3, 0.8]}],
//    "alphaKeys": [{"time": 0, "alpha": 1}], "mode": "blend"}
struct Gradient {
  struct ColorKey {
    float time = 0;  // 0 to 1
    Color color;     // its alpha is not used: the alpha keys give it
  };
  struct AlphaKey {
    float time = 0;   // 0 to 1
    float alpha = 1;  // 0 to 1
  };
  enum class Mode {
    Blend,  // linear between keys; the default
    Fixed,  // each key's value holds until the next key
  };

  std::vector<ColorKey> colorKeys;
  std::vector<AlphaKey> alphaKeys;
  Mode mode = Mode::Blend;

  // Keys are put in time order (stably, so keys at one time keep their order); evaluate expects that.
  void sortKeys();
  Color evaluate(float time) const;

  friend bool operator==(const Gradient&, const Gradient&) = default;
  friend bool operator==(const ColorKey& a, const ColorKey& b) {
    return a.time == b.time && a.color == b.color;
  }
  friend bool operator==(const AlphaKey& a, const AlphaKey& b) {
    return a.time == b.time && a.alpha == b.alpha;
  }
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

// Checks on the pixels of drawn frames (0xAARRGGBB words).
namespace test {

struct Rgb {
  int r, g, b;
};

inline Rgb rgb(std::uint32_t p) {
  return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}

// Each channel within `tolerance` of the wanted one.
inline ::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 4) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.r << ", " << got.g << ", " << got.b << ") instead of ("
                                       << want.r << ", " << want.g << ", " << want.b << ")";
}

}  // namespace test

#include "game/actors/flash_limit.h"

#include <vector>

#include <gtest/gtest.h>

using game::FlashLimit;

namespace {

struct FlashCase {
  const char* what;
  std::vector<double> before;  // flashes already counted
  double now;
  double wait;  // seconds until the next may start
};

class FlashLimitCases : public testing::TestWithParam<FlashCase> {};

TEST_P(FlashLimitCases, HoldsBackTheFourthFlashOfASecond) {
  FlashLimit limit;
  for (const double t : GetParam().before)
    limit.record(t);
  EXPECT_NEAR(limit.waitFor(GetParam().now), GetParam().wait, 1e-9) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FlashLimitCases,
    testing::Values(FlashCase{"the first flash goes at once", {}, 0.5, 0},
                    FlashCase{"three in a second go at once", {0, 0.45}, 0.9, 0},
                    FlashCase{"the fourth waits until the first is a second old", {0, 0.45, 0.9}, 0.95, 0.05},
                    FlashCase{"a second after the first, it goes", {0, 0.45, 0.9}, 1.0, 0},
                    FlashCase{"the window moves on with each flash", {0, 0.45, 0.9, 1.0}, 1.1, 0.35},
                    FlashCase{"a burst in one frame waits a whole second", {2, 2, 2}, 2, 1},
                    FlashCase{"old flashes no longer count", {0, 0.1, 0.2}, 5, 0},
                    // A clock that adds sixtieths shows 1 s as a hair less; that is not a flash too early.
                    FlashCase{"the clock's rounding is on time", {0, 0.1, 0.2}, 1 - 1e-9, 0}),
    [](const testing::TestParamInfo<FlashCase>& param) { return "case" + std::to_string(param.index); });

// However the effects ask, no second ever holds more than three counted flashes.
TEST(FlashLimit, NoSecondHoldsMoreThanThree) {
  FlashLimit limit;
  std::vector<double> shown;
  for (int i = 0; i < 40; ++i) {
    const double asked = i * 0.07;  // far more than three a second
    const double at = asked + limit.waitFor(asked);
    limit.record(at);
    shown.push_back(at);
  }
  for (std::size_t i = 3; i < shown.size(); ++i)
    EXPECT_GE(shown[i] - shown[i - 3], 1.0 - 1e-6) << i;
}

}  // namespace

/*
 * Checks that a seed replays its sequence, that float draws cover a closed range and that integer
 * draws leave out the upper end. The float range tests share kRanges, and two searched seeds force
 * the highest and lowest draw, so rounding at the ends is tested directly instead of being left to
 * chance. The other tests use fixed seeds too, so a failure repeats on the next run.
 */
#include "engine/io/random.h"

#include <algorithm>
#include <array>
#include <vector>

#include <climits>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Seeds whose first float draw is the top and the bottom step of the grid (found by a search over seeds;
// they depend on the step count in Random::range).
constexpr std::uint64_t kTopSeed = 3138459;
constexpr std::uint64_t kBottomSeed = 5322908;

struct FloatRange {
  float min, max;
};
// Some of these are ranges where min + (max - min) * 1 rounds above max.
constexpr FloatRange kRanges[] = {
    {0.0f, 1.0f}, {-3.0f, -0.8f}, {-3.0f, 0.2f}, {-3.0f, 1.3f}, {-2.9f, -0.8f}, {-82.99115753f, 65.92066956f},
    {2.0f, 2.0f}, {-1e6f, 1e-3f},
};

TEST(Random, SameSeedGivesTheSameSequence) {
  Random a(42), b(42), c(43);
  std::vector<float> first;
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const float x = a.value();
    first.push_back(x);
    EXPECT_EQ(x, b.value());
    EXPECT_EQ(a.range(-5, 50), b.range(-5, 50));
    differs = differs || c.value() != x;
  }
  EXPECT_TRUE(differs) << "seeds 42 and 43 gave the same floats";

  // Seeding again replays the run.
  a.seed(42);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(a.value(), first[static_cast<std::size_t>(i)]);
    // Keeps the order of calls the same as in the first run, where an integer draw followed each
    // float.
    a.range(-5, 50);
  }
}

TEST(Random, FloatStaysInsideTheClosedRange) {
  Random random(7);
  for (const FloatRange& r : kRanges) {
    float lowest = r.max, highest = r.min;
    for (int i = 0; i < 20000; ++i) {
      const float x = random.range(r.min, r.max);
      lowest = std::min(lowest, x);
      highest = std::max(highest, x);
    }
    EXPECT_GE(lowest, r.min) << r.min << ".." << r.max;
    EXPECT_LE(highest, r.max) << r.min << ".." << r.max;
  }
}

TEST(Random, FloatReachesBothEnds) {
  Random random;
  random.seed(kTopSeed);
  // Checks the seeds first: if they no longer hit the ends, the exact comparisons below would fail
  // for a reason unrelated to range.
  ASSERT_EQ(random.value(), 1.0f) << "kTopSeed no longer draws the top step";
  random.seed(kBottomSeed);
  ASSERT_EQ(random.value(), 0.0f) << "kBottomSeed no longer draws the bottom step";

  for (const FloatRange& r : kRanges) {
    random.seed(kTopSeed);
    // Exact equality, so a result rounded even one float step above max fails.
    EXPECT_EQ(random.range(r.min, r.max), r.max) << r.min << ".." << r.max;
    random.seed(kBottomSeed);
    EXPECT_EQ(random.range(r.min, r.max), r.min) << r.min << ".." << r.max;
  }
}

TEST(Random, FloatIsSpreadOverTheRange) {
  Random random(11);
  constexpr int kDraws = 100000;
  std::array<int, 10> buckets{};
  double sum = 0;
  float lowest = 1, highest = 0;
  for (int i = 0; i < kDraws; ++i) {
    const float x = random.value();
    sum += x;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
    // A draw of exactly 1 gives index 10, one past the last bucket, so it is counted in bucket 9.
    ++buckets[std::min<std::size_t>(static_cast<std::size_t>(x * 10), 9)];
  }
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
  // Each bucket should hold 10000 draws, give or take 2000.
  for (int count : buckets)
    EXPECT_NEAR(count, kDraws / 10, kDraws / 50);
}

TEST(Random, IntExcludesTheUpperEnd) {
  Random random(3);
  struct Case {
    int min, maxExclusive;
  };
  // The last two cases touch the limits of int, where careless arithmetic on the bounds could
  // overflow.
  for (const Case& c :
       {Case{0, 3}, Case{-2, 2}, Case{7, 8}, Case{INT_MAX - 2, INT_MAX}, Case{INT_MIN, INT_MIN + 2}}) {
    std::vector<int> seen(static_cast<std::size_t>(c.maxExclusive - c.min), 0);
    for (int i = 0; i < 3000; ++i) {
      const int x = random.range(c.min, c.maxExclusive);
      ASSERT_GE(x, c.min);
      ASSERT_LT(x, c.maxExclusive);
      ++seen[static_cast<std::size_t>(x - c.min)];
    }
    // Each value must reach half its even share: with three values, more than 3000 / 3 / 2 = 500
    // draws.
    for (std::size_t v = 0; v < seen.size(); ++v)
      EXPECT_GT(seen[v], 3000 / static_cast<int>(seen.size()) / 2)
          << c.min << ".." << c.maxExclusive << " value " << c.min + static_cast<int>(v);
  }
}

// Equal or reversed bounds yield min. In the last case the difference of the bounds does not fit
// in an int.
TEST(Random, EmptyIntRangeGivesMin) {
  Random random(5);
  EXPECT_EQ(random.range(4, 4), 4);
  EXPECT_EQ(random.range(4, 1), 4);
  EXPECT_EQ(random.range(-1, -9), -1);
  EXPECT_EQ(random.range(INT_MAX, INT_MIN), INT_MAX);
}

}  // namespace
}  // namespace engine

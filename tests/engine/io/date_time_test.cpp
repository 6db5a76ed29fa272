/*
 * Checks tick arithmetic, the 64-bit binary form and the text form of a local date and time. A
 * LocalDateTime holds wall-clock ticks and an offset; universal ticks are the first minus the
 * second, and the binary form is built from those while the text shows the wall clock. Most tests
 * use fixed dates with known tick counts. The last two read the real clock, and one of them
 * switches the process time zone through a guard that restores it.
 */
#include "engine/io/date_time.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr std::int64_t kHour = 3600 * kTicksPerSecond;
constexpr std::uint64_t kLocalBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kBit62 = std::uint64_t{1} << 62;
// The low 62 bits, which hold the tick count; the two bits above them are checked on their own.
constexpr std::uint64_t kTickBits = kBit62 - 1;
// Midnight on 1 January 2024 is 738,885 days after 1 January of year 1. Times 86,400 seconds and
// ten million ticks a second, that gives this number.
constexpr std::int64_t kJan2024Utc = 638'396'640'000'000'000;

// Counts from the Unix epoch, so callers add kUnixEpochTicks to compare with ticks counted from
// year 1. The cast drops whatever is finer than one tick.
std::int64_t ticksSinceEpoch(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>>(
             t.time_since_epoch())
      .count();
}

TEST(TicksFromCivil, KnownDates) {
  EXPECT_EQ(ticksFromCivil(1, 1, 1), 0);
  EXPECT_EQ(ticksFromCivil(1970, 1, 1), kUnixEpochTicks);
  EXPECT_EQ(ticksFromCivil(2024, 1, 1), kJan2024Utc);
  EXPECT_EQ(ticksFromCivil(2024, 1, 1, 9, 30, 15),
            kJan2024Utc + 9 * kHour + (30 * 60 + 15) * kTicksPerSecond);
  EXPECT_EQ(ticksFromCivil(2024, 3, 1) - ticksFromCivil(2024, 2, 28), 2 * 24 * kHour);  // leap year
  EXPECT_EQ(ticksFromCivil(2023, 3, 1) - ticksFromCivil(2023, 2, 28), 24 * kHour);
  EXPECT_EQ(ticksFromCivil(1900, 3, 1) - ticksFromCivil(1900, 2, 28), 24 * kHour);  // not a leap year
  // 2000 divides by 400 and so keeps its leap day, unlike 1900 above, which divides by 100 only.
  EXPECT_EQ(ticksFromCivil(2000, 3, 1) - ticksFromCivil(2000, 2, 28), 2 * 24 * kHour);
}

TEST(LocalDateTime, BinaryOfTokyoNewYear) {
  // 09:00 on 1 January 2024 in a zone nine hours ahead is midnight universal time.
  const LocalDateTime tokyo{ticksFromCivil(2024, 1, 1, 9), 9 * kHour};
  EXPECT_EQ(tokyo.utcTicks(), kJan2024Utc);
  // The local flag is the sign bit, worth -2^63: -9223372036854775808 + 638396640000000000 =
  // -8584975396854775808.
  EXPECT_EQ(tokyo.toBinary(), INT64_C(-8584975396854775808));
  EXPECT_EQ(std::to_string(tokyo.toBinary()), "-8584975396854775808");
}

TEST(LocalDateTime, BinaryHoldsUniversalTicksWithTheLocalFlag) {
  struct Case {
    const char* what;
    LocalDateTime date;
    std::uint64_t tickBits;
  };
  const std::int64_t local = ticksFromCivil(2024, 1, 1);
  // The first three rows share one wall clock, so only the offset moves the stored ticks: five
  // hours behind stores local + 5 h, nine hours ahead stores local - 9 h.
  const Case cases[] = {
      {"behind universal time", {local, -5 * kHour}, static_cast<std::uint64_t>(local + 5 * kHour)},
      {"ahead of universal time", {local, 9 * kHour}, static_cast<std::uint64_t>(local - 9 * kHour)},
      {"at universal time", {local, 0}, static_cast<std::uint64_t>(local)},
      {"half-hour zone",
       {local, 5 * kHour + kHour / 2},
       static_cast<std::uint64_t>(local - 5 * kHour - kHour / 2)},
      // Midnight of year 1 in an eastern zone is before tick 0 in universal time: 2^62 is added.
      {"before tick 0", {0, 9 * kHour}, kBit62 - static_cast<std::uint64_t>(9 * kHour)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read as unsigned so that the masks below work on the plain bit pattern, with no sign
    // involved.
    const auto bits = static_cast<std::uint64_t>(c.date.toBinary());
    EXPECT_EQ(bits & kLocalBit, kLocalBit);
    // This holds for the row before tick 0 as well: 2^62 minus nine hours of ticks is still below
    // 2^62, so the wrapped count does not spill into this bit.
    EXPECT_EQ(bits & kBit62, 0u);
    EXPECT_EQ(bits & kTickBits, c.tickBits);
    EXPECT_LT(c.date.toBinary(), 0);
  }
}

TEST(LocalDateTime, FromUtcAddsTheOffsetToTheWallClock) {
  // The extra 250 ms is a quarter of a second, which shows that the fraction survives in the
  // ticks.
  const auto instant =
      std::chrono::sys_days{std::chrono::year{2024} / 1 / 1} + std::chrono::milliseconds(250);
  const LocalDateTime tokyo = LocalDateTime::fromUtc(instant, 9 * kHour);
  EXPECT_EQ(tokyo.utcTicks(), kJan2024Utc + kTicksPerSecond / 4);
  EXPECT_EQ(tokyo.localTicks, kJan2024Utc + 9 * kHour + kTicksPerSecond / 4);
  EXPECT_EQ(tokyo.utcOffsetTicks, 9 * kHour);

  const LocalDateTime newYork = LocalDateTime::fromUtc(instant, -5 * kHour);
  EXPECT_EQ(newYork.utcTicks(), kJan2024Utc + kTicksPerSecond / 4);
  // Five hours before midnight falls on the previous day, month and year; the quarter second is
  // not shown.
  EXPECT_EQ(newYork.toText(), "12/31/2023 19:00:00");
}

TEST(LocalDateTime, TextIsTheLocalWallClock) {
  struct Case {
    LocalDateTime date;
    const char* text;
  };
  // The rows with offsets of 9 and -8 hours print their local ticks unshifted. Several rows reach
  // a date by adding a day or a second to the one before, so the carry into the next day, month or
  // year is tested too.
  const Case cases[] = {
      {{ticksFromCivil(2024, 1, 1, 9), 9 * kHour}, "01/01/2024 09:00:00"},
      {{ticksFromCivil(2024, 2, 28) + 24 * kHour + 1, 0}, "02/29/2024 00:00:00"},  // leap day; sub-second cut
      {{ticksFromCivil(2024, 2, 29, 23, 59, 59), -8 * kHour}, "02/29/2024 23:59:59"},
      {{ticksFromCivil(2023, 2, 28) + 24 * kHour, 0}, "03/01/2023 00:00:00"},
      {{ticksFromCivil(2000, 2, 29, 12, 5, 7), 0}, "02/29/2000 12:05:07"},
      {{ticksFromCivil(1999, 12, 31, 23, 59, 59) + kTicksPerSecond, 0}, "01/01/2000 00:00:00"},
      {{0, 0}, "01/01/0001 00:00:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.date.toText(), c.text) << "local ticks " << c.date.localTicks;
}

// Sets TZ for one test and puts the old value back.
class TimeZoneGuard {
 public:
  explicit TimeZoneGuard(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    // The C library caches the zone; tzset makes it read the changed TZ.
    tzset();
  }
  ~TimeZoneGuard() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    // Without this the cached zone would outlive the restored variable and reach later tests.
    tzset();
  }
  TimeZoneGuard(const TimeZoneGuard&) = delete;
  TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(LocalDateTime, NowIsLocalAndCloseToTheSystemClock) {
  // The two clock readings enclose the call. They are cut to whole ticks, so equality must be
  // allowed at both ends.
  const std::int64_t before = kUnixEpochTicks + ticksSinceEpoch(std::chrono::system_clock::now());
  const LocalDateTime now = LocalDateTime::now();
  const std::int64_t after = kUnixEpochTicks + ticksSinceEpoch(std::chrono::system_clock::now());

  const auto bits = static_cast<std::uint64_t>(now.toBinary());
  EXPECT_EQ(bits & kLocalBit, kLocalBit);
  EXPECT_EQ(bits & kBit62, 0u);
  EXPECT_GE(now.utcTicks(), before);
  EXPECT_LE(now.utcTicks(), after);
  EXPECT_EQ(static_cast<std::int64_t>(bits & kTickBits), now.utcTicks());
}

TEST(LocalDateTime, NowTakesTheOffsetOfTheMachineZone) {
  // POSIX zone strings give the offset west of Greenwich: "JST-9" is nine hours ahead.
  struct Case {
    const char* zone;
    std::int64_t offset;
  };
  for (const Case& c : {Case{"JST-9", 9 * kHour}, Case{"EST5", -5 * kHour}, Case{"UTC0", 0}}) {
    // The guard lives for one pass of the loop, so the old zone is back before the next one is
    // set.
    TimeZoneGuard zone(c.zone);
    const std::int64_t system = kUnixEpochTicks + ticksSinceEpoch(std::chrono::system_clock::now());
    const LocalDateTime now = LocalDateTime::now();
    EXPECT_EQ(now.utcOffsetTicks, c.offset) << c.zone;
    // The subtraction is done in integers and only the small difference becomes a double; tick
    // counts of this size are beyond what a double holds exactly. Five seconds leaves room for a
    // slow machine.
    EXPECT_NEAR(static_cast<double>(now.utcTicks() - system), 0.0, 5.0 * kTicksPerSecond) << c.zone;
  }
}

}  // namespace
}  // namespace engine

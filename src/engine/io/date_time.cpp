/*
 * Converts between calendar fields and tick counts by pure arithmetic, and asks the C library only
 * for the zone offset. Both calendar conversions count days in 400-year eras of 146097 days whose
 * years begin on 1 March, and are inverses of each other. A LocalDateTime pairs wall-clock ticks
 * with the offset in force, from which the universal time is derived.
 */
#include "engine/io/date_time.h"

#include <ctime>

#include <fmt/format.h>

namespace engine {

namespace {
constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
constexpr std::int64_t kTickMask = (std::int64_t{1} << 62) - 1;

// Days since 0001-01-01 of a Gregorian date (Howard Hinnant's days-from-civil, shifted to year 1).
std::int64_t daysFromCivil(int year, int month, int day) {
  // January and February count as the end of the previous year, which puts the leap day last,
  // where it shifts no other month.
  year -= month <= 2;
  // Division truncates towards zero, so negative years are moved down first: year -1 gives era -1,
  // not 0, and the year of the era stays within 0 to 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yoe = static_cast<unsigned>(year - era * 400);
  // Day of the March-based year: 1 March gives 0, 1 January gives 1532 / 5 = 306.
  const unsigned doy =
      (153 * static_cast<unsigned>(month + (month > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(day) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t daysFromUnix = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
  // For 0001-01-01 the day of the era is 306, 306 - 719468 is -719162, and adding the 719162 days
  // up to 1970 gives 0.
  return daysFromUnix + kUnixEpochTicks / kTicksPerDay;
}

struct Civil {
  int year, month, day, hour, minute, second;
};

Civil civilFromTicks(std::int64_t ticks) {
  std::int64_t days = ticks / kTicksPerDay;
  std::int64_t rest = ticks % kTicksPerDay;
  // Rounds down to the day before for negative ticks, so the time of day is never negative: tick
  // -1 falls at 23:59:59.
  if (rest < 0) {
    rest += kTicksPerDay;
    --days;
  }
  const std::int64_t z = days - kUnixEpochTicks / kTicksPerDay + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing, or the last day of a leap year would land in the next
  // year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
  const auto secs = rest / kTicksPerSecond;
  return {year,
          month,
          day,
          static_cast<int>(secs / 3600),
          static_cast<int>(secs / 60 % 60),
          static_cast<int>(secs % 60)};
}
}  // namespace

std::int64_t ticksFromCivil(int year, int month, int day, int hour, int minute, int second) {
  return daysFromCivil(year, month, day) * kTicksPerDay +
         (std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second) * kTicksPerSecond;
}

LocalDateTime LocalDateTime::fromUtc(std::chrono::system_clock::time_point instant,
                                     std::int64_t utcOffsetTicks) {
  // Parts of a tick are dropped here.
  const auto sinceEpoch =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>>(
          instant.time_since_epoch())
          .count();
  return {kUnixEpochTicks + sinceEpoch + utcOffsetTicks, utcOffsetTicks};
}

LocalDateTime LocalDateTime::now() {
  // One reading serves both the time and the offset lookup, so they cannot straddle a zone change.
  const auto instant = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
  std::tm local{};
  localtime_r(&seconds, &local);
  return fromUtc(instant, static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond);
}

LocalDateTime LocalDateTime::fromLocalCivil(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;  // the zone's rule for that date decides
  std::int64_t offset = 0;
  // mktime serves only to find the offset; the ticks come from the arguments, so any adjustment it
  // makes to the fields is ignored. When it fails the offset stays 0.
  if (std::mktime(&local) != static_cast<std::time_t>(-1)) offset = local.tm_gmtoff;
  return {ticksFromCivil(year, month, day, hour, minute, second), offset * kTicksPerSecond};
}

std::int64_t LocalDateTime::toBinary() const {
  std::int64_t ticks = utcTicks();
  // Wraps a negative count into 62 bits: -1 becomes 2^62 - 1.
  if (ticks < 0) ticks += std::int64_t{1} << 62;
  const auto bits = (static_cast<std::uint64_t>(ticks & kTickMask)) | (std::uint64_t{1} << 63);
  return static_cast<std::int64_t>(bits);
}

std::string LocalDateTime::toText() const {
  const Civil c = civilFromTicks(localTicks);
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", c.month, c.day, c.year, c.hour, c.minute,
                     c.second);
}

}  // namespace engine

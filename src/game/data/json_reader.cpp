/*
 * Turns single JSON values into C++ fields. The header's templates walk arrays and records and end
 * in these overloads, which check kind and range before they store a value. Null gives zero,
 * false, empty or no value, and a bad value throws through failAt, which is when MemberPath spells
 * out the location.
 */
#include "game/data/json_reader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/io/json.h"

namespace game {

std::string MemberPath::text() const {
  // The parent's text comes first, so the recursion builds from the top down; an empty top adds no
  // leading dot.
  std::string out = parent_ ? parent_->text() : std::string();
  if (isElement_) return fmt::format("{}[{}]", out, index_);
  if (name_.empty()) return out;
  return out.empty() ? std::string(name_) : out + "." + std::string(name_);
}

nlohmann::json JsonReader::parse(std::string_view text, const std::string& file) {
  return engine::parseJson(text, file);
}

std::string JsonReader::describe(const json& j) {
  return engine::describeJson(j);
}

void JsonReader::read(const json& j, const MemberPath& path, int& out) const {
  constexpr auto lo = std::numeric_limits<int>::min();
  constexpr auto hi = std::numeric_limits<int>::max();
  if (j.is_null()) {
    out = 0;
  } else if (j.is_number_unsigned()) {
    // is_number_integer is also true for unsigned values, so this branch must come first:
    // 18446744073709551615 read as int64 would become -1 and pass the range check.
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(hi))
      failAt(path, fmt::format("{} is out of range for a 32-bit integer", v));
    out = static_cast<int>(v);
  } else if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < lo || v > hi) failAt(path, fmt::format("{} is out of range for a 32-bit integer", v));
    out = static_cast<int>(v);
  } else if (j.is_number_float()) {
    // Hand-written "2.0" or "1e3" is still a whole number; "1.5" is not.
    const double v = j.get<double>();
    if (!std::isfinite(v) || v != std::trunc(v))
      failAt(path, "expected a whole number, found " + describe(j));
    if (v < lo || v > hi) failAt(path, describe(j) + " is out of range for a 32-bit integer");
    out = static_cast<int>(v);
  } else {
    failAt(path, "expected a whole number, found " + describe(j));
  }
}

void JsonReader::read(const json& j, const MemberPath& path, float& out) const {
  if (j.is_null()) {
    out = 0;
    return;
  }
  if (!j.is_number()) failAt(path, "expected a number, found " + describe(j));
  const double v = j.get<double>();
  // The small margin admits 3.4028235e38, which lies just above the largest float and rounds back
  // to it. A value in the margin that rounds to infinity is caught after the cast.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()) * 1.0000001)
    failAt(path, describe(j) + " is out of range for a 32-bit float");
  const float f = static_cast<float>(v);
  if (!std::isfinite(f)) failAt(path, describe(j) + " is out of range for a 32-bit float");
  out = f;
}

void JsonReader::read(const json& j, const MemberPath& path, bool& out) const {
  if (j.is_null()) {
    out = false;
  } else if (j.is_boolean()) {
    out = j.get<bool>();
  } else {
    failAt(path, "expected true or false, found " + describe(j));
  }
}

void JsonReader::read(const json& j, const MemberPath& path, std::optional<std::string>& out) const {
  if (j.is_null()) {
    out.reset();
    return;
  }
  // The string is created before it is read, so "" stays distinct from null.
  read(j, path, out.emplace());
}

void JsonReader::read(const json& j, const MemberPath& path, std::string& out) const {
  if (j.is_null()) {
    out.clear();
  } else if (j.is_string()) {
    out = j.get<std::string>();
  } else {
    failAt(path, "expected a string, found " + describe(j));
  }
}

}  // namespace game

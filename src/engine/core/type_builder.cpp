#include "engine/core/type_builder.h"

#include <cstring>

#include <fmt/format.h>

namespace engine {

std::array<float, 4> readFloats(const nlohmann::json& j, FieldContext& c, std::size_t min, std::size_t max,
                                std::array<float, 4> values, const char* names) {
  const std::size_t count = std::strlen(names);
  if (j.is_array()) {
    if (j.size() < min || j.size() > max)
      c.fail(fmt::format("expected a list of {} to {} numbers, found {}", min, max, describeJson(j)));
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) c.fail(fmt::format("expected numbers, found {}", describeJson(j)));
      values[i] = j[i].get<float>();
    }
    return values;
  }
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      const char* at = key.size() == 1 ? std::strchr(names, key[0]) : nullptr;
      if (!at || static_cast<std::size_t>(at - names) >= count)
        c.fail(fmt::format("unknown member \"{}\" (expected {})", key, names));
      if (!value.is_number())
        c.fail(fmt::format("\"{}\" must be a number, found {}", key, describeJson(value)));
      values[static_cast<std::size_t>(at - names)] = value.get<float>();
    }
    return values;
  }
  c.fail("expected a list of numbers, found " + describeJson(j));
}

Color readColor(const nlohmann::json& j, FieldContext& c) {
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    const bool ok = text.size() == 7 || text.size() == 9;
    unsigned long bits = 0;
    std::size_t used = 0;
    if (ok && text[0] == '#') {
      try {
        bits = std::stoul(text.substr(1), &used, 16);
      } catch (const std::exception&) {
        used = 0;
      }
    }
    if (!ok || text[0] != '#' || used != text.size() - 1)
      c.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + describeJson(j));
    if (text.size() == 7) bits = (bits << 8) | 0xFF;
    auto channel = [&](int shift) { return static_cast<float>((bits >> shift) & 0xFF) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
  }
  if (j.is_object()) {
    const auto f = readFloats(j, c, 0, 0, {1, 1, 1, 1}, "rgba");
    return {f[0], f[1], f[2], f[3]};
  }
  const auto f = readFloats(j, c, 3, 4, {1, 1, 1, 1}, "rgba");
  return {f[0], f[1], f[2], f[3]};
}

}  // namespace engine

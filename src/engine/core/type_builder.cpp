/*
 * Turns JSON into float arrays, colours and gradients, and builds JSON Schemas for the same forms.
 * The readers stack: readGradient reads each colour key through readColor, which hands lists and
 * objects to readFloats. The schema functions nest in the same way, so a change to what a reader
 * accepts needs its schema changed too. Bad input goes to FieldContext::fail, which throws
 * DataError with the member path built by the scopes then open.
 */
#include "engine/core/type_builder.h"

#include <cstring>

#include <fmt/format.h>

namespace engine {

// `values` arrives holding the defaults, and only slots given in the JSON are overwritten. It has
// four slots, indexed without a bounds check, so neither max nor the length of names may exceed 4.
std::array<float, 4> readFloats(const nlohmann::json& j, FieldContext& c, std::size_t min, std::size_t max,
                                std::array<float, 4> values, const char* names) {
  const std::size_t count = std::strlen(names);
  if (j.is_array()) {
    // The limits hold for lists only. An object may give any subset: {"y": 2} with names "xy" and
    // zero defaults yields 0, 2, 0, 0.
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
      // strchr also matches the terminating zero, so a key made of one null character gives at -
      // names == count; the second test refuses it.
      if (!at || static_cast<std::size_t>(at - names) >= count)
        c.fail(fmt::format("unknown member \"{}\" (expected {})", key, names));
      if (!value.is_number())
        c.fail(fmt::format("\"{}\" must be a number, found {}", key, describeJson(value)));
      values[static_cast<std::size_t>(at - names)] = value.get<float>();
    }
    return values;
  }
  // fail is [[noreturn]], so this path needs no return value.
  c.fail("expected a list of numbers, found " + describeJson(j));
}

nlohmann::json numbersSchema(std::size_t min, std::size_t max, const char* names) {
  nlohmann::json members = nlohmann::json::object();
  for (const char* n = names; *n; ++n)
    members[std::string(1, *n)] = {{"type", "number"}};
  // The object form has no "required", because readFloats lets members be left out; min and max
  // bound the list alone.
  return {{"oneOf",
           {{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", min}, {"maxItems", max}},
            {{"type", "object"}, {"properties", members}, {"additionalProperties", false}}}}};
}

nlohmann::json colorSchema() {
  nlohmann::json schema = numbersSchema(3, 4, "rgba");
  schema["oneOf"].push_back({{"type", "string"}, {"pattern", "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"}});
  return schema;
}

nlohmann::json gradientSchema() {
  // `value` names the second member of a key. Both members are required and others refused, as in
  // readKeys.
  const auto keys = [](const char* value, nlohmann::json valueSchema) {
    return nlohmann::json{
        {"type", "array"},
        {"items",
         {{"type", "object"},
          {"properties",
           {{"time", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}}, {value, valueSchema}}},
          {"required", {"time", value}},
          {"additionalProperties", false}}}};
  };
  return {{"type", "object"},
          {"properties",
           {{"colorKeys", keys("color", colorSchema())},
            {"alphaKeys", keys("alpha", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}})},
            {"mode", {{"enum", {"blend", "fixed"}}}}}},
          {"additionalProperties", false}};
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
    // Six digits get an opaque alpha appended so that both lengths share the same shifts:
    // "#FF8000" becomes 0xFF8000FF, giving 1, 128/255, 0, 1.
    if (text.size() == 7) bits = (bits << 8) | 0xFF;
    auto channel = [&](int shift) { return static_cast<float>((bits >> shift) & 0xFF) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
  }
  if (j.is_object()) {
    // The object branch ignores the 0, 0 limits. Omitted members stay 1, so {"r": 0} reads as 0,
    // 1, 1, 1.
    const auto f = readFloats(j, c, 0, 0, {1, 1, 1, 1}, "rgba");
    return {f[0], f[1], f[2], f[3]};
  }
  const auto f = readFloats(j, c, 3, 4, {1, 1, 1, 1}, "rgba");
  return {f[0], f[1], f[2], f[3]};
}

Gradient readGradient(const nlohmann::json& j, FieldContext& c) {
  if (!j.is_object())
    c.fail("expected a gradient {\"colorKeys\": [..], \"alphaKeys\": [..]}, found " + describeJson(j));
  Gradient g;
  auto readTime = [&](const nlohmann::json& key) {
    // Opened before the lookup, so that a missing time is reported at a path such as
    // .colorKeys[1].time.
    FieldContext::Scope scope(c, ".time");
    const auto t = key.find("time");
    if (t == key.end()) c.fail("a key needs its \"time\"");
    const float time = FieldCodec<float>::read(*t, c);
    // The negated range also refuses NaN, for which both comparisons are false.
    if (!(time >= 0 && time <= 1)) c.fail(fmt::format("a key's time is from 0 to 1, found {}", time));
    return time;
  };
  // Each list holds objects with "time" and one value member.
  auto readKeys = [&](const char* list, const char* valueName, auto&& add) {
    const auto it = j.find(list);
    // An absent list is no error: g keeps the keys it was constructed with.
    if (it == j.end()) return;
    FieldContext::Scope scope(c, std::string(".") + list);
    if (!it->is_array()) c.fail("expected a list of keys, found " + describeJson(*it));
    for (std::size_t i = 0; i < it->size(); ++i) {
      FieldContext::Scope item(c, "[" + std::to_string(i) + "]");
      const nlohmann::json& key = (*it)[i];
      if (!key.is_object()) c.fail("expected a key object, found " + describeJson(key));
      for (const auto& [name, value] : key.items())
        if (name != "time" && name != valueName) {
          FieldContext::Scope member(c, "." + name);
          c.fail(fmt::format("unknown member of a key (expected time, {})", valueName));
        }
      const float time = readTime(key);
      const auto value = key.find(valueName);
      // Stays open while add runs, so errors from readColor or the alpha check carry the full
      // path, such as .alphaKeys[0].alpha.
      FieldContext::Scope member(c, std::string(".") + valueName);
      if (value == key.end()) c.fail(fmt::format("a key needs its \"{}\"", valueName));
      add(time, *value);
    }
  };
  for (const auto& [name, value] : j.items())
    if (name != "colorKeys" && name != "alphaKeys" && name != "mode") {
      FieldContext::Scope member(c, "." + name);
      c.fail("unknown member of a gradient (expected colorKeys, alphaKeys, mode)");
    }
  readKeys("colorKeys", "color", [&](float time, const nlohmann::json& v) {
    const Color colour = readColor(v, c);
    if (!(colour.r >= 0 && colour.g >= 0 && colour.b >= 0)) c.fail("a colour's channels are 0 or more");
    g.colorKeys.push_back({time, colour});
  });
  readKeys("alphaKeys", "alpha", [&](float time, const nlohmann::json& v) {
    const float alpha = FieldCodec<float>::read(v, c);
    if (!(alpha >= 0 && alpha <= 1)) c.fail(fmt::format("an alpha is from 0 to 1, found {}", alpha));
    g.alphaKeys.push_back({time, alpha});
  });
  if (const auto it = j.find("mode"); it != j.end()) {
    FieldContext::Scope member(c, ".mode");
    const std::string mode = FieldCodec<std::string>::read(*it, c);
    if (mode == "blend")
      g.mode = Gradient::Mode::Blend;
    else if (mode == "fixed")
      g.mode = Gradient::Mode::Fixed;
    else
      c.fail(fmt::format("unknown mode \"{}\" (expected blend, fixed)", mode));
  }
  // Keys are accepted in any order of time, so this has to come after both lists are filled.
  g.sortKeys();
  return g;
}

}  // namespace engine

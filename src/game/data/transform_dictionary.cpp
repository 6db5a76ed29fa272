/*
 * Converts item counts between a map and two parallel lists, and the lists to and from JSON text.
 * Saving runs through the constructor and ToJson, loading through FromJson and ToDictionary. Index
 * i ties the two lists together, so they must be changed in step.
 */
#include "game/data/transform_dictionary.h"

#include <stdexcept>

#include "game/data/json_reader.h"
#include "game/data/json_writer.h"

namespace game {

// A std::map iterates in key order, so equal maps give equal lists and the same saved text.
TransformDictionary::TransformDictionary(const std::map<std::string, int>& dictionary) {
  keys.reserve(dictionary.size());
  values.reserve(dictionary.size());
  for (const auto& [key, value] : dictionary) {
    keys.push_back(key);
    values.push_back(value);
  }
}

std::map<std::string, int> TransformDictionary::ToDictionary() const {
  // The lists are public and can be changed apart after construction; without this check a shorter
  // `values` would be read past its end.
  if (keys.size() != values.size())
    throw std::length_error(
        fmt::format("TransformDictionary: {} keys but {} values", keys.size(), values.size()));
  std::map<std::string, int> dictionary;
  // Lists filled by hand may repeat a key, and then the last one wins: A, A with 1, 2 gives A = 2.
  for (std::size_t i = 0; i < keys.size(); ++i)
    dictionary[keys[i]] = values[i];
  return dictionary;
}

std::string TransformDictionary::ToJson() const {
  JsonWriter w(JsonWriter::Style::Compact);
  w.beginObject();
  w.key("keys");
  w.beginArray();
  for (const std::string& key : keys)
    w.value(std::string_view(key));
  w.endArray();
  w.key("values");
  w.beginArray();
  for (const int value : values)
    w.value(value);
  w.endArray();
  w.endObject();
  return w.text();
}

TransformDictionary TransformDictionary::FromJson(std::string_view text, const std::string& file) {
  const nlohmann::json root = JsonReader::parse(text, file);
  const JsonReader reader(file);
  if (!root.is_object()) reader.fail("", "expected an object, found " + JsonReader::describe(root));
  // Unlike the catalogues, a missing list is not read as empty: it would silently wipe the player's items.
  const auto list = [&](const char* name) -> const nlohmann::json& {
    const auto it = root.find(name);
    if (it == root.end() || !it->is_array())
      reader.fail(name,
                  it == root.end() ? "missing" : "expected an array, found " + JsonReader::describe(*it));
    // The lenient reader takes null for "" or 0; a stored map must not guess either.
    for (std::size_t i = 0; i < it->size(); ++i)
      if ((*it)[i].is_null()) reader.fail(JsonReader::element(name, i), "null where an item belongs");
    // The reference points into `root`, which outlives both reads below, so no list is copied
    // here.
    return *it;
  };
  TransformDictionary result;
  reader.read(list("keys"), "keys", result.keys);
  reader.read(list("values"), "values", result.values);
  if (result.keys.size() != result.values.size())
    reader.fail("values",
                fmt::format("holds {} counts for {} keys", result.values.size(), result.keys.size()));
  // The views point into result.keys, which must not change while this map is in use.
  std::map<std::string_view, std::size_t> seen;
  for (std::size_t i = 0; i < result.keys.size(); ++i) {
    // emplace leaves an existing entry alone, so it->second is the first index: Money, Gem, Money
    // fails at i = 2 as a repeat of keys[0].
    const auto [it, fresh] = seen.emplace(result.keys[i], i);
    if (!fresh)
      reader.fail(JsonReader::element("keys", i),
                  fmt::format("\"{}\" repeats keys[{}]", result.keys[i], it->second));
  }
  return result;
}

}  // namespace game

#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The stored form of the player's item counts: two parallel lists, because that is what the saved text has
// always held ({"keys":["Money"],"values":[120]}).
struct TransformDictionary {
  std::vector<std::string> keys;
  std::vector<int> values;  // values[i] is the count of keys[i]

  TransformDictionary() = default;
  // One pair per entry, in the map's order.
  explicit TransformDictionary(const std::map<std::string, int>& dictionary);

  // keys[i] -> values[i]. Throws std::length_error when the lists differ in length (FromJson never lets
  // such a dictionary through).
  std::map<std::string, int> ToDictionary() const;

  // Compact JSON text: {"keys":[...],"values":[...]}.
  std::string ToJson() const;
  // Parses stored text strictly: both lists must be there, of strings and 32-bit integers, of the same
  // length, without a repeated key. Anything else is an engine::DataError naming `file` and the member.
  static TransformDictionary FromJson(std::string_view text, const std::string& file);

  friend bool operator==(const TransformDictionary&, const TransformDictionary&) = default;
};

}  // namespace game

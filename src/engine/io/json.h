#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// How deep objects and lists may nest in a file the game reads. The deepest real file nests about ten
// levels; past the limit the text is refused as soon as the parse reaches it, so a file of brackets costs
// neither the time nor the memory of building its tree (nor the stack of the readers that walk it).
inline constexpr int kMaxJsonDepth = 64;

// Parses JSON text; a syntax error, a number too large for a double and nesting deeper than kMaxJsonDepth
// become a DataError naming the file (and the line and the column where the parse stopped, for the first
// two).
nlohmann::json parseJson(std::string_view text, const std::string& file);

// The text of a JSON value for an error message, shortened when long.
std::string describeJson(const nlohmann::json& value);

// Line and column (both from 1) of a byte offset in a text.
struct TextPosition {
  std::size_t line = 1, column = 1;
};
TextPosition positionOf(std::string_view text, std::size_t byteOffset);

}  // namespace engine

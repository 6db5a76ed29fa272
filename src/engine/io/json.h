#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Parses JSON text; a syntax error becomes a DataError naming the file, the line and the column.
nlohmann::json parseJson(std::string_view text, const std::string& file);

// The text of a JSON value for an error message, shortened when long.
std::string describeJson(const nlohmann::json& value);

// Line and column (both from 1) of a byte offset in a text.
struct TextPosition {
  std::size_t line = 1, column = 1;
};
TextPosition positionOf(std::string_view text, std::size_t byteOffset);

}  // namespace engine

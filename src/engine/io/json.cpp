#include "engine/io/json.h"

#include <fmt/format.h>

#include "engine/io/data_error.h"

namespace engine {

TextPosition positionOf(std::string_view text, std::size_t byteOffset) {
  TextPosition p;
  const std::size_t end = std::min(byteOffset, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++p.column;  // count characters, not the continuation bytes of UTF-8
    }
  }
  return p;
}

nlohmann::json parseJson(std::string_view text, const std::string& file) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // nlohmann reports the offset one past the offending byte.
    const TextPosition at = positionOf(text, e.byte == 0 ? 0 : e.byte - 1);
    std::string what = e.what();
    if (const auto colon = what.find("syntax error"); colon != std::string::npos) what = what.substr(colon);
    throw DataError(file, "", fmt::format("line {}, column {}: {}", at.line, at.column, what));
  }
}

std::string describeJson(const nlohmann::json& value) {
  std::string text = value.dump();
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

}  // namespace engine

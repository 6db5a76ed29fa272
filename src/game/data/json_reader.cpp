#include "game/data/json_reader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/io/json.h"

namespace game {

namespace {

// Finds where a parse stopped. Run only after a failure, so good text is parsed once.
class ErrorLocator final : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::size_t at = 0;  // byte offset of the token at fault

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::json::exception&) override {
    at = position >= token.size() ? position - token.size() : 0;  // the position is just past the token
    return false;
  }
};

// As much of the compact text of j as fits in `limit` bytes, and a little more. Stopping there keeps the
// recursion as shallow as the text is short (every level adds a bracket), where json::dump would recurse
// once per level of nesting and overflow the stack on "[[[[...".
void appendText(const nlohmann::json& j, std::string& out, std::size_t limit) {
  if (j.is_array()) {
    out += '[';
    for (std::size_t i = 0; i < j.size() && out.size() <= limit; ++i) {
      if (i > 0) out += ',';
      appendText(j[i], out, limit);
    }
    out += ']';
  } else if (j.is_object()) {
    out += '{';
    for (auto it = j.begin(); it != j.end() && out.size() <= limit; ++it) {
      if (it != j.begin()) out += ',';
      out += nlohmann::json(it.key()).dump();
      out += ':';
      appendText(it.value(), out, limit);
    }
    out += '}';
  } else {
    out += j.dump();
  }
}

}  // namespace

nlohmann::json JsonReader::parse(std::string_view text, const std::string& file) {
  try {
    return engine::parseJson(text, file);
  } catch (const json::out_of_range& e) {
    ErrorLocator locator;
    json::sax_parse(text.begin(), text.end(), &locator);
    const engine::TextPosition at = engine::positionOf(text, locator.at);
    std::string what = e.what();
    if (const auto start = what.find("number overflow"); start != std::string::npos)
      what = what.substr(start);
    throw engine::DataError(file, "", fmt::format("line {}, column {}: {}", at.line, at.column, what));
  }
}

std::string JsonReader::describe(const json& j) {
  // The same text as engine::describeJson, without dumping the whole value first.
  constexpr std::size_t kLongest = 60;
  std::string text;
  appendText(j, text, kLongest);
  if (text.size() > kLongest) text = text.substr(0, kLongest - 3) + "...";
  return text;
}

void JsonReader::read(const json& j, const std::string& path, int& out) const {
  constexpr auto lo = std::numeric_limits<int>::min();
  constexpr auto hi = std::numeric_limits<int>::max();
  if (j.is_null()) {
    out = 0;
  } else if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(hi))
      fail(path, fmt::format("{} is out of range for a 32-bit integer", v));
    out = static_cast<int>(v);
  } else if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < lo || v > hi) fail(path, fmt::format("{} is out of range for a 32-bit integer", v));
    out = static_cast<int>(v);
  } else if (j.is_number_float()) {
    // Hand-written "2.0" or "1e3" is still a whole number; "1.5" is not.
    const double v = j.get<double>();
    if (!std::isfinite(v) || v != std::trunc(v)) fail(path, "expected a whole number, found " + describe(j));
    if (v < lo || v > hi) fail(path, describe(j) + " is out of range for a 32-bit integer");
    out = static_cast<int>(v);
  } else {
    fail(path, "expected a whole number, found " + describe(j));
  }
}

void JsonReader::read(const json& j, const std::string& path, float& out) const {
  if (j.is_null()) {
    out = 0;
    return;
  }
  if (!j.is_number()) fail(path, "expected a number, found " + describe(j));
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()) * 1.0000001)
    fail(path, describe(j) + " is out of range for a 32-bit float");
  const float f = static_cast<float>(v);
  if (!std::isfinite(f)) fail(path, describe(j) + " is out of range for a 32-bit float");
  out = f;
}

void JsonReader::read(const json& j, const std::string& path, bool& out) const {
  if (j.is_null()) {
    out = false;
  } else if (j.is_boolean()) {
    out = j.get<bool>();
  } else {
    fail(path, "expected true or false, found " + describe(j));
  }
}

void JsonReader::read(const json& j, const std::string& path, std::optional<std::string>& out) const {
  if (j.is_null()) {
    out.reset();
    return;
  }
  read(j, path, out.emplace());
}

void JsonReader::read(const json& j, const std::string& path, std::string& out) const {
  if (j.is_null()) {
    out.clear();
  } else if (j.is_string()) {
    out = j.get<std::string>();
  } else {
    fail(path, "expected a string, found " + describe(j));
  }
}

}  // namespace game

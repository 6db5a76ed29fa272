#include "engine/io/json.h"

#include <fmt/format.h>

#include "engine/io/data_error.h"

namespace engine {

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

// Builds the tree exactly as nlohmann::json::parse does (the library's own builder), and refuses an object
// or a list that would lie in kMaxJsonDepth others as the parse reaches it. A counter, not the library's
// callback parser, keeps the depth: that one looks over every enclosing object each time one closes, which
// makes a text of many small objects quadratic in its size. sax_parse takes the builder by its own type, so
// the calls below are not virtual and cost what the plain parse costs.
class DepthLimitedBuilder final : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
  using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;

 public:
  DepthLimitedBuilder(nlohmann::json& result, const std::string& file) : Base(result), file_(file) {}

  bool start_object(std::size_t elements) {
    enter();
    return Base::start_object(elements);
  }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool start_array(std::size_t elements) {
    enter();
    return Base::start_array(elements);
  }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }

 private:
  void enter() {
    if (depth_ >= kMaxJsonDepth)
      throw DataError(file_, "",
                      fmt::format("objects and lists nest deeper than {} levels; refused", kMaxJsonDepth));
    ++depth_;
  }

  const std::string& file_;
  int depth_ = 0;  // objects and lists open around the next value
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
    nlohmann::json root;
    DepthLimitedBuilder builder(root, file);
    nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    return root;
  } catch (const nlohmann::json::out_of_range& e) {
    // A number too large for a double ("1e400"): find where the parser stopped with a second, failing pass.
    ErrorLocator locator;
    nlohmann::json::sax_parse(text.begin(), text.end(), &locator);
    const TextPosition at = positionOf(text, locator.at);
    std::string what = e.what();
    if (const auto start = what.find("number overflow"); start != std::string::npos)
      what = what.substr(start);
    throw DataError(file, "", fmt::format("line {}, column {}: {}", at.line, at.column, what));
  } catch (const nlohmann::json::parse_error& e) {
    // nlohmann reports the offset one past the offending byte.
    const TextPosition at = positionOf(text, e.byte == 0 ? 0 : e.byte - 1);
    std::string what = e.what();
    if (const auto colon = what.find("syntax error"); colon != std::string::npos) what = what.substr(colon);
    throw DataError(file, "", fmt::format("line {}, column {}: {}", at.line, at.column, what));
  }
}

std::string describeJson(const nlohmann::json& value) {
  constexpr std::size_t kLongest = 60;
  std::string text;
  appendText(value, text, kLongest);
  if (text.size() > kLongest) text = text.substr(0, kLongest - 3) + "...";
  return text;
}

}  // namespace engine

/*
 * Builds JSON text piece by piece in out_, with stack_ holding one Level for each open container.
 * Values and opening brackets pass through beforeValue, which places the comma and line break or
 * rejects the call with std::logic_error. Inside an object, key does that work and sets afterKey_,
 * so the value that follows lands straight after the colon. The text is complete only once each
 * begin call has had its matching end.
 */
#include "game/data/json_writer.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <fmt/format.h>

namespace game {

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is not one (stray continuation, overlong
// form, surrogate, above U+10FFFF, cut short).
std::size_t utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  std::size_t n;
  std::uint32_t cp;
  if (b0 < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07u;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: for E2 82 AC, cp starts as 0x2, becomes 0x82, then
    // 0x20AC.
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000)) return 0;  // overlong
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return n;
}

}  // namespace

std::string JsonWriter::floatText(float v) {
  if (!std::isfinite(v)) return "0";
  if (v == 0 && std::signbit(v)) return "-0.0";
  return fmt::format("{}", v);  // shortest round-trip text, locale-independent
}

void JsonWriter::appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      if (const std::size_t n = utf8Length(text, i)) {
        out.append(text.substr(i, n));
        i += n;
      } else {
        // These bytes are U+FFFD in UTF-8. Only one input byte is skipped, so a valid character
        // right after a broken one is still found.
        out += "\xEF\xBF\xBD";
        ++i;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20)
          out += fmt::format("\\u{:04x}", u);
        else
          out += c;
    }
    ++i;
  }
  out += '"';
}

void JsonWriter::newline(std::size_t depth) {
  if (style_ != Style::Indented) return;
  out_ += '\n';
  out_.append(depth * 2, ' ');
}

void JsonWriter::beforeValue() {
  // key has already written the separator and counted the member; counting it again here would put
  // a comma between name and value.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (stack_.empty()) {
    if (!out_.empty()) throw std::logic_error("JsonWriter: a second value at the top");
    return;
  }
  Level& level = stack_.back();
  if (level.object) throw std::logic_error("JsonWriter: a value in an object needs a key first");
  if (level.count++ > 0) out_ += ',';
  newline(stack_.size());
}

void JsonWriter::key(std::string_view name) {
  if (stack_.empty() || !stack_.back().object || afterKey_)
    throw std::logic_error("JsonWriter: a key outside an object");
  if (stack_.back().count++ > 0) out_ += ',';
  newline(stack_.size());
  appendQuoted(out_, name);
  out_ += style_ == Style::Indented ? ": " : ":";
  afterKey_ = true;
}

void JsonWriter::open(char bracket, bool object) {
  // Runs before the push so that the container is counted in its parent, not in itself.
  beforeValue();
  out_ += bracket;
  stack_.push_back({object, 0});
}

void JsonWriter::close(char bracket) {
  if (stack_.empty() || stack_.back().object != (bracket == '}') || afterKey_)
    throw std::logic_error("JsonWriter: unbalanced close");
  // Read before the pop removes the count. An empty container stays on one line as {} or [], while
  // a filled one gets its closing bracket at the parent's depth.
  const bool empty = stack_.back().count == 0;
  stack_.pop_back();
  if (!empty) newline(stack_.size());
  out_ += bracket;
}

void JsonWriter::value(int v) {
  beforeValue();
  out_ += fmt::format("{}", v);
}

void JsonWriter::value(float v) {
  beforeValue();
  out_ += floatText(v);
}

void JsonWriter::value(bool v) {
  beforeValue();
  out_ += v ? "true" : "false";
}

void JsonWriter::null() {
  beforeValue();
  out_ += "null";
}

void JsonWriter::value(std::string_view v) {
  beforeValue();
  appendQuoted(out_, v);
}

}  // namespace game

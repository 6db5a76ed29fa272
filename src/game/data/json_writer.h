#pragma once

#include <string>
#include <string_view>
#include <vector>

// A small JSON emitter for the files the game writes. It exists because the number text matters: a float is
// written as the shortest text that reads back to the same 32-bit value ("0.4", not "0.4000000059604645").
namespace game {

class JsonWriter {
 public:
  enum class Style { Compact, Indented };  // indented: 2 spaces a level, one member or element a line

  explicit JsonWriter(Style style) : style_(style) {}

  void beginObject() { open('{', true); }
  void endObject() { close('}'); }
  void beginArray() { open('[', false); }
  void endArray() { close(']'); }
  // The name of the next member of the current object.
  void key(std::string_view name);

  void value(int v);
  void value(float v);
  void value(bool v);
  void value(std::string_view v);
  void value(const char* v) { value(std::string_view(v)); }  // not the bool overload
  void null();

  const std::string& text() const { return out_; }

  // The shortest text that reads back to the same float; NaN and infinities (which JSON cannot hold) as 0,
  // and negative zero as "-0.0" because a reader takes "-0" for the integer 0.
  static std::string floatText(float v);
  // A JSON string literal. UTF-8 is kept as it is; bytes that are not UTF-8 become U+FFFD, so the file
  // always reads back.
  static void appendQuoted(std::string& out, std::string_view text);

 private:
  struct Level {
    bool object;
    int count;
  };
  void open(char bracket, bool object);
  void close(char bracket);
  void beforeValue();
  void newline(std::size_t depth);

  Style style_;
  std::string out_;
  std::vector<Level> stack_;
  bool afterKey_ = false;
};

}  // namespace game

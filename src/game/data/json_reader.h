#pragma once

// Only for the data layer's own .cpp files: this pulls in the whole of nlohmann/json.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/io/data_error.h"
#include "game/data/record_fields.h"

namespace game {

// Where a value lies in the file ("sceneData[3].pos.x"), spelt out only for an error message: each level is
// a small value on the reader's stack that points at the one it lies in, so reading a large catalogue
// builds no strings for its good values.
class MemberPath {
 public:
  MemberPath() = default;  // the top of the file
  // A member of the top, or the top itself when empty; the text must outlive the path.
  MemberPath(std::string_view top) : name_(top) {}  // NOLINT(google-explicit-constructor)
  MemberPath(const char* top) : name_(top) {}       // NOLINT(google-explicit-constructor)

  MemberPath member(std::string_view name) const { return MemberPath(this, name, 0, false); }
  MemberPath element(std::size_t index) const { return MemberPath(this, {}, index, true); }
  std::string text() const;

 private:
  MemberPath(const MemberPath* parent, std::string_view name, std::size_t index, bool isElement)
      : parent_(parent), name_(name), index_(index), isElement_(isElement) {}

  const MemberPath* parent_ = nullptr;
  std::string_view name_;  // a member's name
  std::size_t index_ = 0;  // an element's index
  bool isElement_ = false;
};

// Fills records from parsed JSON, leniently where it costs nothing and strictly where a value would be
// guessed: an absent or null member keeps the field's zero value and unknown members are ignored, but a value
// of the wrong kind is a DataError naming the file and the member path ("sceneData[3].pos.x"). An integer
// outside an enum's members is of the right kind, and is kept.
class JsonReader {
 public:
  using json = nlohmann::json;

  explicit JsonReader(std::string file) : file_(std::move(file)) {}

  // engine::parseJson, and also a number too large for a double ("1e400"): nlohmann reports that one as
  // out_of_range rather than as a syntax error, which would otherwise escape the reader.
  static json parse(std::string_view text, const std::string& file);

  [[noreturn]] void fail(const std::string& member, const std::string& message) const {
    throw engine::DataError(file_, member, message);
  }
  [[noreturn]] void failAt(const MemberPath& member, const std::string& message) const {
    fail(member.text(), message);
  }

  static std::string member(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
  }
  static std::string element(const std::string& path, std::size_t index) {
    return fmt::format("{}[{}]", path, index);
  }

  void read(const json& j, const MemberPath& path, int& out) const;
  void read(const json& j, const MemberPath& path, float& out) const;
  void read(const json& j, const MemberPath& path, bool& out) const;
  void read(const json& j, const MemberPath& path, std::string& out) const;
  void read(const json& j, const MemberPath& path, std::optional<std::string>& out) const;

  // An enum keeps the integer the file gives, a member or not: the game does nothing for a value that is no
  // member, and the designers' check names it (CheckCatalogues).
  template <class E>
  requires std::is_enum_v<E>
  void read(const json& j, const MemberPath& path, E& out) const {
    int v = 0;
    read(j, path, v);
    out = static_cast<E>(v);
  }

  template <class T>
  void read(const json& j, const MemberPath& path, std::vector<T>& out) const {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) failAt(path, "expected an array, found " + describe(j));
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
      read(j[i], path.element(i), out[i]);
  }

  template <Record R>
  void read(const json& j, const MemberPath& path, R& out) const {
    if (j.is_null()) return;
    if (!j.is_object()) failAt(path, "expected an object, found " + describe(j));
    forEachField(out, [&](std::string_view name, auto& field) {
      if (const auto it = j.find(name); it != j.end()) read(*it, path.member(name), field);
    });
  }

  static std::string describe(const json& j);

 private:
  std::string file_;
};

}  // namespace game

#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace game {

// The text of an authored scene file, changed in place: an edit rewrites the bytes of the numbers it
// changes and nothing else, so the designer's layout, spacing and member order stay as they were, and a
// file saved without edits is the same file byte for byte. A member that is not there yet (the position of
// an object that kept its template's) is added after the members that name the object, in the style of the
// file. Objects are found by their child indices from the file's top object: {2, 0} is
// objects[0].children[2].children[0].
class AuthoredFile {
 public:
  using ObjectPath = std::vector<std::size_t>;

  // Throws engine::DataError naming the file when it cannot be read or is not JSON.
  explicit AuthoredFile(std::filesystem::path file);
  AuthoredFile(std::filesystem::path file, std::string text);

  const std::filesystem::path& file() const { return file_; }
  const std::string& text() const { return text_; }

  // The object's local position becomes `position` (x and y; z is left as written). A coordinate whose
  // number already says this value is not rewritten. Throws engine::DataError when the path names no
  // object of the file.
  void setPosition(const ObjectPath& object, engine::Vec2 position);
  // The member of the object's component entry of that class ("SetEventPoint"), written or added. Throws
  // engine::DataError when the object's entry of that class is not in this file (it comes from a template).
  void setComponentNumber(const ObjectPath& object, std::string_view component, std::string_view member,
                          float value);

  // Writes the text back, atomically (engine::replaceFileAtomically). Throws
  // std::filesystem::filesystem_error.
  void save() const;

  // How a number is written: the shortest text that reads back as the same float ("1.25", "-3", "0.4").
  static std::string formatNumber(float value);

 private:
  void replace(std::size_t begin, std::size_t end, std::string_view with);

  std::filesystem::path file_;
  std::string text_;
};

}  // namespace game

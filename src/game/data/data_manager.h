#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/io/resources.h"
#include "game/data/catalogue_json.h"

namespace game {

// The largest catalogue the game reads, 512 MiB: a scene catalogue as the level maker writes it (indented)
// takes about 3.5 KB a level, so this is room for about 150,000 levels. Other resources stay under the
// engine's 16 MiB.
inline constexpr std::uintmax_t kMaxCatalogueBytes = 512 * 1024 * 1024;

// Reads catalogue records from text resources. Holds no state; one instance for the process.
class DataManager {
 public:
  static DataManager& GetInstance();

  // The record in the text resource `filename` (a path under the resources root, without extension), or no
  // record when the text is empty (or only white space, as an editor may leave it). A missing resource, or
  // one larger than kMaxCatalogueBytes, throws engine::ResourceError; bad text throws engine::DataError
  // naming `filename` and the line and column or the member path. T is GameData or GameLevelData. The text is
  // read from the file each time and dropped once read, so a large catalogue is never held twice; `schema`,
  // when given, receives the file's "$schema" member.
  template <class T>
  std::optional<T> ReadObject(engine::Resources& resources, const std::string& filename,
                              std::string* schema = nullptr) const {
    if (schema) schema->clear();
    const std::string text = resources.readLargeText(filename, kMaxCatalogueBytes, "a catalogue");
    if (isBlank(text)) return std::nullopt;
    T record;
    readRecord(text, filename, record, schema);
    return record;
  }

 private:
  DataManager() = default;
  static bool isBlank(const std::string& text);
};

}  // namespace game

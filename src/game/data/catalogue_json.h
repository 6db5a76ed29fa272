#pragma once

#include <string>
#include <string_view>

#include "game/data/json_writer.h"
#include "game/data/records.h"

// The JSON form of the two catalogues. Reading fills a default-constructed record (absent members stay zero,
// unknown members such as the id maps are ignored) and throws engine::DataError naming `file` and the member
// path. Writing emits every stored field in declaration order, enums as integers, and never the id maps.
//
// A file may name its JSON Schema in a top-level "$schema" member, so that editors check and complete it.
// It is no field of the records: reading hands it out through `schema` (empty when absent; a value that is
// not a string is an error), and writing puts it first when one is given, so a rewrite keeps it.
namespace game {

inline constexpr const char* kSchemaMember = "$schema";

void readRecord(std::string_view text, const std::string& file, GameData& out, std::string* schema = nullptr);
void readRecord(std::string_view text, const std::string& file, GameLevelData& out,
                std::string* schema = nullptr);

std::string writeRecord(const GameData& record, JsonWriter::Style style = JsonWriter::Style::Indented,
                        std::string_view schema = {});
std::string writeRecord(const GameLevelData& record, JsonWriter::Style style = JsonWriter::Style::Indented,
                        std::string_view schema = {});
// One scene record, as it stands in the catalogue.
std::string writeRecord(const SceneData& record, JsonWriter::Style style = JsonWriter::Style::Indented);

}  // namespace game

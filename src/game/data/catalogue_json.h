#pragma once

#include <string>
#include <string_view>

#include "game/data/json_writer.h"
#include "game/data/records.h"

// The JSON form of the two catalogues. Reading fills a default-constructed record (absent members stay zero,
// unknown members such as the id maps are ignored) and throws engine::DataError naming `file` and the member
// path. Writing emits every stored field in declaration order, enums as integers, and never the id maps.
namespace game {

void readRecord(std::string_view text, const std::string& file, GameData& out);
void readRecord(std::string_view text, const std::string& file, GameLevelData& out);

std::string writeRecord(const GameData& record, JsonWriter::Style style = JsonWriter::Style::Indented);
std::string writeRecord(const GameLevelData& record, JsonWriter::Style style = JsonWriter::Style::Indented);
// The scene catalogue with a "$schema" member first (the schema an editor checks the file against).
std::string writeRecord(const GameLevelData& record, std::string_view schema,
                        JsonWriter::Style style = JsonWriter::Style::Indented);
// One scene record, as it stands in the catalogue.
std::string writeRecord(const SceneData& record, JsonWriter::Style style = JsonWriter::Style::Indented);

}  // namespace game

/*
 * Turns catalogue records into JSON text and back. Writing walks a record through forEachField and
 * passes each field to the write overload set, which calls itself for nested records and lists
 * until it reaches plain values. Reading parses the whole text first and then lets JsonReader fill
 * the record. The public functions at the end only pick the record type for readRoot and
 * writeRoot.
 */
#include "game/data/catalogue_json.h"

#include <type_traits>
#include <vector>

#include "game/data/json_reader.h"
#include "game/data/record_fields.h"

namespace game {

namespace {

// Declared first so that the recursive templates below find each other for any element type.
void write(JsonWriter& w, int v);
void write(JsonWriter& w, float v);
void write(JsonWriter& w, bool v);
void write(JsonWriter& w, const std::string& v);
void write(JsonWriter& w, const std::optional<std::string>& v);
// An absent string still gets its member, with null as the value, which keeps it distinct from an
// empty string.
void write(JsonWriter& w, const std::optional<std::string>& v) {
  if (v)
    write(w, *v);
  else
    w.null();
}

template <class E>
requires std::is_enum_v<E>
void write(JsonWriter& w, E v);
template <class T>
void write(JsonWriter& w, const std::vector<T>& list);
template <Record R>
void write(JsonWriter& w, const R& record);

void write(JsonWriter& w, int v) {
  w.value(v);
}
void write(JsonWriter& w, float v) {
  w.value(v);
}
void write(JsonWriter& w, bool v) {
  w.value(v);
}
void write(JsonWriter& w, const std::string& v) {
  w.value(std::string_view(v));
}

template <class E>
requires std::is_enum_v<E>
void write(JsonWriter& w, E v) {
  // The output holds the enumerator's number, so renumbering an enum changes what gets written for
  // the same record.
  w.value(static_cast<int>(v));
}

// An empty list comes out as an empty array, not as null.
template <class T>
void write(JsonWriter& w, const std::vector<T>& list) {
  w.beginArray();
  for (const T& element : list)
    write(w, element);
  w.endArray();
}

template <Record R>
void write(JsonWriter& w, const R& record) {
  w.beginObject();
  forEachField(record, [&](std::string_view name, const auto& field) {
    w.key(name);
    write(w, field);
  });
  w.endObject();
}

template <class T>
void readRoot(std::string_view text, const std::string& file, T& out) {
  // Parsing finishes before out is touched, so text that fails to parse leaves it as it was;
  // nothing here rolls out back if read throws later.
  const nlohmann::json root = JsonReader::parse(text, file);
  JsonReader(file).read(root, "", out);
}

template <class T>
std::string writeRoot(const T& record, JsonWriter::Style style, std::optional<std::string_view> schema = {}) {
  JsonWriter w(style);
  // "$schema" is not a field of the record, and write(w, record) would open an object of its own,
  // so this branch opens the object itself and repeats the field loop inside it.
  if (schema) {
    w.beginObject();
    w.key("$schema");
    w.value(*schema);
    forEachField(record, [&](std::string_view name, const auto& field) {
      w.key(name);
      write(w, field);
    });
    w.endObject();
  } else {
    write(w, record);
  }
  std::string text = w.text();
  if (style == JsonWriter::Style::Indented) text += '\n';
  return text;
}

}  // namespace

void readRecord(std::string_view text, const std::string& file, GameData& out) {
  readRoot(text, file, out);
}
void readRecord(std::string_view text, const std::string& file, GameLevelData& out) {
  readRoot(text, file, out);
}

std::string writeRecord(const GameData& record, JsonWriter::Style style) {
  return writeRoot(record, style);
}
std::string writeRecord(const GameLevelData& record, JsonWriter::Style style) {
  return writeRoot(record, style);
}
std::string writeRecord(const GameLevelData& record, std::string_view schema, JsonWriter::Style style) {
  return writeRoot(record, style, schema);
}
std::string writeRecord(const SceneData& record, JsonWriter::Style style) {
  return writeRoot(record, style);
}

}  // namespace game

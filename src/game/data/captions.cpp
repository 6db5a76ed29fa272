/*
 * Reads the cue captions into a map and compares them with the cues that scenes play. Loading goes
 * through parse, which stops at the first bad member, whereas CheckCaptions gathers every finding
 * and returns the problems.
 */
#include "game/data/captions.h"

#include <set>

#include <fmt/format.h>

#include "engine/io/resources.h"
#include "game/data/json_reader.h"

namespace game {

CaptionTable CaptionTable::parse(std::string_view text, const std::string& file) {
  const JsonReader reader(file);
  const JsonReader::json root = JsonReader::parse(text, file);
  if (!root.is_object()) reader.fail("", "expected an object, found " + JsonReader::describe(root));
  const auto list = root.find("captions");
  // Comes before the search for unknown members, so a file holding only "caption" is reported as
  // lacking "captions". The code below dereferences `list` and so relies on fail not returning.
  if (list == root.end()) reader.fail("captions", "missing: the object of the cues' captions");
  for (const auto& [key, value] : root.items())
    if (key != "captions" && key != "$schema") reader.fail(key, "unknown member (expected captions)");
  if (!list->is_object()) reader.fail("captions", "expected an object, found " + JsonReader::describe(*list));
  CaptionTable table;
  for (const auto& [cue, caption] : list->items()) {
    const std::string member = JsonReader::member("captions", cue);
    if (!caption.is_string()) reader.fail(member, "expected a text, found " + JsonReader::describe(caption));
    std::string line = caption.get<std::string>();
    if (line.empty()) reader.fail(member, "is empty");
    // Counts bytes, not letters: 40 pass and 41 are refused, and 14 three-byte UTF-8 characters
    // make 42.
    if (line.size() > kLongest)
      reader.fail(member,
                  fmt::format("is {} characters long; a caption has at most {}", line.size(), kLongest));
    table.captions_.emplace(cue, std::move(line));
  }
  return table;
}

CaptionTable CaptionTable::load(engine::Resources& resources) {
  // parse takes only a view of the text, so `asset` must stay alive until it returns.
  const auto asset = resources.loadUncached<engine::TextAsset>(kResource);
  return parse(asset->text, kResource);
}

const std::string* CaptionTable::find(const std::string& cue) const {
  const auto it = captions_.find(cue);
  // The pointer leads into the table's own map and must not outlive the table.
  return it == captions_.end() ? nullptr : &it->second;
}

std::vector<std::string> CheckCaptions(const CaptionTable& table, const GameLevelData& scenes,
                                       std::vector<std::string>* warnings) {
  std::vector<std::string> problems;
  std::set<std::string> played;
  for (std::size_t s = 0; s < scenes.sceneData.size(); ++s) {
    const auto& names = scenes.sceneData[s].audioNames;
    for (std::size_t a = 0; a < names.size(); ++a) {
      // The insert runs first, so `played` also gathers captioned cues, which the warnings below
      // need. A cue without a caption is reported once, at its first place, however many scenes
      // name it.
      if (!played.insert(names[a]).second || table.find(names[a])) continue;
      problems.push_back(
          fmt::format("game_level_data: sceneData[{}].audioNames[{}]: the cue \"{}\" has no caption in {}", s,
                      a, names[a], CaptionTable::kResource));
    }
  }
  if (warnings)
    for (const auto& [cue, caption] : table.entries())
      if (!played.count(cue))
        warnings->push_back(
            fmt::format("{}: captions.{}: no scene plays the cue \"{}\"", CaptionTable::kResource, cue, cue));
  return problems;
}

}  // namespace game

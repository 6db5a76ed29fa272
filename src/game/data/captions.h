#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/records.h"

namespace engine {
class Resources;
}

namespace game {

// The captions of the sound cues: one short line of text per cue name (the names in the scenes'
// audioNames), read from the text resource "captions":
//   {"$schema": "Schemas/captions.schema.json", "captions": {"thunder": "Thunder rumbles", ...}}
class CaptionTable {
 public:
  static constexpr const char* kResource = "captions";
  static constexpr std::size_t kLongest = 40;  // characters (bytes) a caption may have, to fit the band

  // The table in `text`; bad text (not JSON, no "captions" object, a caption that is no text, empty or too
  // long) is an engine::DataError naming `file` and the member ("captions.thunder").
  static CaptionTable parse(std::string_view text, const std::string& file);
  // The table in the resources; a missing file is the loader's engine::ResourceError.
  static CaptionTable load(engine::Resources& resources);

  // The caption of a cue, or nullptr.
  const std::string* find(const std::string& cue) const;
  const std::map<std::string, std::string>& entries() const { return captions_; }

 private:
  std::map<std::string, std::string> captions_;
};

// The table against the scenes: a cue that some scene plays and that has no caption is a problem; a caption
// for a cue that no scene plays is a warning. Lines name the file and the member.
std::vector<std::string> CheckCaptions(const CaptionTable& table, const GameLevelData& scenes,
                                       std::vector<std::string>* warnings);

}  // namespace game

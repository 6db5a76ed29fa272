#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `mishap make FILE...`: builds the scene record of each authored scene file and saves it into the scene
// catalogue <resources>/game_level_data.json, as the level maker's export (or, with cover, overwrite) does.
struct MakeOptions {
  std::vector<std::filesystem::path> files;
  std::filesystem::path resources = "resources";
  bool cover = false;  // overwrite a scene of the same id
  bool print = false;  // write the built records to `out` as JSON instead of saving them
};

// One line per file to `out` saying what happened. Exit code: kExitOk when every file was saved (or
// printed), kExitFailure when a save was refused (no answer, the id taken, ids that would not run 1..N, a
// catalogue that would fail validate), kExitBadInput when a file could not be read; the worst one counts.
int runMake(const MakeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app

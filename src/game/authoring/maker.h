#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/log.h"
#include "game/data/records.h"

namespace game {

class LevelSceneData;

// The level maker's panel in the play scene (with GameManager::isMakeScene set, so the level start builds
// nothing): builds the authored scene under `level` into a record and either plays it at once or writes it
// into the scene catalogue. Its four operations are bound to the panel's controls.
class Maker : public engine::Component {
 public:
  static constexpr const char* kNoAnswer = "answer is null";
  static constexpr const char* kIdTakenLog = "已存在数据无法保存！";
  static constexpr const char* kCoveredLog = "已覆盖数据！";

  enum class SaveResult {
    Added,       // a new id, written
    Replaced,    // an overwrite, written
    NoAnswer,    // no event anywhere is a death: nothing to win, nothing written
    IdTaken,     // a plain save of an id the catalogue holds
    IdsNotARun,  // the ids would not run 1..N
    Breaks,      // the catalogue would fail its checks (`problems`)
    Unreadable,  // the authored tree lacks a part the build reads
    NotWritten,  // the file could not be written; the catalogue in memory is as before
  };

  engine::Handle<LevelSceneData> level;  // set in the layout: the authored root
  // Status for the designer, on screen: what the last save or play did, or why it was refused, in the game's
  // own words (the log keeps the maker's fixed lines, kIdTakenLog and the like).
  std::string dataStr;
  SceneData sceneData;  // the last record built
  // The last line the maker logged, and what the last refused save would have broken.
  std::string lastLine;
  std::vector<std::string> problems;
  std::vector<std::string> warnings;  // what the last save brought that plays but looks wrong

  void ExportData() { SaveData(false); }
  void CoverData() { SaveData(true); }
  // Builds the record and plays it as the game would; the authored tree is hidden meanwhile, so that only
  // the built scene is seen and dragged.
  void ActivateScene();
  // Back from playing to authoring.
  void MakeScene();
  // Adds the built record to the data center's scene catalogue (with isCover, over the scene of the same id)
  // and writes the catalogue file. A save that is refused changes nothing, in memory or on disk.
  SaveResult SaveData(bool isCover);

  static void describe(engine::TypeBuilder<Maker>& t);

 private:
  void tell(engine::LogLevel level, std::string line);
};

}  // namespace game

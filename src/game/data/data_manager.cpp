/*
 * Supplies the shared DataManager and the blank-text test that ReadObject makes before parsing.
 */
#include "game/data/data_manager.h"

namespace game {

DataManager& DataManager::GetInstance() {
  static DataManager instance;
  return instance;
}

bool DataManager::isBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace game

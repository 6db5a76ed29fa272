#pragma once

#include <string>

namespace game {

// Engine scene names ("Scenes/<name>" layouts).
struct Scenes {
  static inline const std::string PLAY_SCENE = "PlayScene";
  static inline const std::string START_SCENE = "StartScene";  // no code loads it by name
  static inline const std::string SHOP_SCENE = "ShopScene";
  static inline const std::string LEVEL_SELECT_SCENE = "LevelSelectScene";
};

}  // namespace game

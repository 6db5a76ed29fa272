#pragma once

#include <string>

namespace game {

// Player-facing message texts.
struct Messages {
  static inline const std::string NO_ADS = "No ads now, try later :(";
  static inline const std::string NO_MONEY = "Not enough money :(";
};

}  // namespace game

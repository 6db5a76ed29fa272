#pragma once

namespace game {

// What the character stands on, for its sounds.
enum class GroundType { None = 0, Soft = 1, Hard = 2 };

}  // namespace game

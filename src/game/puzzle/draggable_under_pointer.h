#pragma once

#include "engine/math/math.h"

namespace engine {
class World;
}

namespace game {

// Whether a press at this screen position would pick up the level's control item now: the item's collider
// is there, the level waits for a drag, and the item is home (not on its way back), as the interaction
// controller asks before it picks the item up. True too while the item is carried.
bool controlItemDraggableAt(engine::World& world, engine::Vec2 screen);

}  // namespace game

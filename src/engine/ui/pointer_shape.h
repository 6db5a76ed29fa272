#pragma once

#include <functional>

#include "engine/math/math.h"

namespace engine {

class World;

// What the mouse pointer shows at a place of the screen: a hand over what a press there would act on.
enum class PointerShape { Arrow, Hand };

// The world's own say in what can be dragged at a screen position (the game's pieces, which the engine does
// not know). One per world; an empty function removes it.
using DraggableTest = std::function<bool(Vec2 screen)>;
void setDraggableTest(World& world, DraggableTest test);

// A hand over a button that takes the pointer (interactable, under an interactable canvas group, with
// nothing drawn on top), or, where no widget takes the pointer, over what the draggable test accepts; an
// arrow elsewhere.
PointerShape pointerShapeAt(const World& world, Vec2 screen);

}  // namespace engine

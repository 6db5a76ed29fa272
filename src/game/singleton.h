#pragma once

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace game {

// The singleton rule of the game's managers: the first live one becomes the instance; a later one, while the
// instance lives, removes its own scene object. Returns whether `self` is the instance.
template <class T>
bool claimInstance(engine::Handle<T>& instance, T& self) {
  if (instance && instance.get() != &self) {
    self.object().destroy();
    return false;
  }
  instance = &self;
  return true;
}

}  // namespace game

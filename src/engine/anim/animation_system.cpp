#include "engine/anim/animation_system.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace engine {

AnimationSystem& AnimationSystem::of(World& world) {
  return world.global<AnimationSystem>([&world] {
    auto system = std::make_unique<AnimationSystem>();
    world.addSystem(*system);
    return system;
  });
}

void AnimationSystem::animate(World& world) {
  const float seconds = world.clock().deltaTime();
  // By index and up to the count at the start: a clip that switches an object on may make new animators,
  // which wait for the next frame.
  const std::size_t count = animators_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i].get();
    if (a && a->isActiveAndEnabled()) world.guarded(*a, "animate", [&] { a->advance(seconds); });
  }
  std::erase_if(animators_, [](const Handle<Animator>& h) { return h.empty(); });
}

}  // namespace engine

/*
 * Gathers the animation set-up: one function names the component types in a registry, the other
 * adds the loaders for clips, controllers and timelines.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/timeline.h"
#include "engine/core/type_builder.h"

namespace engine {

void registerAnimTypes(Registry& registry) {
  registry.add<Animator>("Animator");
  registry.add<PlayableDirector>("PlayableDirector");
}

void addAnimLoaders(Resources& resources) {
  addAnimationClipLoader(resources);
  addAnimatorControllerLoader(resources);
  addTimelineLoader(resources);
}

}  // namespace engine

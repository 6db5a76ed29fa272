#pragma once

// A headless world that knows sprites, clips and animators, for the render and animation tests.

#include "engine/anim/anim_types.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/registry.h"
#include "engine/render/render_types.h"
#include "support/recorder.h"

namespace test {

// Registers the media types and loaders in a world; tolerant of an engine that already registers them.
inline void addMediaTypes(engine::World& world) {
  if (!world.registry().find("SpriteRenderer")) engine::registerRenderTypes(world.registry());
  if (!world.registry().find("Animator")) engine::registerAnimTypes(world.registry());
  engine::addRenderLoaders(world.resources());
  engine::addAnimLoaders(world.resources());
}

struct MediaRunner : engine::HeadlessRunner {
  MediaRunner() : engine::HeadlessRunner(quietOptions()) { addMediaTypes(world()); }
};

}  // namespace test

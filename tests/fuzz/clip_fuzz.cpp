// Feeds arbitrary text to the readers of animation clips (clip_fuzz) and of animator controllers
// (controller_fuzz, built with MISHAP_FUZZ_CONTROLLER), written into a copy of the shipped resources so that
// it may name their sprites and clips, and plays what they read: a clip sampled at times inside, at the ends
// of and past its length on objects at its curves' paths, a controller run by an animator for some frames
// with each of its parameters set. Bad text must end in engine::DataError; anything else that escapes is a
// bug, and so is a controller whose indices point outside its lists.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/io/data_error.h"
#include "engine/render/sprite_renderer.h"
#include "fuzz_support.h"

namespace {

engine::WorldOptions options() {
  engine::WorldOptions o;
  o.resourcesRoot = fuzz::resourceCopy();
  o.seed = 1;
  o.logToStderr = false;
  return o;
}

#ifndef MISHAP_FUZZ_CONTROLLER

// The object at a path of child names under root, made with a sprite renderer where it is missing.
engine::SceneObject& objectAt(engine::World& world, engine::SceneObject& root, std::string_view path) {
  engine::SceneObject* at = &root;
  while (!path.empty()) {
    const std::size_t end = std::min(path.find('/'), path.size());
    const std::string_view name = path.substr(0, end);
    engine::SceneObject* child = at->findChild(name);
    if (!child) {
      child = &world.createObject(std::string(name), at);
      child->addComponent<engine::SpriteRenderer>();
    }
    at = child;
    path.remove_prefix(std::min(end + 1, path.size()));
  }
  return *at;
}

void play(std::string_view text) {
  fuzz::writeResource("FuzzInput.json", text);
  engine::HeadlessRunner runner(options());
  engine::World& world = runner.world();
  std::shared_ptr<const engine::AnimationClip> clip;
  try {
    clip = world.resources().load<engine::AnimationClip>("FuzzInput");
  } catch (const engine::DataError&) {
    return;
  }
  engine::SceneObject& root = world.createObject("Animated");
  root.addComponent<engine::SpriteRenderer>();
  for (const auto& curve : clip->curves)
    objectAt(world, root, curve.path);
  const float length = clip->length;
  for (const float t : {-1.0f, 0.0f, length / 3, length, length * 2.5f + 0.1f, 1e30f}) {
    const float inside = clip->clipTime(t);
    if (!(inside >= 0 && inside <= length)) std::abort();
    clip->sample(root, t);
  }
  runner.step(2);
}

#else

void play(std::string_view text) {
  fuzz::writeResource("FuzzInput.json", text);
  engine::HeadlessRunner runner(options());
  engine::World& world = runner.world();
  std::shared_ptr<const engine::AnimatorController> controller;
  try {
    controller = world.resources().load<engine::AnimatorController>("FuzzInput");
  } catch (const engine::DataError&) {
    return;
  }
  const std::size_t states = controller->states.size();
  if (states == 0 || controller->entry >= states) std::abort();
  for (const auto& t : controller->transitions) {
    if (t.to >= states || (t.from >= states && t.from != engine::AnimatorController::kAnyState)) std::abort();
    for (const auto& c : t.conditions)
      if (c.parameter >= controller->parameters.size()) std::abort();
  }

  engine::SceneObject& object = world.createObject("Animated");
  object.addComponent<engine::SpriteRenderer>();
  auto& animator = object.addComponent<engine::Animator>();
  animator.controller = controller;
  runner.step(2);
  int round = 0;
  for (const auto& p : controller->parameters) {
    using Type = engine::AnimatorController::ParameterType;
    switch (p.type) {
      case Type::Trigger:
        animator.SetTrigger(p.name);
        break;
      case Type::Bool:
        animator.SetBool(p.name, !p.defaultBool);
        break;
      case Type::Float:
        animator.SetFloat(p.name, p.defaultFloat + 1.5f);
        break;
      case Type::Int:
        animator.SetInteger(p.name, round % 2 == 0 ? p.defaultInt + 1 : p.defaultInt - 1);
        break;
    }
    ++round;
    runner.step(3);
  }
  runner.runFor(2.0f);
  if (controller->findState(animator.currentState()) < 0) std::abort();
  const float normalized = animator.normalizedTime();
  if (std::isnan(normalized)) std::abort();
}

#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::forEachText(data, size, play);
  return 0;
}

/*
 * Connects a world to the engine's component classes, resource loaders and systems.
 * installEngine() fills the registry through registerEngineTypes(), then adds the loaders and sets
 * up physics and keyboard focus. Registering the types needs only a Registry, so it can also be
 * done without a world.
 */
#include "engine/engine_types.h"

#include "engine/anim/anim_types.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_types.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/particle_types.h"
#include "engine/render/render_types.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/keyboard_focus.h"
#include "engine/ui/text.h"
#include "engine/ui/transition.h"
#include "engine/ui/widget.h"

namespace engine {

void installEngine(World& world) {
  registerEngineTypes(world.registry());
  addRenderLoaders(world.resources());
  addAnimLoaders(world.resources());
  addAudioClipLoader(world.resources());
  // A point query reports the collider drawn on top: the one whose object shows the sprite drawn last.
  PhysicsSystem::of(world).drawOrder = [&world](const Component& collider) {
    // The lambda holds a reference to world, so it must not be called once the world is gone.
    return drawRankOf(world, collider.object());
  };
  KeyboardFocus::of(world);  // every screen can be used from the keyboard
}

// Names are given as literals, so renaming a C++ class leaves its registered name unchanged. Types
// with their own register function are added there, not here.
void registerEngineTypes(Registry& registry) {
  registry.add<Camera>("Camera");
  registerRenderTypes(registry);
  registerAnimTypes(registry);
  registerAudioTypes(registry);
  registerPhysicsTypes(registry);
  registerParticleTypes(registry);
  registry.add<Canvas>("Canvas");
  registry.add<Widget>("Widget");
  registry.add<Text>("Text");
  registry.add<Button>("Button");
  registry.add<HorizontalLayout>("HorizontalLayout");
  registry.add<Image>("Image");
  registry.add<CanvasGroup>("CanvasGroup");
  registry.add<Transition>("Transition");
}

}  // namespace engine

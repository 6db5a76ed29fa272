/*
 * Reads the comfort preferences into a plain value and carries motion, particles and text size
 * over to the world's Presentation. No copy is kept between calls, so a changed preference reaches
 * the Presentation only when apply runs again.
 */
#include "game/menus/comfort.h"

#include "engine/core/presentation.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "game/data/g.h"

namespace game {

Comfort Comfort::read(const engine::PreferenceStore& prefs) {
  Comfort c;
  c.tapToCarry = prefs.getInt(G::TAP_TO_CARRY, 0) == 1;
  c.reducedMotion = prefs.getInt(G::REDUCED_MOTION, 0) == 1;
  c.captions = prefs.getInt(G::CAPTIONS, 0) == 1;
  c.textSize =
      prefs.getInt(G::TEXT_SIZE, kTextSizeNormal) == kTextSizeLarge ? kTextSizeLarge : kTextSizeNormal;
  return c;
}

void Comfort::apply(engine::World& world) {
  const Comfort c = read(world.prefs());
  engine::Presentation& shown = engine::Presentation::of(world);
  shown.motionScale = c.reducedMotion ? kReducedMotionTime : 1;
  shown.particleShare = c.reducedMotion ? kReducedParticles : 1;
  // 150 gives 1.5; without the cast the whole-number division would give 1.
  shown.textScale = static_cast<float>(c.textSize) / kTextSizeNormal;
}

bool Comfort::reducedMotionOn(engine::World& world) {
  return read(world.prefs()).reducedMotion;
}

}  // namespace game

/*
 * Makes an item's effects react to action names: each behaviour compares the name with the ones it
 * knows, ignores the rest, and switches its effect objects on, mostly after a delay. ReactionBase
 * supplies the shared steps, with Flash adding a wait for the flash limit to what Active does.
 * Effects are held by reference and looked up at the moment of use, so one that is unset or gone
 * is passed over. The ResetInit methods switch effects off again so that the item can react anew.
 */
#include "game/actors/reaction_behaviours.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "game/actors/flash_limit.h"

namespace game {

// The reference is taken by value, because the routine outlives the call that started it, and is
// resolved only after the wait.
engine::Routine ReactionBase::Active(ObjectRef objFx, float delay) {
  co_await engine::waitSeconds(delay);
  if (engine::SceneObject* o = objFx.get()) o->setActive(true);
}

engine::Routine ReactionBase::Flash(ObjectRef objFx, float delay) {
  co_await engine::waitSeconds(delay);
  // Resolved before asking for a turn, so an effect that no longer exists uses up none of the
  // flashes allowed in a second.
  engine::SceneObject* fx = objFx.get();
  if (!fx) co_return;
  // Either call counts the flash, tryNow when it succeeds and turn when the wait ends, so it is
  // counted once on both paths.
  if (!FlashLimit::tryNow(world(), fx->name())) co_await FlashLimit::turn(world(), fx->name());
  // The turn may have taken several frames, so the pointer from before it is not used again.
  if (engine::SceneObject* o = objFx.get()) o->setActive(true);
}

void ReactionBase::deactivate(const ObjectRef& objFx) {
  if (engine::SceneObject* o = objFx.get()) o->setActive(false);
}

// ---- DrnoeControl ----

void DrnoeControl::CurrentActionPlay(const std::string& name) {
  if (name != "Rain") return;
  flashAfter(lightFx, lightingDelay);
  activateAfter(explosionFx, explosionDelay);
  // Counted from the same moment as the explosion's delay, so the item vanishes
  // kVanishAfterExplosion seconds after the explosion is due, whatever explosionDelay is.
  invoke("DieDestroy", explosionDelay + kVanishAfterExplosion);
}

void DrnoeControl::DieDestroy() {
  // The explosion moves up to the item's parent before the item is switched off; left below the
  // item, it would disappear together with it.
  if (engine::SceneObject* explosion = explosionFx.get()) explosion->setParent(object().parent(), true);
  object().setActive(false);  // the item vanishes, and its pending routines with it
}

void DrnoeControl::describe(engine::TypeBuilder<DrnoeControl>& t) {
  t.inherits<ChildControlBase>()
      .field("lightFx", &DrnoeControl::lightFx)
      .field("explosionFx", &DrnoeControl::explosionFx)
      .field("explosionDelay", &DrnoeControl::explosionDelay)
      .field("lightingDelay", &DrnoeControl::lightingDelay)
      .operation("DieDestroy", &DrnoeControl::DieDestroy);
}

// ---- LightControl ----

void LightControl::CurrentActionPlay(const std::string& name) {
  if (name == "event1") {
    activateAfter(burnFx, burnDelay);
  } else if (name == "event2") {
    activateAfter(fireFx, fireDelay);
    // Both waits start now, hence the sum: with a fireDelay of 1 and a hidefireDelay of 2 the fire
    // lights after 1 s and stops looping after 3 s.
    startRoutine(HideFx(fireFx, fireDelay + hidefireDelay));
  }
}

void LightControl::setLooping(const ObjectRef& fx, bool looping) {
  engine::SceneObject* fire = fx.get();
  if (!fire) return;
  if (auto* emitter = fire->getComponent<engine::ParticleEmitter>()) emitter->looping = looping;
  // Reaches the direct children only; emitters further down keep their own setting.
  for (std::size_t i = 0; i < fire->childCount(); ++i)
    if (auto* emitter = fire->child(i).getComponent<engine::ParticleEmitter>()) emitter->looping = looping;
}

engine::Routine LightControl::HideFx(ObjectRef objFx, float delay) {
  co_await engine::waitSeconds(delay);
  setLooping(objFx, false);  // the fire stays active and dies down when its current cycle ends
}

void LightControl::ResetInit() {
  deactivate(burnFx);
  // Undoes what HideFx did, so that the fire loops again at the next "event2".
  setLooping(fireFx, true);
  deactivate(fireFx);
}

void LightControl::describe(engine::TypeBuilder<LightControl>& t) {
  t.inherits<ChildControlBase>()
      .field("burnFx", &LightControl::burnFx)
      .field("fireFx", &LightControl::fireFx)
      .field("burnDelay", &LightControl::burnDelay)
      .field("fireDelay", &LightControl::fireDelay)
      .field("hidefireDelay", &LightControl::hidefireDelay);
}

// ---- RoleControl ----

void RoleControl::CurrentActionPlay(const std::string& name) {
  if (name == "Die") activateAfter(dieFx, dieFxDelay);
}

void RoleControl::describe(engine::TypeBuilder<RoleControl>& t) {
  t.inherits<ChildControlBase>()
      .field("dieFx", &RoleControl::dieFx)
      .field("dieFxDelay", &RoleControl::dieFxDelay);
}

// ---- Lv5RoleControl ----

void Lv5RoleControl::onStart() {
  // All four effects are put out at the start, so it does not matter whether the scene has them
  // switched on.
  deactivate(dieFx);
  deactivate(flashFx);
  deactivate(bloodFx);
  deactivate(outfireFx);
}

void Lv5RoleControl::CurrentActionPlay(const std::string& name) {
  if (name == "Die") {
    // The flash may be held back beyond flashDelay by the flash limit; the other two effects keep
    // to dieDelay regardless and appear together.
    flashAfter(flashFx, flashDelay);
    activateAfter(dieFx, dieDelay);
    activateAfter(bloodFx, dieDelay);
  } else if (name == "Leave") {
    world().log().info("play outfireFx");
    activateAfter(outfireFx, outfireDelay);
  }
}

void Lv5RoleControl::ResetInit() {
  deactivate(dieFx);
  deactivate(bloodFx);
  deactivate(outfireFx);
}

void Lv5RoleControl::describe(engine::TypeBuilder<Lv5RoleControl>& t) {
  t.inherits<ChildControlBase>()
      .field("dieFx", &Lv5RoleControl::dieFx)
      .field("outfireFx", &Lv5RoleControl::outfireFx)
      .field("bloodFx", &Lv5RoleControl::bloodFx)
      .field("flashFx", &Lv5RoleControl::flashFx)
      .field("dieDelay", &Lv5RoleControl::dieDelay)
      .field("outfireDelay", &Lv5RoleControl::outfireDelay)
      .field("flashDelay", &Lv5RoleControl::flashDelay);
}

// ---- Lv5CartonControl ----

void Lv5CartonControl::CurrentActionPlay(const std::string& name) {
  if (name == "Burn") activateAfter(smokeDarkFx, smokeDelay);
}

void Lv5CartonControl::describe(engine::TypeBuilder<Lv5CartonControl>& t) {
  t.inherits<ChildControlBase>()
      .field("smokeDarkFx", &Lv5CartonControl::smokeDarkFx)
      .field("smokeDelay", &Lv5CartonControl::smokeDelay);
}

// ---- Lv5CloudControl ----

void Lv5CloudControl::onStart() {
  // The other methods use this handle without testing it, so they rely on onStart having run and
  // on the renderer that describe asks for.
  m_rd = getComponent<engine::SpriteRenderer>();
  // Only the renderer is switched off; the object stays active.
  if (engine::SpriteRenderer* rd = m_rd.get()) rd->setEnabled(false);
  deactivate(rainFx);
}

void Lv5CloudControl::CurrentActionPlay(const std::string& name) {
  if (name != "Rain") return;
  // The cloud and its rain appear at once, without a delay or a routine.
  m_rd->setEnabled(true);
  if (engine::SceneObject* rain = rainFx.get()) rain->setActive(true);
}

void Lv5CloudControl::ResetInit() {
  m_rd->setEnabled(false);
  deactivate(rainFx);
}

void Lv5CloudControl::describe(engine::TypeBuilder<Lv5CloudControl>& t) {
  t.inherits<ChildControlBase>().needs<engine::SpriteRenderer>().field("rainFx", &Lv5CloudControl::rainFx);
}

}  // namespace game

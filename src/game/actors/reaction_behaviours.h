#pragma once

// The reaction behaviours of scene items: each switches its effect objects on after its own delays when it
// hears its action names, and some undo that for a retry in place. All delays are seconds of game time.

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/actors/child_control_base.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

using ObjectRef = engine::Handle<engine::SceneObject>;

// Shared by the behaviours: wait, then switch an effect object on (an empty reference does nothing).
class ReactionBase : public ChildControlBase {
 protected:
  engine::Routine Active(ObjectRef objFx, float delay);
  void activateAfter(const ObjectRef& objFx, float delay) { startRoutine(Active(objFx, delay)); }
  // The same for an effect that flashes: after the delay it also waits for its turn under the flash limit.
  engine::Routine Flash(ObjectRef objFx, float delay);
  void flashAfter(const ObjectRef& objFx, float delay) { startRoutine(Flash(objFx, delay)); }
  static void deactivate(const ObjectRef& objFx);
};

// "Rain": lightning, then an explosion that stays in the scene while the item itself vanishes.
class DrnoeControl : public ReactionBase {
 public:
  ObjectRef lightFx, explosionFx;
  float explosionDelay = 0, lightingDelay = 0;
  static constexpr float kVanishAfterExplosion = 0.2f;

  using ChildControlBase::CurrentActionPlay;  // keeps the two-argument form in view
  void CurrentActionPlay(const std::string& name) override;
  void DieDestroy();
  static void describe(engine::TypeBuilder<DrnoeControl>& t);
};

// "event1": something starts burning; "event2": a fire that dies down (stops looping) after a while.
class LightControl : public ReactionBase {
 public:
  ObjectRef burnFx, fireFx;  // fireFx is a particle effect whose direct children are particle effects too
  float burnDelay = 0, fireDelay = 0, hidefireDelay = 0;

  using ChildControlBase::CurrentActionPlay;  // keeps the two-argument form in view
  void CurrentActionPlay(const std::string& name) override;
  void ResetInit() override;
  static void describe(engine::TypeBuilder<LightControl>& t);

 private:
  engine::Routine HideFx(ObjectRef objFx, float delay);
  // The looping flag of the effect's particles and of its direct children's.
  static void setLooping(const ObjectRef& fx, bool looping);
};

// "Die": the character's death effect.
class RoleControl : public ReactionBase {
 public:
  ObjectRef dieFx;
  float dieFxDelay = 0;

  using ChildControlBase::CurrentActionPlay;  // keeps the two-argument form in view
  void CurrentActionPlay(const std::string& name) override;
  static void describe(engine::TypeBuilder<RoleControl>& t);

 protected:
  void onCreate() override { deactivate(dieFx); }
};

// "Die": a flash, then death and blood; "Leave": the character walks out of the fire.
class Lv5RoleControl : public ReactionBase {
 public:
  ObjectRef dieFx, outfireFx, bloodFx, flashFx;
  float dieDelay = 0, outfireDelay = 0, flashDelay = 0;

  using ChildControlBase::CurrentActionPlay;  // keeps the two-argument form in view
  void CurrentActionPlay(const std::string& name) override;
  void ResetInit() override;
  static void describe(engine::TypeBuilder<Lv5RoleControl>& t);

 protected:
  void onStart() override;
};

// "Burn": dark smoke.
class Lv5CartonControl : public ReactionBase {
 public:
  ObjectRef smokeDarkFx;
  float smokeDelay = 0;
  bool isFirst = true;  // nothing reads it

  using ChildControlBase::CurrentActionPlay;  // keeps the two-argument form in view
  void CurrentActionPlay(const std::string& name) override;
  static void describe(engine::TypeBuilder<Lv5CartonControl>& t);
};

// "Rain": the cloud appears and rains, at once.
class Lv5CloudControl : public ReactionBase {
 public:
  ObjectRef rainFx;
  engine::Handle<engine::SpriteRenderer> m_rd;  // the cloud's own sprite, hidden until it rains

  using ChildControlBase::CurrentActionPlay;  // keeps the two-argument form in view
  void CurrentActionPlay(const std::string& name) override;
  void ResetInit() override;
  static void describe(engine::TypeBuilder<Lv5CloudControl>& t);

 protected:
  void onStart() override;
};

}  // namespace game

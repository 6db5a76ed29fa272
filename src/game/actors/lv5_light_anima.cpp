/*
 * Turns an action name into a position in the light list and strikes that light under the world's
 * flash limit. A light whose turn is free strikes within the call; otherwise a routine waits and
 * strikes it later, unless a reset stops the routine first.
 */
#include "game/actors/lv5_light_anima.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/actors/flash_limit.h"

namespace game {

void Lv5LightAnima::playAniamtion(const std::string& value) {
  world().log().info("playAniamtion");
  if (value == "event1") {
    PlayLight(0);
  } else if (value == "event2") {
    PlayLight(1);
  } else if (value == "event3") {
    PlayLight(2);
    // Counted from this call, not from the strike: a third light held back for 0.5 s shines for 3
    // s.
    invoke("HideC", kThirdLightSeconds);
  }
}

void Lv5LightAnima::PlayLight(std::size_t index) {
  if (index >= lightList.size()) return;
  engine::SceneObject* light = lightList[index].get();
  if (!light) return;
  // A successful tryNow has already counted the flash, so the light strikes directly; going
  // through lightUp as well would count it twice.
  if (FlashLimit::tryNow(world(), light->name()))
    strike(*light);
  else
    startRoutine(lightUp(index));
}

engine::Routine Lv5LightAnima::lightUp(std::size_t index) {
  if (engine::SceneObject* waiting = lightList[index].get())
    co_await FlashLimit::turn(world(), waiting->name());
  // Looked up again, since the light may have gone during the wait.
  if (engine::SceneObject* light = lightList[index].get()) strike(*light);
}

void Lv5LightAnima::strike(engine::SceneObject& light) {
  light.setActive(true);
  if (auto* animator = light.getComponent<engine::Animator>()) animator->SetTrigger("Light");
}

void Lv5LightAnima::HideC() {
  if (lightList.size() >= 3)
    if (engine::SceneObject* light = lightList[2].get()) light->setActive(false);
}

void Lv5LightAnima::ResetInit() {
  stopAllRoutines();  // a light still waiting for its turn stays out
  for (const auto& light : lightList)
    if (engine::SceneObject* o = light.get()) o->setActive(false);
}

void Lv5LightAnima::describe(engine::TypeBuilder<Lv5LightAnima>& t) {
  t.inherits<CodeAnimationBase>()
      .field("lightList", &Lv5LightAnima::lightList)
      .operation("HideC", &Lv5LightAnima::HideC);
}

}  // namespace game

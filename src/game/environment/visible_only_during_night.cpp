/*
 * Switches a sprite renderer by the time value of the scene's light controller. Both are looked up
 * once at creation, and the value is polled on each update.
 */
#include "game/environment/visible_only_during_night.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/environment/light_color_controller.h"

namespace game {

void VisibleOnlyDuringNight::onCreate() {
  m_LightController = world().findComponent<LightColorController>();
  m_Renderer = object().getComponent<engine::SpriteRenderer>();
}

void VisibleOnlyDuringNight::update() {
  if (!m_LightController || !m_Renderer) return;
  // Exactly 0 counts as day; the renderer is written only when its state differs.
  const bool night = m_LightController->timeValue() > 0;
  if (m_Renderer->enabled() != night) m_Renderer->setEnabled(night);
}

void VisibleOnlyDuringNight::describe(engine::TypeBuilder<VisibleOnlyDuringNight>& t) {
  t.needs<engine::SpriteRenderer>();
}

}  // namespace game

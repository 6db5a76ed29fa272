#include "game/puzzle/weather_look.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/item_attribute.h"

namespace game {

namespace {
// How each weather looks, in world units and seconds, around a cloud of about 2.8 by 1.7 units whose
// pictures draw at orders 20 and 21: the weather's picture draws just behind them.
struct WeatherStyle {
  const char* picture;
  engine::Vec3 at;    // the picture's centre, from the cloud's
  engine::Vec3 from;  // where the particles start, from the picture's centre
  float rate, lifetime, speed, direction, spread, radius, size, gravity;
  engine::Color start, end;
};
constexpr int kPictureOrder = 19;
const WeatherStyle kRain{"Sprite/cloud_rain",
                         {0, -1.35f, 0},
                         {0, -0.4f, 0},
                         30,
                         0.45f,
                         5,
                         -90,
                         6,
                         0.9f,
                         0.1f,
                         6,
                         {0.13f, 0.62f, 0.74f, 1},
                         {0.13f, 0.62f, 0.74f, 0.3f}};
const WeatherStyle kSnow{
    "Sprite/cloud_snow", {0, -1.35f, 0}, {0, -0.4f, 0}, 12, 1.2f, 0.8f, -90, 50, 0.9f, 0.14f, 0.3f,
    {1, 1, 1, 1},        {1, 1, 1, 0}};
const WeatherStyle kWind{
    "Sprite/cloud_wind", {2.2f, -0.1f, 0}, {0.3f, 0, 0}, 14, 0.6f, 3.5f, 0, 14, 0.6f, 0.09f, 0,
    {1, 1, 1, 0.9f},     {1, 1, 1, 0}};
}  // namespace

engine::SceneObject& WeatherLook::child() {
  if (engine::SceneObject* c = child_.get()) return *c;
  engine::SceneObject& c = world().createObject(kChildName, &object());
  picture_ = &c.addComponent<engine::SpriteRenderer>();
  picture_->sortingOrder = kPictureOrder;
  engine::SceneObject& drops = world().createObject("Drops", &c);
  emitter_ = &drops.addComponent<engine::ParticleEmitter>();
  child_ = &c;
  return c;
}

bool WeatherLook::cloudVisible() const {
  // The cloud's own pictures, not the weather's: on the cloud's way home they fade out and are switched off.
  const engine::SceneObject* weather = child_.get();
  for (const engine::SpriteRenderer* r : object().getComponentsInChildren<engine::SpriteRenderer>())
    if (r->object().activeInHierarchy() && r->color.a > 0.5f &&
        (!weather || !r->object().isChildOf(*weather)))
      return true;
  return false;
}

void WeatherLook::update() {
  const ItemAttribute* item = object().getComponent<ItemAttribute>();
  const AttributeType wanted =
      item && item->itemType == ItemType::Cloud && cloudVisible() ? item->attribute : AttributeType::None;
  if (wanted != shown_) show(wanted);
  if (shown_ == AttributeType::None || !child_) return;
  clock_ += world().clock().deltaTime();  // a paused game holds it
  const float bob = kBobHeight * std::sin(2 * std::numbers::pi_v<float> * kBobPerSecond * clock_);
  child_->setLocalPosition(place_ + engine::Vec3{0, bob, 0});
}

void WeatherLook::show(AttributeType attribute) {
  shown_ = attribute;
  // Only the three weathers are drawn: None, or a number from a record that names no weather, shows nothing.
  if (attribute != AttributeType::Wind && attribute != AttributeType::Rain &&
      attribute != AttributeType::Snow) {
    if (engine::SceneObject* c = child_.get()) c->setActive(false);
    return;
  }
  const WeatherStyle& s = attribute == AttributeType::Rain   ? kRain
                          : attribute == AttributeType::Snow ? kSnow
                                                             : kWind;
  engine::SceneObject& c = child();
  c.setActive(true);
  place_ = s.at;
  clock_ = 0;
  c.setLocalPosition(place_);
  try {
    picture_->sprite = world().resources().tryLoad<engine::Sprite>(s.picture);
  } catch (const std::exception& e) {
    world().log().error("the cloud's weather: {}", e.what());
  }
  engine::ParticleEmitter& e = *emitter_;
  e.object().setLocalPosition(s.from);
  e.rate = s.rate;
  e.lifetime = s.lifetime;
  e.startSpeedMin = s.speed * 0.8f;
  e.startSpeedMax = s.speed;
  e.direction = s.direction;
  e.spread = s.spread;
  e.radius = s.radius;
  e.startSize = s.size;
  e.gravity = s.gravity;
  e.startColor = s.start;
  e.endColor = s.end;
  e.Clear();  // the old weather's particles go with it
  e.Play();
}

}  // namespace game

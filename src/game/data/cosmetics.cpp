/*
 * Keeps a fixed table of looks and lets the player buy, pick and wear them on the sun and cloud
 * items. Buying and picking both end with a look's id stored under the item's preference key.
 * Dressing reads that id back, checks it against the table and the player's purchases, then swaps
 * sprites on the built object. No player state is held here: it lives in the data center's item
 * map and the world's preferences.
 */
#include "game/data/cosmetics.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "engine/io/resources.h"
#include "engine/io/trace.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/data/g.h"

namespace game {

std::string Look::itemKey() const {
  return "look_" + std::string(id);
}

// Built once on first call and never changed, so the pointers and references into it that the
// lookups below hand out stay valid.
const std::vector<Look>& looksForSale() {
  static const std::vector<Look> table = {
      {"classic_sun", ItemType::Sun, "CLASSIC", 0, {}},
      {"classic_cloud", ItemType::Cloud, "CLASSIC", 0, {}},
      {"shades", ItemType::Sun, "SHADES", 120, {{"Sprite/sun_face", "Sprite/look_shades_face"}}},
      {"sunflower",
       ItemType::Sun,
       "SUNFLOWER",
       250,
       {{"Sprite/sun_rays", "Sprite/look_sunflower_rays"},
        {"Sprite/sun_core", "Sprite/look_sunflower_core"}}},
      {"red_giant",
       ItemType::Sun,
       "RED GIANT",
       400,
       {{"Sprite/sun_rays", "Sprite/look_giant_rays"}, {"Sprite/sun_core", "Sprite/look_giant_core"}}},
      {"candy",
       ItemType::Cloud,
       "CANDY",
       150,
       {{"Sprite/cloud", "Sprite/look_candy_cloud"}, {"Sprite/cloud_shade", "Sprite/look_candy_shade"}}},
      {"sunset",
       ItemType::Cloud,
       "SUNSET",
       250,
       {{"Sprite/cloud", "Sprite/look_sunset_cloud"}, {"Sprite/cloud_shade", "Sprite/look_sunset_shade"}}},
      {"storm",
       ItemType::Cloud,
       "STORM",
       400,
       {{"Sprite/cloud", "Sprite/look_storm_cloud"}, {"Sprite/cloud_shade", "Sprite/look_storm_shade"}}},
  };
  return table;
}

const Look* findLook(std::string_view id) {
  const auto& all = looksForSale();
  const auto it = std::find_if(all.begin(), all.end(), [&](const Look& l) { return l.id == id; });
  return it == all.end() ? nullptr : &*it;
}

// The first table entry for the item with price 0 wins, so a second free look placed after it
// would never be the fallback.
const Look& classicLook(ItemType item) {
  for (const Look& look : looksForSale())
    if (look.item == item && look.price == 0) return look;
  throw std::logic_error("no classic look for a control item");
}

const std::string& Wardrobe::choiceKey(ItemType item) {
  return item == ItemType::Sun ? SUN_LOOK : CLOUD_LOOK;
}

bool Wardrobe::owns(engine::World& world, const Look& look) {
  return look.price == 0 || G::dc(world).GetItemAmount(look.itemKey()) >= 1;
}

Wardrobe::Purchase Wardrobe::buy(engine::World& world, const Look& look) {
  // Checked before any payment, so a repeated purchase costs nothing. Free looks also end here,
  // without being put on.
  if (owns(world, look)) return Purchase::AlreadyOwned;
  DataCenter& dc = G::dc(world);
  // Checks and pays in one step: with 100 coins and a price of 120 it refuses and the balance
  // stays 100.
  if (!dc.UseItem(G::MONEY, look.price)) return Purchase::NotEnoughMoney;
  dc.AddItem(look.itemKey(), 1);
  // Must come before Save, which writes this same preference store and so carries the choice
  // along.
  world.prefs().setString(choiceKey(look.item), look.id);
  dc.Save();  // the money, the look and the choice in one write
  return Purchase::Bought;
}

bool Wardrobe::choose(engine::World& world, const Look& look) {
  if (!owns(world, look)) return false;
  world.prefs().setString(choiceKey(look.item), look.id);
  world.prefs().save();
  return true;
}

const Look& Wardrobe::chosen(engine::World& world, ItemType item) {
  const Look* look = findLook(world.prefs().getString(choiceKey(item)));
  // The stored id may be unknown, belong to the other item or name a look not owned; each case
  // falls back to the classic look, and the stored id is left as it is.
  if (look && look->item == item && owns(world, *look)) return *look;
  return classicLook(item);
}

void Wardrobe::dress(engine::World& world, engine::SceneObject& controlItem, ItemType item) {
  const Look& look = chosen(world, item);
  // Classic looks swap nothing, so they leave no trace event either.
  if (look.sprites.empty()) return;
  engine::Trace::emit(world, "look_worn",
                      {{"look", std::string(look.id)}, {"item", std::string(memberName(item))}});
  for (engine::SpriteRenderer* renderer : controlItem.getComponentsInChildren<engine::SpriteRenderer>(true)) {
    if (!renderer->sprite) continue;
    for (const auto& [from, to] : look.sprites)
      if (renderer->sprite->path == from) {
        // A stand-in that is not there leaves the item as its template draws it, not the level unplayable.
        if (auto standIn = world.resources().tryLoad<engine::Sprite>(to))
          renderer->sprite = std::move(standIn);
        else
          world.log().warning("look {}: no sprite \"{}\"; the {} keeps \"{}\"", look.id, to, memberName(item),
                              from);
        // One swap per renderer: going on would compare the new sprite's path with the remaining
        // pairs.
        break;
      }
  }
}

}  // namespace game

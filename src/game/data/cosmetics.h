#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/records.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game {

// A look for a control item, sold in the shop: sprites of the item's template swapped for others of the same
// size (so the item's collider and fades stay right). Every item has a classic look, free and owned by all.
struct Look {
  std::string_view id;    // stable: kept in the player's data
  ItemType item;          // the control item it dresses
  std::string_view name;  // shown in the shop
  int price = 0;          // coins; 0 for the classic look
  std::vector<std::pair<std::string_view, std::string_view>>
      sprites;  // sprite of the template -> its stand-in

  // Where a purchase is kept: an item of the player's item map, saved with the money in one write.
  std::string itemKey() const;
};

// The looks for sale, the classic ones first, each item's in shop order.
const std::vector<Look>& looksForSale();
const Look* findLook(std::string_view id);
const Look& classicLook(ItemType item);

// The player's looks: what was bought and which one each control item wears. Purchases live in the item map
// (the data center must have loaded it), the choice under a preference key per item; both are written to
// storage at once, so they survive a kill.
struct Wardrobe {
  // Preference keys of the choice (the look's id as text).
  static inline const std::string SUN_LOOK = "sun_look";
  static inline const std::string CLOUD_LOOK = "cloud_look";
  static const std::string& choiceKey(ItemType item);

  enum class Purchase { Bought, AlreadyOwned, NotEnoughMoney };

  static bool owns(engine::World& world, const Look& look);
  // Pays the price, keeps the look and puts it on, in one save; with too little money nothing changes.
  static Purchase buy(engine::World& world, const Look& look);
  // Puts an owned look on; false (and nothing changes) for a look the player does not own.
  static bool choose(engine::World& world, const Look& look);
  // The look the item wears: the stored choice while the player owns it, else the classic one.
  static const Look& chosen(engine::World& world, ItemType item);
  // Swaps the sprites of a control item made from its template for those of its chosen look.
  static void dress(engine::World& world, engine::SceneObject& controlItem, ItemType item);
};

}  // namespace game

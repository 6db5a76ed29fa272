#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/data/records.h"

namespace engine {
class Image;
class World;
class Prototype;
class SceneObject;
struct Sprite;
class Text;
}  // namespace engine

namespace game {

struct Look;

// One look on the shop's shelf: a small picture of the item wearing it, its name, and its price, or whether
// the player owns it or wears it. Lives on the card template; the shop fills it.
class LookCard : public engine::Component {
 public:
  enum class State { ForSale, Owned, InUse };

  engine::Handle<engine::Image> frame;
  engine::Handle<engine::SceneObject> preview;  // the look's sprites are drawn in it, one over the other
  engine::Handle<engine::Text> nameText;
  engine::Handle<engine::Text> priceText;
  engine::Handle<engine::SceneObject> priceCoin;
  std::shared_ptr<const engine::Sprite> spCard;
  std::shared_ptr<const engine::Sprite> spInUse;

  // `layers` are the item's sprites with the look's stand-ins, bottom first.
  void Show(const Look& look, State state, const std::vector<std::shared_ptr<const engine::Sprite>>& layers);

  static void describe(engine::TypeBuilder<LookCard>& t);
};

// The shop screen: the player's money and the looks for the sun and the cloud. A tap on a look buys it, when
// the money is there, and puts it on; a tap on an owned look puts it on.
class ShopUI : public engine::Component {
 public:
  engine::Handle<engine::Text> moneyText;
  engine::Handle<engine::SceneObject> sunShelf;    // the sun's cards go under it, in a row
  engine::Handle<engine::SceneObject> cloudShelf;  // the cloud's
  std::shared_ptr<const engine::Prototype> cardPrefab;
  engine::Handle<engine::Text> backLabel;  // says where the way back leads
  float cardSpacing = 250;                 // reference pixels between card centres

  static constexpr float kToastSeconds = 2.5f;

  // Back to the play scene: its start panel, or the level being played when play has begun.
  void BackToPlay();
  static std::string BackLabel(engine::World& world);
  // A card's tap.
  void tapLook(std::string_view lookId);

  static void describe(engine::TypeBuilder<ShopUI>& t);

 protected:
  void onStart() override;

 private:
  void buildShelf(engine::SceneObject& shelf, ItemType item);
  void refresh();

  std::vector<engine::Handle<LookCard>> cards_;
};

}  // namespace game

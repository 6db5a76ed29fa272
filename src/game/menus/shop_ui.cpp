/*
 * Fills the shop with one card per look on sale and repaints them after a tap. At start the stored
 * purchases and money are loaded, each shelf gets its cards, and refresh writes the money and the
 * state of each card. A tap comes back through tapLook, which puts on an owned look or tries to
 * buy another, then runs refresh again. The look's id links the steps: it is the card object's
 * name and the value the button's listener passes on.
 */
#include "game/menus/shop_ui.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/prototype.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "engine/io/resources.h"
#include "engine/io/trace.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/audio/audio_manager.h"
#include "game/data/cosmetics.h"
#include "game/data/g.h"
#include "game/data/level_progress.h"
#include "game/menus/template_sprites.h"
#include "game/menus/toast_manager.h"

namespace game {

namespace {

constexpr float kPreviewSize = 190;  // reference pixels for the widest sprite of an item

// Anything that is not the sun gets the cloud's template, so a further item type needs its own
// case here.
const char* templateOf(ItemType item) {
  return item == ItemType::Sun ? "ControlPrefabs/Sun" : "ControlPrefabs/Cloud";
}

// The item's sprites as the look dresses them, bottom first.
std::vector<std::shared_ptr<const engine::Sprite>> layersOf(engine::World& world, const Look& look) {
  std::vector<std::shared_ptr<const engine::Sprite>> layers;
  for (std::string path : spritesNamedBy(world, templateOf(look.item))) {
    // The path is a copy, replaced in place, and the loop runs on after a match: with pairs a to b
    // and then b to c, a ends as c.
    for (const auto& [from, to] : look.sprites)
      if (path == from) path = to;
    // A sprite that cannot be loaded is left out, so the list may be shorter than the template's.
    if (auto sprite = world.resources().tryLoad<engine::Sprite>(path)) layers.push_back(std::move(sprite));
  }
  return layers;
}

// Looks are compared by address, so the argument must be the shared Look itself and not a copy,
// which would never count as in use. The test for use comes first, because Owned would hide it.
LookCard::State stateOf(engine::World& world, const Look& look) {
  if (&Wardrobe::chosen(world, look.item) == &look) return LookCard::State::InUse;
  return Wardrobe::owns(world, look) ? LookCard::State::Owned : LookCard::State::ForSale;
}

}  // namespace

void LookCard::Show(const Look& look, State state,
                    const std::vector<std::shared_ptr<const engine::Sprite>>& layers) {
  nameText->text = std::string(look.name);
  frame->sprite = state == State::InUse ? spInUse : spCard;
  priceCoin->setActive(state == State::ForSale);
  switch (state) {
    case State::ForSale:
      priceText->text = std::to_string(look.price);
      break;
    case State::Owned:
      priceText->text = "WEAR";
      break;
    case State::InUse:
      priceText->text = "IN USE";
      break;
  }
  // Later calls still update the name, frame, coin and price above; only the layers are left as
  // they are.
  if (preview->childCount() > 0) return;  // drawn once; a look's picture does not change
  // Starting at 1 keeps the division below from dividing by zero. All layers share one factor, so
  // they keep their proportions: widths of 380 and 190 give 190 / 380 = 0.5 and are drawn 190 and
  // 95 wide.
  float widest = 1;
  for (const auto& layer : layers)
    widest = std::max(widest, layer->size.x);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    engine::SceneObject& made = world().createObject(fmt::format("Layer{}", i), preview.get());
    auto& widget = made.addComponent<engine::Widget>();
    widget.size = layers[i]->size * (kPreviewSize / widest);
    // The picture takes no taps itself, which leaves them to the card's button.
    widget.raycastTarget = false;
    made.addComponent<engine::Image>().sprite = layers[i];
  }
}

// The required fields are the ones Show uses without testing them.
void LookCard::describe(engine::TypeBuilder<LookCard>& t) {
  t.field("frame", &LookCard::frame)
      .required()
      .field("preview", &LookCard::preview)
      .required()
      .field("nameText", &LookCard::nameText)
      .required()
      .field("priceText", &LookCard::priceText)
      .required()
      .field("priceCoin", &LookCard::priceCoin)
      .required()
      .field("spCard", &LookCard::spCard)
      .field("spInUse", &LookCard::spInUse);
}

void ShopUI::onStart() {
  // Must come before refresh, which reads the money and the ownership.
  G::dc(world()).Load();  // the purchases and the money as stored
  buildShelf(*sunShelf, ItemType::Sun);
  buildShelf(*cloudShelf, ItemType::Cloud);
  if (backLabel) backLabel->text = BackLabel(world());
  refresh();
}

void ShopUI::buildShelf(engine::SceneObject& shelf, ItemType item) {
  // Collected first because centring the row needs the number of cards. The pointers are used
  // after the loop, so the looks must outlive it.
  std::vector<const Look*> looks;
  for (const Look& look : looksForSale())
    if (look.item == item) looks.push_back(&look);
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const Look& look = *looks[i];
    engine::SceneObject& made = world().instantiate(*cardPrefab, &shelf);
    // refresh finds the look again by this name, so a card renamed later would no longer be
    // updated.
    made.setName(std::string(look.id));
    // Centres the row on the shelf: at a spacing of 250, three cards stand at -250, 0 and 250, and
    // two at -125 and 125.
    const float offset = (static_cast<float>(i) - static_cast<float>(looks.size() - 1) / 2) * cardSpacing;
    made.setLocalPosition({offset, 0, 0});
    if (engine::Button* button = made.getComponent<engine::Button>()) {
      // The listener holds a handle and tests it, so a tap after the shop is gone does nothing.
      engine::Handle<ShopUI> self(this);
      button->addListener([self, id = look.id] {
        if (self) self->tapLook(id);
      });
    }
    // The handle is empty when the prefab has no LookCard; refresh skips it.
    cards_.emplace_back(made.getComponent<LookCard>());
  }
}

void ShopUI::refresh() {
  moneyText->text = G::FormatNum(G::dc(world()).GetMoney());
  for (const auto& card : cards_) {
    if (!card) continue;
    const Look* look = findLook(card->object().name());
    if (look) card->Show(*look, stateOf(world(), *look), layersOf(world(), *look));
  }
}

void ShopUI::tapLook(std::string_view lookId) {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Tap();
  const Look* look = findLook(lookId);
  if (!look) return;
  if (Wardrobe::owns(world(), *look)) {
    Wardrobe::choose(world(), *look);
    engine::Trace::emit(world(), "look_chosen", {{"look", std::string(look->id)}});
  } else {
    switch (Wardrobe::buy(world(), *look)) {
      case Wardrobe::Purchase::NotEnoughMoney: {
        const int money = G::dc(world()).GetMoney();
        ToastManager::Show(world(),
                           fmt::format("Not enough coins: {} costs {}, you have {}", look->name, look->price,
                                       G::FormatNum(money)),
                           kToastSeconds);
        engine::Trace::emit(world(), "look_refused",
                            {{"look", std::string(look->id)}, {"price", look->price}});
        // Nothing was bought or put on, so the cards need no repainting.
        return;
      }
      case Wardrobe::Purchase::Bought:
        ToastManager::Show(world(), fmt::format("{} is yours!", look->name), kToastSeconds);
        engine::Trace::emit(world(), "look_bought",
                            {{"look", std::string(look->id)}, {"price", look->price}});
        break;
      case Wardrobe::Purchase::AlreadyOwned:
        break;
    }
  }
  // Repaints all the cards, not just the tapped one, since putting on one look takes another out
  // of use.
  refresh();
}

std::string ShopUI::BackLabel(engine::World& world) {
  // The play scene opens on the start panel until play has begun in this launch, and on the level after.
  if (world.prefs().getInt(G::LOAD_START_UI, G::LOAD_START_UI_DEFAULT) != G::LOAD_NO) return "BACK TO MENU";
  // A level chosen for replay goes before the stored one: replaying 3 with 7 stored gives "BACK TO
  // LEVEL 3".
  const int level = Replay::chosen(world).value_or(world.prefs().getInt(G::LEVEL, G::LEVEL_DEFAULT));
  return fmt::format("BACK TO LEVEL {}", level);
}

void ShopUI::BackToPlay() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Tap();
  world().loadScene(Scenes::PLAY_SCENE);
}

void ShopUI::describe(engine::TypeBuilder<ShopUI>& t) {
  t.field("moneyText", &ShopUI::moneyText)
      .required()
      .field("sunShelf", &ShopUI::sunShelf)
      .required()
      .field("cloudShelf", &ShopUI::cloudShelf)
      .required()
      .field("cardPrefab", &ShopUI::cardPrefab)
      .required()
      .field("backLabel", &ShopUI::backLabel)
      .field("cardSpacing", &ShopUI::cardSpacing)
      .operation("BackToPlay", &ShopUI::BackToPlay);
}

}  // namespace game

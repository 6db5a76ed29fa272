#include "game/menus/shop_ui.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/data/g.h"

namespace game {

void ShopUI::onStart() {
  moneyText->text = G::FormatNum(G::dc(world()).GetMoney());
}

void ShopUI::BackToPlay() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Tap();
  world().loadScene(Scenes::PLAY_SCENE);
}

void ShopUI::describe(engine::TypeBuilder<ShopUI>& t) {
  t.field("moneyText", &ShopUI::moneyText).operation("BackToPlay", &ShopUI::BackToPlay);
}

}  // namespace game

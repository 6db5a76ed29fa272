#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace game {

// The shop screen: for now it shows the player's money and leads back to play.
class ShopUI : public engine::Component {
 public:
  engine::Handle<engine::Text> moneyText;

  void BackToPlay();

  static void describe(engine::TypeBuilder<ShopUI>& t);

 protected:
  void onStart() override;
};

}  // namespace game

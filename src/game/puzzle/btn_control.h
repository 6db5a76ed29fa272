#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/button.h"
#include "game/data/records.h"

namespace game {

// On each attribute button ("UI/" + attribute name + "Btn"): a click chooses this button's weather.
class BtnControl : public engine::Component {
 public:
  AttributeType type = AttributeType::None;  // set in the template
  engine::Handle<engine::Button> btn;        // the button on the same object, taken before the first frame

  void BtnOnClick();

  static void describe(engine::TypeBuilder<BtnControl>& t);

 protected:
  void onStart() override;
  void onDestroy() override;

 private:
  engine::Button::ListenerId listener_ = 0;
};

}  // namespace game

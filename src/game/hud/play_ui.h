#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
class Text;
class Widget;
}  // namespace engine

namespace game {

// The play HUD: level number, money, instruction line, level hint, hint button, the choice panel of the
// attribute buttons, the return button, and the start and play panels. A set of small show, hide and update
// operations; it keeps no game state of its own. Every field is set in the scene layout.
class PlayUI : public engine::Component {
 public:
  engine::Handle<engine::Text> tipText;    // the instruction line
  engine::Handle<engine::Text> coinText;   // the money count
  engine::Handle<engine::Text> levelText;  // the level number
  engine::Handle<engine::Text> hintText;   // the level hint, inside hintBg
  engine::Handle<engine::Widget> moneyIcon;
  engine::Handle<engine::SceneObject> chooseBtn;  // the choice panel holding the attribute buttons
  engine::Handle<engine::SceneObject> tipBtn;
  engine::Handle<engine::SceneObject> tipMask;
  engine::Handle<engine::SceneObject> returnBtn;
  engine::Handle<engine::SceneObject> hintBg;
  engine::Handle<engine::SceneObject> playPanel;
  engine::Handle<engine::SceneObject> preparePanel;
  engine::Handle<engine::SceneObject> chooseBtnParent;

  static constexpr const char* kDefaultHint = "Make an accident";

  void UpdateUI(int curLevel);
  engine::Vec3 CollectMoneyPosition() const;
  // An absent text keeps the previous instruction.
  void ShowTipText(const std::optional<std::string>& v);
  void HideTipText();
  void ShowTipBtn();
  void HideTipBtn();
  void ShowTipMask();
  void HideTipMask();
  void ShowReturnBtn();
  void HideReturnBtn();
  void ShowSettingBtn() {}
  void HideSettingBtn() {}
  // An absent hint shows "Make an accident"; an empty one shows an empty line.
  void ShowHint(const std::optional<std::string>& hintStr);
  void HideHint();
  void ShowMoney();
  void HideMoney();
  void ActiveChooseBtn(bool active);

  static void describe(engine::TypeBuilder<PlayUI>& t);
};

}  // namespace game

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {
class Animator;
class Button;
class SceneObject;
class Text;
class Widget;
struct Sprite;
}  // namespace engine

namespace game {

class Tips;

// The play HUD: level number, money, instruction line, level hint, hint button, the choice panel of the
// attribute buttons, the return button, the hint picture panel, and the start and play panels. A set of
// small show, hide and update operations; it keeps no game state of its own. Every field is set in the scene
// layout.
class PlayUI : public engine::Component {
 public:
  engine::Handle<engine::Text> tipText;           // the instruction line
  engine::Handle<engine::Text> coinText;          // the money count
  engine::Handle<engine::Text> levelText;         // the level number
  engine::Handle<engine::Text> hintText;          // the level hint, inside hintBg
  engine::Handle<engine::Widget> moneyIcon;       // the reward coins fly to it
  engine::Handle<engine::Animator> coinTextAnim;  // the money count's pulse
  engine::Handle<engine::SceneObject> chooseBtn;  // the choice panel holding the attribute buttons
  engine::Handle<engine::SceneObject> tipBtn;
  engine::Handle<engine::SceneObject> tipMask;
  engine::Handle<engine::SceneObject> returnBtn;
  engine::Handle<engine::SceneObject> hintBg;
  engine::Handle<engine::Button> settingBtn;  // no operation uses it
  engine::Handle<engine::SceneObject> playPanel;
  engine::Handle<engine::SceneObject> preparePanel;
  engine::Handle<engine::SceneObject> chooseBtnParent;
  engine::Handle<Tips> tips;  // the hint picture panel

  static constexpr const char* kDefaultHint = "Make an accident";
  static constexpr float kTipsShownSeconds = 2;  // scaled seconds before the hint picture fades out

  void UpdateUI(int curLevel);
  // The level number's place shows this instead (the level maker's test play of a scene no level plays).
  void ShowLevelLabel(const std::string& label);
  // Where the reward coins land: the money icon's drawn centre, as the world position of a coin under the
  // canvas.
  engine::Vec3 CollectMoneyPosition() const;
  // An absent text keeps the previous instruction.
  void ShowTipText(const std::optional<std::string>& v);
  void HideTipText();
  void ShowTipBtn();
  void HideTipBtn();
  // Shows the picture and has "HideTips" fade it out 2 seconds later; each call schedules its own fade.
  void ShowTips(std::shared_ptr<const engine::Sprite> answerIcon);
  void HideTips();
  // The hint picture away at once, without its fade and with its pending fade-out dropped.
  void CloseTips();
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
  // The money count's pulse: a disabled animator is enabled, which starts it at its entry state; an enabled
  // one gets the "Blow" trigger.
  void BlowCoinText();
  void ActiveChooseBtn(bool active);

  // Test controls.
  void TestFlyMoney();
  // The reward flight that TestFlyMoney starts belongs to the flow above, which registers it.
  using CoinFlight = void (*)(int amount, int count, engine::Vec3 startPos);
  static void registerCoinFlight(CoinFlight flight);
  void TestToast();
  void TestHapticsFeedback(float intensity);

  static void describe(engine::TypeBuilder<PlayUI>& t);

 protected:
  void onStart() override;

 private:
  void tapSound();
};

}  // namespace game

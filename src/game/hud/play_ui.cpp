/*
 * Switches the parts of the play HUD on and off and fills in their texts when called. The
 * operations act directly on what the layout has bound, and use the required fields without a null
 * test. The hint picture alone follows a timed path: ShowTips shows it and schedules HideTips,
 * HideTips starts the fade on the panel, and CloseTips cuts both short. The test reward flight
 * goes through a function pointer, which has to be registered before TestFlyMoney is used.
 */
#include "game/hud/play_ui.h"

#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/audio/audio_manager.h"
#include "game/data/g.h"
#include "game/hud/tips.h"
#include "game/menus/haptics.h"
#include "game/menus/toast_manager.h"

namespace game {
namespace {

// One pointer for the whole process, not one for each PlayUI or world. It is null until
// registerCoinFlight is called, and a later registration replaces the earlier one.
PlayUI::CoinFlight coinFlight = nullptr;

}  // namespace

void PlayUI::onStart() {
  // The panel is not a required field, hence the test. Init takes the canvas group whose alpha
  // HideTips and CloseTips set.
  if (tips) tips->Init();
}

// Besides refreshing two texts this switches the play panel off, and it overwrites a label set by
// ShowLevelLabel.
void PlayUI::UpdateUI(int curLevel) {
  coinText->text = G::FormatNum(G::dc(world()).GetMoney());
  levelText->text = "Level " + std::to_string(curLevel);
  playPanel->setActive(false);
}

void PlayUI::ShowLevelLabel(const std::string& label) {
  levelText->text = label;
}

engine::Vec3 PlayUI::CollectMoneyPosition() const {
  // Where the icon is drawn, whatever its anchor: a coin flies as a centre-anchored child of the canvas, so
  // the target is the icon's drawn centre in the canvas's space, given as a world position.
  const engine::Widget& icon = *moneyIcon;
  const engine::Canvas* canvas = icon.canvas();
  // Without a canvas there is no space to convert through, so the object's own position stands in.
  if (!canvas) return icon.object().position();
  const engine::ScreenRect drawn = icon.screenRect();
  // A rectangle at (100, 40) of 60 by 20 has its centre at (130, 50) on the screen; that point is
  // then converted to the canvas's space.
  const engine::Vec2 centre = canvas->toCanvasSpace({drawn.x + drawn.width / 2, drawn.y + drawn.height / 2});
  return canvas->object().transformPoint({centre.x, centre.y, 0});
}

void PlayUI::ShowTipText(const std::optional<std::string>& v) {
  if (v) tipText->text = *v;
  tipText->object().setActive(true);
}

void PlayUI::HideTipText() {
  tipText->object().setActive(false);
}
void PlayUI::ShowTipBtn() {
  tipBtn->setActive(true);
}
void PlayUI::HideTipBtn() {
  tipBtn->setActive(false);
}
void PlayUI::ShowTips(std::shared_ptr<const engine::Sprite> answerIcon) {
  tips->Show(std::move(answerIcon));
  // The string is the name describe gives the operation, and CloseTips cancels by the same one, so
  // the three change together. Calls at 0 and 1 seconds start fades at 2 and 3.
  invoke("HideTips", kTipsShownSeconds);
}

void PlayUI::HideTips() {
  Tips& panel = *tips;
  if (!panel.object().activeInHierarchy()) {
    // Switched off meanwhile (a result or the attribute choice): nothing to fade, so end where a fade ends.
    if (panel.group) panel.group->alpha = 0;
    return;
  }
  // Started on the panel and not on this component, so that switching the panel off ends the fade,
  // which CloseTips relies on.
  panel.startRoutine(panel.alpha(1, 0, 1));
}

void PlayUI::CloseTips() {
  // Dropped first, since a HideTips still pending would fade a picture shown after this call.
  cancelInvoke("HideTips");
  if (!tips) return;
  tips->object().setActive(false);  // which ends its fades
  // A fade that was ended early does not reach its final alpha, so it is set here.
  if (tips->group) tips->group->alpha = 0;
}

void PlayUI::ShowTipMask() {
  tipMask->setActive(true);
}
void PlayUI::HideTipMask() {
  tipMask->setActive(false);
}
void PlayUI::ShowReturnBtn() {
  returnBtn->setActive(true);
}
void PlayUI::HideReturnBtn() {
  returnBtn->setActive(false);
}

void PlayUI::ShowHint(const std::optional<std::string>& hintStr) {
  hintText->text = hintStr ? *hintStr : kDefaultHint;
  hintBg->setActive(true);
}

void PlayUI::HideHint() {
  hintBg->setActive(false);
}
void PlayUI::ShowMoney() {
  moneyIcon->object().setActive(true);
}
void PlayUI::HideMoney() {
  moneyIcon->object().setActive(false);
}
void PlayUI::BlowCoinText() {
  if (coinTextAnim->enabled())
    coinTextAnim->SetTrigger("Blow");
  else
    coinTextAnim->setEnabled(true);
}

void PlayUI::ActiveChooseBtn(bool active) {
  chooseBtn->setActive(active);
}

void PlayUI::tapSound() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Tap();
}

void PlayUI::TestFlyMoney() {
  tapSound();
  const int amount = world().random().range(50, 200);
  if (!coinFlight) throw engine::MissingReference("no reward flight: no game manager was made");
  // The count is a tenth of the amount, rounded down: 57 gives 5.
  coinFlight(amount, amount / 10, object().position());
}

void PlayUI::registerCoinFlight(CoinFlight flight) {
  coinFlight = flight;
}

void PlayUI::TestToast() {
  tapSound();
  ToastManager::Show(world(), "This is a test toast!", 1);
}

void PlayUI::TestHapticsFeedback(float intensity) {
  Haptics::Feedback(world(), intensity);
}

void PlayUI::describe(engine::TypeBuilder<PlayUI>& t) {
  // The settings button and the tips panel are the two fields not marked required, so code that
  // uses them has to allow for their absence.
  t.field("tipText", &PlayUI::tipText)
      .required()
      .field("coinText", &PlayUI::coinText)
      .required()
      .field("levelText", &PlayUI::levelText)
      .required()
      .field("hintText", &PlayUI::hintText)
      .required()
      .field("moneyIcon", &PlayUI::moneyIcon)
      .required()
      .field("coinTextAnim", &PlayUI::coinTextAnim)
      .required()
      .field("chooseBtn", &PlayUI::chooseBtn)
      .required()
      .field("tipBtn", &PlayUI::tipBtn)
      .required()
      .field("tipMask", &PlayUI::tipMask)
      .required()
      .field("returnBtn", &PlayUI::returnBtn)
      .required()
      .field("hintBg", &PlayUI::hintBg)
      .required()
      .field("settingBtn", &PlayUI::settingBtn)
      .field("playPanel", &PlayUI::playPanel)
      .required()
      .field("preparePanel", &PlayUI::preparePanel)
      .required()
      .field("chooseBtnParent", &PlayUI::chooseBtnParent)
      .required()
      .field("tips", &PlayUI::tips)
      .operation("ShowTipBtn", &PlayUI::ShowTipBtn)
      .operation("HideTipBtn", &PlayUI::HideTipBtn)
      .operation("ShowTipMask", &PlayUI::ShowTipMask)
      .operation("HideTipMask", &PlayUI::HideTipMask)
      .operation("HideHint", &PlayUI::HideHint)
      .operation("ShowMoney", &PlayUI::ShowMoney)
      .operation("HideMoney", &PlayUI::HideMoney)
      .operation("HideTips", &PlayUI::HideTips)
      .operation("BlowCoinText", &PlayUI::BlowCoinText)
      .operation("TestFlyMoney", &PlayUI::TestFlyMoney)
      .operation("TestToast", &PlayUI::TestToast)
      .operation("TestHapticsFeedback", &PlayUI::TestHapticsFeedback);
}

}  // namespace game

#include "game/hud/play_ui.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/data/g.h"

namespace game {

void PlayUI::UpdateUI(int curLevel) {
  coinText->text = G::FormatNum(G::dc(world()).GetMoney());
  levelText->text = "Level " + std::to_string(curLevel);
  playPanel->setActive(false);
}

engine::Vec3 PlayUI::CollectMoneyPosition() const {
  return moneyIcon->object().position();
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
void PlayUI::ActiveChooseBtn(bool active) {
  chooseBtn->setActive(active);
}

void PlayUI::describe(engine::TypeBuilder<PlayUI>& t) {
  t.field("tipText", &PlayUI::tipText)
      .field("coinText", &PlayUI::coinText)
      .field("levelText", &PlayUI::levelText)
      .field("hintText", &PlayUI::hintText)
      .field("moneyIcon", &PlayUI::moneyIcon)
      .field("chooseBtn", &PlayUI::chooseBtn)
      .field("tipBtn", &PlayUI::tipBtn)
      .field("tipMask", &PlayUI::tipMask)
      .field("returnBtn", &PlayUI::returnBtn)
      .field("hintBg", &PlayUI::hintBg)
      .field("playPanel", &PlayUI::playPanel)
      .field("preparePanel", &PlayUI::preparePanel)
      .field("chooseBtnParent", &PlayUI::chooseBtnParent)
      .operation("ShowTipBtn", &PlayUI::ShowTipBtn)
      .operation("HideTipBtn", &PlayUI::HideTipBtn)
      .operation("ShowTipMask", &PlayUI::ShowTipMask)
      .operation("HideTipMask", &PlayUI::HideTipMask)
      .operation("HideHint", &PlayUI::HideHint)
      .operation("ShowMoney", &PlayUI::ShowMoney)
      .operation("HideMoney", &PlayUI::HideMoney);
}

}  // namespace game

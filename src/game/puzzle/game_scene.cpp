/*
 * Turns a level's record into a scene ready to play: the generator makes the objects, then the
 * interaction controller receives the resulting lists and the control item. Whether a control item
 * was made decides the rest: with one, a chosen attribute waits on the item for a drop and the
 * hint moves the item; without one, the choice fires events at once and the hint is a picture.
 */
#include "game/puzzle/game_scene.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "game/hud/play_ui.h"
#include "game/puzzle/generator.h"
#include "game/puzzle/item_attribute.h"
#include "game/puzzle/items_control.h"
#include "game/puzzle/play_host.h"

namespace game {

engine::Handle<GameScene> GameScene::instance;

void GameScene::onCreate() {
  // The first scene singleton registers; a second one is left alone, neither registered nor removed.
  if (!instance) instance = this;
  itemControl = getComponent<ItemsControl>();
  generator = object().getComponentInChildren<Generator>();
}

void GameScene::CreateScene(const SceneData& data) {
  ++builds;
  // Comes before the new item is handed over, because it ends the hint's glide on the controller's
  // present main item.
  itemControl->stopPlay();
  curData = data;
  LvType = data.type;
  // Must precede GeneratorScene, which first destroys the root's children and so removes the
  // markers made here.
  itemControl->SetEventPoint(data.eventPoints);
  itemControl->SetAudioNames(data.audioNames);
  generator->GeneratorScene(data);
  itemAtt = generator->mainItem;
  // Taken from what was built, not from the record: if no control item could be made, the scene is
  // played by choice.
  IsDragTiggerEvent = static_cast<bool>(itemAtt);
  itemControl->SetStatus(IsDragTiggerEvent);
  itemControl->SetBgData(generator->backgroundList);
  itemControl->SetAnimaData(generator->animaControlList);
  itemControl->SetMainItem(itemAtt);
}

void GameScene::ClearScene() {
  generator->ClearItems();
}

void GameScene::SetDragItemAttribute(AttributeType attribute) {
  curAbType = attribute;
  if (IsDragTiggerEvent)
    generator->mainItem->attribute = attribute;
  else
    itemControl->TiggerEvent(LvType, attribute);
}

void GameScene::GameTip() {
  if (IsDragTiggerEvent) {
    itemControl->mainItem = itemAtt;
    itemControl->GameTip(curData.answer);
    return;
  }
  if (!answerSprite) {
    const Answer& a = curData.answer;
    // An answer of point 0, event 1 means the second event of the first point. An index out of
    // range, a negative one included, makes at() throw.
    const auto& event = curData.eventPoints.at(static_cast<std::size_t>(a.eventPointIndex))
                            .tiggerEvents.at(static_cast<std::size_t>(a.eventIndex));
    answerSprite = world().resources().load<engine::Sprite>("Sprite/weather_" +
                                                            std::string(memberName(event.attribute)));
  }
  PlayHost::required().hud()->ShowTips(answerSprite);
}

void GameScene::describe(engine::TypeBuilder<GameScene>& t) {
  t.needs<ItemsControl>()
      .needsInChildren<Generator>()
      .field("isMake", &GameScene::isMake)
      .field("answerIndex", &GameScene::answerIndex)
      .operation("ClearScene", &GameScene::ClearScene)
      .operation("GameTip", &GameScene::GameTip);
}

}  // namespace game

#include "game/puzzle/items_control.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/actors/background.h"
#include "game/flow/game_manager.h"
#include "game/hud/play_ui.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/generator.h"

namespace game {

void ItemsControl::SetEventPoint(const std::vector<EventPoint>& data) {
  evenPoints = data;
  eventPointList.clear();
  // Markers at the event points. The build clears the scene root right after, so they are never drawn: the
  // points are invisible drop areas in play.
  engine::SceneObject& root = GameScene::instance->generator->object();
  for (const EventPoint& point : evenPoints) {
    try {
      engine::SceneObject& marker = world().instantiate("point", &root);
      marker.setPosition(point.pos);
      eventPointList.emplace_back(&marker);
    } catch (const std::exception& e) {
      world().log().warning("event point marker: {}", e.what());
    }
  }

  std::vector<AttributeType> choices;
  for (const EventPoint& point : evenPoints)
    for (const auto& event : point.tiggerEvents)
      if (event.ctrlItemType == ItemType::Cloud &&
          std::find(choices.begin(), choices.end(), event.attribute) == choices.end())
        choices.push_back(event.attribute);
  CreateChooseBtns(choices);
}

void ItemsControl::SetBgData(const std::vector<engine::Handle<Background>>& data) {
  backgroundList = data;
  lastBgIndex = 0;
}

void ItemsControl::CreateChooseBtns(const std::vector<AttributeType>& attributeList) {
  if (attributeList.size() < 2) return;
  engine::SceneObject& parent = *GameManager::instance->playUI->chooseBtnParent;
  for (AttributeType attribute : attributeList) {
    const std::string path = "UI/" + std::string(memberName(attribute)) + "Btn";
    engine::SceneObject* button = nullptr;
    try {
      button = &world().instantiate(path);
    } catch (const std::exception& e) {
      world().log().error("attribute button {}: {}", path, e.what());
      continue;
    }
    button->setParent(&parent, true);
    button->setLocalScale(engine::Vec3::one());
  }
}

void ItemsControl::TiggerEvent(ItemType item, AttributeType attribute) {
  for (const EventPoint& point : evenPoints)
    for (const auto& event : point.tiggerEvents)
      if (event.ctrlItemType == item && event.attribute == attribute) {
        applyEvent(event);
        break;  // the first match of each point; the scan goes on with the next point
      }
}

void ItemsControl::applyEvent(const struct TiggerEvent& event) {
  curAnimaList = event.animaList;
  curAudioList = event.audioList;
  isRight = event.isDeath;
  curBgIndex = event.eventBgIndex;
  curResultDelay = event.resultDelay;
  EventBg();
  invoke("PlayAnimaList", 0);
  invoke("PlayAudioList", 0);
}

void ItemsControl::EventBg() {
  if (curBgIndex == lastBgIndex) return;
  const auto layer = [&](int index) -> Background* {
    if (index < 0 || index >= static_cast<int>(backgroundList.size())) {
      world().log().error("scene {}: no background layer {} (the scene has {})",
                          GameScene::instance->curData.id, index, backgroundList.size());
      return nullptr;
    }
    return backgroundList[static_cast<std::size_t>(index)].get();
  };
  Background* next = layer(curBgIndex);
  if (!next) return;
  if (Background* shown = layer(lastBgIndex)) shown->HideBg(false);
  next->ShowBg(true);
  lastBgIndex = curBgIndex;
}

void ItemsControl::describe(engine::TypeBuilder<ItemsControl>& t) {
  t.operation("EventBg", &ItemsControl::EventBg);
}

}  // namespace game

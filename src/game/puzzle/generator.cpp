#include "game/puzzle/generator.h"

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/actors/background.h"
#include "game/actors/item_anima_control.h"
#include "game/data/cosmetics.h"
#include "game/puzzle/item_attribute.h"

namespace game {

namespace {
// Copies a template under the root; a missing or broken one is logged with the scene and member, and skipped.
engine::SceneObject* copy(engine::World& world, engine::SceneObject& root, const SceneData& data,
                          const std::string& member, const std::string& path) {
  try {
    return &world.instantiate(path, &root);
  } catch (const std::exception& e) {
    world.log().error("scene {}: {}: skipped, the template cannot be made: {}", data.id, member, e.what());
    return nullptr;
  }
}
}  // namespace

void Generator::GeneratorScene(const SceneData& data) {
  ClearItems();
  engine::SceneObject& root = object();
  // A new list and main item for every build, as for the scene items: kept across builds, a second build (the
  // level maker's) would show and switch the first build's destroyed layers, and a build without control
  // items would hand on the first build's item.
  backgroundList.clear();
  mainItem.reset();

  for (std::size_t i = 0; i < data.bgNames.size(); ++i) {
    engine::SceneObject* layer =
        copy(world(), root, data, fmt::format("bgNames[{}]", i), "BgPrefabs/" + data.bgNames[i]);
    // An empty entry keeps the layers at their indices.
    backgroundList.emplace_back(layer ? &layer->addComponent<Background>() : nullptr);
  }
  if (!backgroundList.empty()) {
    if (Background* first = backgroundList.front().get()) first->ShowBg(false);
  } else {
    world().log().error("scene {}: bgNames: the scene has no background", data.id);
  }

  for (std::size_t i = 0; i < data.controlItems.size(); ++i) {
    const ControlItem& item = data.controlItems[i];
    const std::string member = fmt::format("controlItems[{}]", i);
    engine::SceneObject* made = copy(world(), root, data, member, "ControlPrefabs/" + item.name);
    if (!made) continue;
    made->setPosition(item.pos);
    ItemAttribute* attribute = made->getComponent<ItemAttribute>();
    if (!attribute) {
      world().log().error("scene {}: {}: the template \"ControlPrefabs/{}\" has no ItemAttribute", data.id,
                          member, item.name);
      continue;
    }
    attribute->startPos = item.pos;
    attribute->itemType = item.type;
    attribute->attribute = item.attribute;
    Wardrobe::dress(world(), *made, item.type);  // the look the player chose in the shop
    mainItem = attribute;
  }

  animaControlList.clear();
  for (std::size_t i = 0; i < data.sceneItems.size(); ++i) {
    engine::SceneObject* made =
        copy(world(), root, data, fmt::format("sceneItems[{}]", i), "ItemPrefabs/" + data.sceneItems[i].name);
    animaControlList.emplace_back(made ? made->getComponent<ItemAnimaControl>() : nullptr);
  }
}

void Generator::ClearItems() {
  for (std::size_t i = 0; i < object().childCount(); ++i)
    object().child(i).destroy();
}

void Generator::SetItemAttribute(AttributeType attribute) {
  if (ItemAttribute* item = mainItem.get()) item->attribute = attribute;
}

void Generator::describe(engine::TypeBuilder<Generator>& t) {
  t.operation("ClearItems", &Generator::ClearItems);
}

}  // namespace game

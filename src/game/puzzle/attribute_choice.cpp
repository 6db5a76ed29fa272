/*
 * Works out which weathers a puzzle offers as buttons and where each button's template lies.
 */
#include "game/puzzle/attribute_choice.h"

#include <algorithm>

#include "game/data/record_fields.h"

namespace game {

std::vector<AttributeType> cloudChoices(const std::vector<EventPoint>& points) {
  // Searched before each addition, which drops repeats and keeps the order: events with A, B, A
  // give A, B.
  std::vector<AttributeType> choices;
  for (const EventPoint& point : points)
    for (const auto& event : point.tiggerEvents)
      if (event.ctrlItemType == ItemType::Cloud && isMember(event.attribute) &&
          std::find(choices.begin(), choices.end(), event.attribute) == choices.end())
        choices.push_back(event.attribute);
  return choices;
}

std::string attributeButtonPath(AttributeType attribute) {
  return "UI/" + std::string(memberName(attribute)) + "Btn";
}

}  // namespace game

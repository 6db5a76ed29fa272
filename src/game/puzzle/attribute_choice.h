#pragma once

#include <string>
#include <vector>

#include "game/data/records.h"

namespace game {

// The weathers a cloud scene offers as buttons: the distinct attributes of its cloud events, in first-met
// order, leaving out a value that is no weather. Buttons appear only when there are at least two.
std::vector<AttributeType> cloudChoices(const std::vector<EventPoint>& points);
inline constexpr std::size_t kFewestChoiceButtons = 2;

// The template of an attribute's button: "UI/" + its member name + "Btn".
std::string attributeButtonPath(AttributeType attribute);

}  // namespace game

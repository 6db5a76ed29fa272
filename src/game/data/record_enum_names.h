#pragma once

// Names of the catalogue enums for templates and layouts (by name or by number), for the .cpp files that
// register components with such fields.

#include "engine/core/type_builder.h"
#include "game/data/records.h"

template <>
struct engine::EnumNames<game::ItemType> {
  static constexpr std::array<std::pair<std::string_view, game::ItemType>, 2> entries{
      {{"Cloud", game::ItemType::Cloud}, {"Sun", game::ItemType::Sun}}};
};

template <>
struct engine::EnumNames<game::AttributeType> {
  static constexpr std::array<std::pair<std::string_view, game::AttributeType>, 4> entries{
      {{"None", game::AttributeType::None},
       {"Wind", game::AttributeType::Wind},
       {"Rain", game::AttributeType::Rain},
       {"Snow", game::AttributeType::Snow}}};
};

template <>
struct engine::EnumNames<game::MonitorType> {
  static constexpr std::array<std::pair<std::string_view, game::MonitorType>, 2> entries{
      {{"Sphere", game::MonitorType::Sphere}, {"Cube", game::MonitorType::Cube}}};
};

template <>
struct engine::EnumNames<game::PlayAudio> {
  static constexpr std::array<std::pair<std::string_view, game::PlayAudio>, 2> entries{
      {{"Cycle", game::PlayAudio::Cycle}, {"OneShot", game::PlayAudio::OneShot}}};
};

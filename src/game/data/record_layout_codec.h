#pragma once

// Catalogue records as component fields of templates and layouts (the trigger events of an authored event
// point): a JSON object with the record's members, each written as the layout format writes a field of its
// kind (enums by name or by number). An absent member keeps its zero value; a member the record does not have
// is an error, as for a component's fields. For the .cpp files that register components with such fields.

#include <string>
#include <type_traits>

#include "engine/core/type_builder.h"
#include "game/data/record_enum_names.h"
#include "game/data/record_fields.h"

template <class R>
requires(game::Record<R> && !std::is_same_v<R, engine::Vec3>) struct engine::FieldCodec<R>
    : engine::ValueCodec<R, engine::FieldCodec<R>> {
  static R read(const nlohmann::json& j, engine::FieldContext& c) {
    if (!j.is_object()) c.fail("expected an object, found " + engine::describeJson(j));
    R out;
    std::size_t known = 0;
    game::forEachField(out, [&](std::string_view name, auto& field) {
      const auto it = j.find(name);
      if (it == j.end()) return;
      ++known;
      engine::FieldContext::Scope scope(c, "." + std::string(name));
      using M = std::remove_reference_t<decltype(field)>;
      engine::FieldCodec<M>::compile(*it, c)(field, engine::InstanceNodes{});
    });
    if (known != j.size()) {
      for (const auto& item : j.items()) {
        const std::string& key = item.key();
        bool member = false;
        game::forEachField(out, [&](std::string_view name, auto&) { member = member || name == key; });
        if (!member) {
          engine::FieldContext::Scope scope(c, "." + key);
          c.fail("no such member");
        }
      }
    }
    return out;
  }
};

template <class R>
requires(game::Record<R> && !std::is_same_v<R, engine::Vec3>) struct engine::FieldSchema<R> {
  static nlohmann::json get() {
    nlohmann::json members = nlohmann::json::object();
    R sample;
    game::forEachField(sample, [&](std::string_view name, auto& field) {
      using M = std::remove_reference_t<decltype(field)>;
      members[std::string(name)] = engine::FieldSchema<M>::get();
    });
    return {{"type", "object"}, {"properties", members}, {"additionalProperties", false}};
  }
};

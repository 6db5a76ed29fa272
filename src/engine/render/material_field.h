#pragma once

// How components name a material in templates: its resource path. Included by the .cpp files that describe
// such a field; it needs the field machinery of type_builder.h.

#include <memory>

#include "engine/core/type_builder.h"
#include "engine/render/material.h"

namespace engine {

// The one resource that the game changes at run time: the field shares the world's loaded copy, so that every
// renderer and setter naming "Materials/Sky" holds the same object.
template <>
struct FieldSchema<std::shared_ptr<Material>> {
  static nlohmann::json get() { return {{"type", {"string", "null"}}}; }
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static Setter<std::shared_ptr<Material>> compile(const nlohmann::json& j, FieldContext& c) {
    std::shared_ptr<Material> value;
    if (!j.is_null()) {
      if (!j.is_string()) c.fail("expected a material path, found " + describeJson(j));
      try {
        value = std::const_pointer_cast<Material>(c.resources().load<Material>(j.get<std::string>()));
      } catch (const DataError& e) {
        c.fail(e.what());
      }
    }
    return [value](std::shared_ptr<Material>& m, InstanceNodes) { m = value; };
  }
};

}  // namespace engine

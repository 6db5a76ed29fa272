#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Registry;

// The JSON Schema (draft-07) of a component in templates and layouts, made from the registry: its definition
// "component" takes an object naming one of the registered components that files can make, and with each
// name goes a definition of its fields as their codecs read them (FieldSchema), unknown members refused and
// null refused for a required field. resources/Schemas/components.schema.json is this for the game's
// registry, and a test keeps it so.
nlohmann::json componentSchema(const Registry& registry);

}  // namespace engine

#include "engine/core/component_schema.h"

#include <nlohmann/json.hpp>

#include "engine/core/registry.h"

namespace engine {

nlohmann::json componentSchema(const Registry& registry) {
  using nlohmann::json;
  json names = json::array();
  json cases = json::array();
  json definitions = json::object();
  for (const std::string& name : registry.names()) {
    const ComponentType* type = registry.find(name);
    if (!type || type->isAbstract()) continue;
    names.push_back(name);
    json fields = {{"component", {{"const", name}}}, {"enabled", {{"type", "boolean"}}}};
    for (const FieldInfo& field : type->fields()) {
      json value = field.schema ? json::parse(field.schema()) : json::object();
      // A required field may be left to a template's own copy, but never set to nothing.
      if (field.required) value = {{"allOf", {value, {{"not", {{"type", "null"}}}}}}};
      fields[field.name] = std::move(value);
    }
    definitions[name] = {{"type", "object"}, {"properties", fields}, {"additionalProperties", false}};
    cases.push_back({{"if", {{"properties", {{"component", {{"const", name}}}}}}},
                     {"then", {{"$ref", "#/definitions/" + name}}}});
  }
  definitions["component"] = {
      {"description", "A component by its registered name; every other member sets the field of that name."},
      {"type", "object"},
      {"properties", {{"component", {{"enum", names}}}}},
      {"required", {"component"}},
      {"allOf", cases}};
  return {{"$schema", "http://json-schema.org/draft-07/schema#"},
          {"title", "mishap: the components of templates and layouts"},
          {"description",
           "Made from the game's own description of its components; do not edit it by hand (docs/formats.md "
           "says how to make it again)."},
          {"definitions", definitions}};
}

}  // namespace engine

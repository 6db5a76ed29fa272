#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {

class Registry;
class Resources;

// A template or scene layout read from its file and checked: a flat list of object nodes in depth-first order
// with their components and field values already decoded. Copies are made from it by World::instantiate
// without looking at JSON again. The format is in docs/formats.md.
class Prototype {
 public:
  struct ComponentSpec {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<FieldApplier> fields;
    std::size_t nodeOffset = 0;  // where the node list its references index into begins (nested templates)
    std::string member;          // where it is written: "objects[2].components[0]"
    // The fields the file sets to something other than null, with their values as JSON text, for checks.
    std::map<std::string, std::string, std::less<>> given;
    bool copied = false;  // comes from a nested template, whose own file sets its fields
  };
  struct Node {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position;
    float rotation = 0;
    Vec3 scale = Vec3::one();
    int parent = -1;  // index of the parent node; -1 for a top-level object
    std::vector<ComponentSpec> components;
    std::string member;  // where it is written; a nested template's objects name the template too
  };

  // Reads a template (one object at the top) or a layout ({"objects": [...]}). Throws DataError naming the
  // file and member path for anything it does not understand.
  static std::shared_ptr<const Prototype> read(const nlohmann::json& json, const std::string& file,
                                               const Registry& registry, Resources& resources);

  const std::string& file() const { return file_; }
  const std::vector<Node>& nodes() const { return nodes_; }
  // Indices of the top-level nodes, in file order.
  const std::vector<std::size_t>& roots() const { return roots_; }

 private:
  friend class PrototypeReader;
  std::string file_;
  std::vector<Node> nodes_;
  std::vector<std::size_t> roots_;
};

// Makes Resources load templates and layouts (".json") as prototypes.
void addPrototypeLoader(Resources& resources, const Registry& registry);

}  // namespace engine

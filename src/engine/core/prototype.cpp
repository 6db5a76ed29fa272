/*
 * Turns the JSON of a template or layout into a flat, parent-indexed node list that can be copied
 * without looking at the JSON again. Data flows from the loader through Prototype::read into a
 * short-lived reader, which appends nodes and queues the components written in this file, then
 * compiles the queue once the node list is complete. Nested templates come in through Resources as
 * finished prototypes, so their components skip the queue and need just their indices shifted.
 * Problems found here are thrown as DataError with the file and member, and no partly read
 * prototype is returned.
 */
#include "engine/core/prototype.h"

#include <set>

#include <fmt/format.h>

#include "engine/core/type_builder.h"
#include "engine/io/json.h"
#include "engine/io/resources.h"

namespace engine {

namespace {
using nlohmann::json;

constexpr const char* kSchemaMember = "$schema";
// The complete list of members an object may have; readObject refuses others, so a new member has
// to be added here as well as read there.
const std::set<std::string, std::less<>> kObjectMembers = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children", "template"};
}  // namespace

// Reads one file into a Prototype in two passes: first the objects and the types of their components, so that
// references may point at any object of the file, then the field values.
class PrototypeReader final : public FieldContext {
 public:
  PrototypeReader(const std::string& file, const Registry& registry, Resources& resources, Prototype& out)
      : file_(file), registry_(registry), resources_(resources), out_(out) {}

  const std::string& file() const override { return file_; }
  Resources& resources() const override { return resources_; }
  const Registry& registry() const override { return registry_; }

  void read(const json& j) {
    if (!j.is_object()) failAt("", "expected an object at the top of the file");
    // The file's JSON Schema, for editors; the game only checks that it is a path.
    if (const auto schema = j.find(kSchemaMember); schema != j.end() && !schema->is_string())
      failAt(kSchemaMember, "expected the path of the file's JSON Schema, found " + describeJson(*schema));
    // The presence of "objects" alone decides the kind of file: with it, a layout whose other
    // members are refused; without it, the whole top level is read as one object.
    if (j.contains("objects")) {
      for (const auto& [key, value] : j.items())
        if (key != "objects" && key != kSchemaMember)
          failAt(key, "unknown member (a layout holds only \"objects\" and \"$schema\")");
      const json& objects = j["objects"];
      if (!objects.is_array()) failAt("objects", "expected a list of objects");
      for (std::size_t i = 0; i < objects.size(); ++i)
        readObject(objects[i], -1, fmt::format("objects[{}]", i));
    } else {
      readObject(j, -1, "", true);
    }
    // This has to wait until every object is read: compiling a field may look up an object or
    // component that stands later in the file.
    for (const auto& p : pending_)
      compileComponent(p);
  }

  // Without a leading "." the path starts at the top-level objects; "." is the object holding the
  // component being compiled and "./A" a child of it. For "Panel/Button" the first segment ends at
  // 5, the next begins at 6 and runs to the end at 12, and `at` becomes 13, which ends the loop.
  // The result is an index into this file's node list.
  int resolveObject(const std::string& path) override {
    if (path.empty()) fail("an empty object path");
    std::size_t at = 0;
    int node = -1;
    if (path == "." || path.starts_with("./")) {
      node = static_cast<int>(currentNode_);
      at = path == "." ? path.size() : 2;
    }
    while (at < path.size()) {
      const std::size_t end = std::min(path.find('/', at), path.size());
      const std::string_view segment(path.data() + at, end - at);
      const int next = childNamed(node, segment);
      if (next < 0)
        fail(fmt::format(
            "no object \"{}\" in this file (\"{}\" not found{})", path, segment,
            node < 0 ? " at the top" : " under " + out_.nodes_[static_cast<std::size_t>(node)].name));
      node = next;
      at = end + 1;
    }
    return node;
  }

  // A component of a derived type satisfies the need too. `node` must be a real index, as
  // resolveObject returns, not -1.
  void requireComponent(int node, std::type_index type, const std::string& path) override {
    const ComponentType* wanted = registry_.find(type);
    if (!wanted) fail(fmt::format("the component type of this field ({}) is not registered", type.name()));
    for (const auto& spec : out_.nodes_[static_cast<std::size_t>(node)].components)
      if (spec.type->derivesFrom(*wanted)) return;
    fail(fmt::format("the object \"{}\" has no {} component", path, wanted->name()));
  }

 private:
  struct PendingComponent {
    std::size_t node;
    std::size_t spec;
    const json* value;
    std::string member;
  };

  [[noreturn]] void failAt(const std::string& member, const std::string& message) const {
    throw DataError(file_, member, message);
  }
  static std::string join(const std::string& member, const std::string& key) {
    return member.empty() ? key : member + "." + key;
  }

  // A parent of -1 matches the top-level objects. When siblings share a name, the first in node
  // order is taken.
  int childNamed(int parent, std::string_view name) const {
    for (std::size_t i = 0; i < out_.nodes_.size(); ++i)
      if (out_.nodes_[i].parent == parent && out_.nodes_[i].name == name) return static_cast<int>(i);
    return -1;
  }

  // An absent member keeps the fallback, which is how a template's value survives when the file
  // doesn't override it.
  template <class T>
  T readMember(const json& j, const char* key, const std::string& member, T fallback) {
    const auto it = j.find(key);
    if (it == j.end()) return fallback;
    member_ = join(member, key);
    return FieldCodec<T>::read(*it, *this);
  }

  // `fileTop`: the object at the top of a template's file, which may also name the file's schema.
  void readObject(const json& j, int parent, const std::string& member, bool fileTop = false) {
    if (!j.is_object()) failAt(member, "expected an object, found " + describeJson(j));
    for (const auto& [key, value] : j.items())
      if (!kObjectMembers.contains(key) && !(fileTop && key == kSchemaMember))
        failAt(join(member, key), "unknown member of an object");

    // Taken before anything is appended, so it is the index of the new node or, with a template,
    // of the template's top object, which comes first in its depth-first list.
    std::size_t index = out_.nodes_.size();
    if (const auto t = j.find("template"); t != j.end()) {
      copyTemplate(*t, parent, join(member, "template"));
    } else {
      Prototype::Node node;
      node.name = "Object";
      node.parent = parent;
      out_.nodes_.push_back(std::move(node));
    }
    if (parent < 0) out_.roots_.push_back(index);

    // Members given here override what a template set.
    Prototype::Node& node = out_.nodes_[index];
    // Replaces the place copyTemplate wrote for the top object; the objects below it keep the one
    // that names the template.
    node.member = member;
    node.name = readMember<std::string>(j, "name", member, node.name);
    node.tag = readMember<std::string>(j, "tag", member, node.tag);
    node.layer = readMember<int>(j, "layer", member, node.layer);
    if (node.layer < 0 || node.layer > 31) failAt(join(member, "layer"), "a layer is a number from 0 to 31");
    node.active = readMember<bool>(j, "active", member, node.active);
    node.position = readMember<Vec3>(j, "position", member, node.position);
    node.rotation = readMember<float>(j, "rotation", member, node.rotation);
    node.scale = readMember<Vec3>(j, "scale", member, node.scale);

    if (const auto c = j.find("components"); c != j.end()) {
      const std::string listMember = join(member, "components");
      if (!c->is_array()) failAt(listMember, "expected a list of components");
      for (std::size_t i = 0; i < c->size(); ++i)
        declareComponent(index, (*c)[i], fmt::format("{}[{}]", listMember, i));
    }
    // Each child may grow nodes_ and move its elements, so `node` must not be used once this loop
    // has begun; the parent is handed on by index. These children follow those the template
    // brought.
    if (const auto c = j.find("children"); c != j.end()) {
      const std::string listMember = join(member, "children");
      if (!c->is_array()) failAt(listMember, "expected a list of objects");
      for (std::size_t i = 0; i < c->size(); ++i)
        readObject((*c)[i], static_cast<int>(index), fmt::format("{}[{}]", listMember, i));
    }
  }

  // A nested template: its nodes are copied in, with their already decoded values.
  void copyTemplate(const json& value, int parent, const std::string& member) {
    if (!value.is_string()) failAt(member, "expected a template path, found " + describeJson(value));
    std::shared_ptr<const Prototype> nested;
    try {
      nested = resources_.load<Prototype>(value.get<std::string>());
    } catch (const DataError& e) {
      // Reported again at this file's "template" member, with the nested file's own message as the
      // text.
      failAt(member, e.what());
    }
    if (nested->roots().size() != 1) failAt(member, "a template holds exactly one object at the top");
    const std::size_t offset = out_.nodes_.size();
    // With member "objects[2].template" and file "Card.json", an inner "children[0]" gives
    // "objects[2].template (Card.json: children[0])"; the top object, whose member is empty, gives
    // "objects[2].template (Card.json)".
    const auto inside = [&](const std::string& inner) {
      return fmt::format("{} ({}{}{})", member, nested->file(), inner.empty() ? "" : ": ", inner);
    };
    for (Prototype::Node node : nested->nodes()) {
      // If 4 nodes exist already, the template's top object lands at 4 under `parent`, and a node
      // whose parent was 0 now has parent 4.
      node.parent = node.parent < 0 ? parent : node.parent + static_cast<int>(offset);
      node.member = inside(node.member);
      for (auto& spec : node.components) {
        // The compiled references still hold the template's own indices, so the start of its list
        // is recorded instead of rewriting them. It adds up through nesting: a template at 2
        // inside one copied at 4 ends with 6.
        spec.nodeOffset += offset;
        spec.member = inside(spec.member);
        spec.copied = true;
      }
      out_.nodes_.push_back(std::move(node));
    }
  }

  void declareComponent(std::size_t node, const json& j, const std::string& member) {
    if (!j.is_object()) failAt(member, "expected a component object, found " + describeJson(j));
    const auto type = j.find("component");
    if (type == j.end() || !type->is_string())
      failAt(join(member, "component"), "a component needs its \"component\" (the name of its class)");
    const ComponentType* t = registry_.find(type->get<std::string>());
    if (!t)
      failAt(join(member, "component"), fmt::format("unknown component \"{}\"", type->get<std::string>()));
    if (t->isAbstract())
      failAt(join(member, "component"), fmt::format("\"{}\" cannot be made on its own", t->name()));
    // A template's own component counts too: a layout that adds one it already has holds two.
    auto& list = out_.nodes_[node].components;
    // Compares the exact type, so a base and a class derived from it don't count as the same
    // component.
    if (!t->repeatable())
      for (const auto& held : list)
        if (held.type == t)
          failAt(join(member, "component"),
                 fmt::format("a second {} on one object (the first is {}); an object holds one {}", t->name(),
                             held.member, t->name()));
    Prototype::ComponentSpec spec;
    spec.type = t;
    spec.enabled = readMember<bool>(j, "enabled", member, true);
    spec.nodeOffset = 0;
    spec.member = member;
    list.push_back(std::move(spec));
    // Kept as indices because both vectors may still grow. The JSON pointer stays good since the
    // document outlives read().
    pending_.push_back({node, list.size() - 1, &j, member});
  }

  // Applies to components written in this file; copied ones already carry their appliers. No nodes
  // or components are added in this pass, so the reference to the spec holds throughout.
  void compileComponent(const PendingComponent& p) {
    currentNode_ = p.node;
    auto& spec = out_.nodes_[p.node].components[p.spec];
    for (const auto& [key, value] : p.value->items()) {
      // Both were already read by declareComponent and are not fields of the component.
      if (key == "component" || key == "enabled") continue;
      member_ = join(p.member, key);
      const FieldInfo* field = spec.type->field(key);
      if (!field) fail(fmt::format("{} has no field \"{}\"", spec.type->name(), key));
      spec.fields.push_back(field->compile(value, *this));
      // A null is still compiled into an applier but left out of `given`, so checks see the field
      // as not set.
      if (!value.is_null()) spec.given.emplace(key, value.dump());
    }
  }

  const std::string& file_;
  const Registry& registry_;
  Resources& resources_;
  Prototype& out_;
  std::vector<PendingComponent> pending_;
  // The node whose component is being compiled, from which resolveObject starts "." paths.
  std::size_t currentNode_ = 0;
};

std::shared_ptr<const Prototype> Prototype::read(const json& j, const std::string& file,
                                                 const Registry& registry, Resources& resources) {
  auto prototype = std::make_shared<Prototype>();
  prototype->file_ = file;
  PrototypeReader(file, registry, resources, *prototype).read(j);
  return prototype;
}

// The registry is captured by reference, and the prototypes point at its component types, so it
// must outlive both the loader and what it loads.
void addPrototypeLoader(Resources& resources, const Registry& registry) {
  resources.addLoader<Prototype>({".json"}, [&registry](const ResourceFile& f) {
    return Prototype::read(parseJson(f.readText(), f.path), f.path, registry, f.resources);
  });
}

}  // namespace engine

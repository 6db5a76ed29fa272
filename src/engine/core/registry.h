#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class FieldContext;
class SceneObject;
template <class T>
class TypeBuilder;

// The objects of one copy of a template, in the template's node order; references resolve through it.
using InstanceNodes = std::span<SceneObject* const>;
// Sets one field of a freshly made component from a value read ahead of time.
using FieldApplier = std::function<void(Component&, InstanceNodes)>;

// A field that templates and layouts may set. `compile` reads the JSON value once, when the file is loaded
// (so errors surface then), and returns what sets it on each copy.
struct FieldInfo {
  std::string name;
  bool required = false;  // the code uses it unguarded: a file must set it (checked by checkNeeds)
  // For a number field (a float): the field itself on a component of the type, so that an animation clip
  // can drive it. Empty for fields of other kinds.
  std::function<float*(Component&)> number;
  std::function<FieldApplier(const nlohmann::json& value, FieldContext& context)> compile;
  // What `compile` reads, as JSON Schema text (FieldSchema in type_builder.h).
  std::function<std::string()> schema;
};

// What a layout hands an operation bound to a control: nothing, a number or a yes-or-no.
using OperationArgument = std::variant<std::monostate, float, bool>;

// A named operation of a component, which delayed calls and UI controls run by name: without arguments, or
// taking one number or one yes-or-no (set with the call in a layout).
struct Operation {
  enum class Takes { Nothing, Number, Bool };
  std::string name;
  std::function<void(Component&, const OperationArgument&)> call;  // given the kind `takes` names
  Takes takes = Takes::Nothing;
};

// What the engine knows of one component class: its name in files, how to make one, its fields and operations
// (its base's included).
class ComponentType {
 public:
  ComponentType(std::string name, std::type_index cppType) : name_(std::move(name)), cppType_(cppType) {}

  const std::string& name() const { return name_; }
  std::type_index cppType() const { return cppType_; }
  bool isAbstract() const { return !factory_; }
  std::unique_ptr<Component> create() const;
  const FieldInfo* field(std::string_view name) const;
  const Operation* operation(std::string_view name) const;
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<Operation>& operations() const { return operations_; }
  const ComponentType* base() const { return base_; }
  bool derivesFrom(const ComponentType& other) const;

  // A component the code of this one looks up and uses unguarded: on its own object, or on it or an object
  // below it (its base's included).
  struct Need {
    std::type_index type;
    bool inChildren = false;
  };
  const std::vector<Need>& needs() const { return needs_; }

  // Whether an object may hold more than one of it (sounds, collider shapes, joints, setters of different
  // materials). Most components are one to an object: the code finds them by type, so a second one would be
  // ignored or would do its work twice, and files are refused that hold two.
  bool repeatable() const { return repeatable_; }

 private:
  template <class T>
  friend class TypeBuilder;
  friend class Registry;

  std::string name_;
  std::type_index cppType_;
  const ComponentType* base_ = nullptr;
  std::function<std::unique_ptr<Component>()> factory_;
  std::vector<FieldInfo> fields_;
  std::vector<Operation> operations_;
  std::vector<Need> needs_;
  bool repeatable_ = false;
};

// Every component class that files can name. Each class describes itself in a static
// `describe(TypeBuilder<Self>&)` beside its declaration; a layer's registration function adds its classes.
class Registry {
 public:
  Registry();
  ~Registry();

  // Adds T under its name in files. T::describe, when present, lists fields and operations. Abstract classes
  // are registered so that derived ones inherit from them and references may name them.
  template <class T>
  ComponentType& add(std::string name);

  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(std::type_index type) const;
  std::vector<std::string> names() const;

 private:
  ComponentType& insert(std::unique_ptr<ComponentType> type);

  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine

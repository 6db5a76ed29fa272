#pragma once

// How component classes describe their fields and operations, and how field values are read from templates
// and layouts. Included by the .cpp files that register components, not by headers: it pulls in the JSON
// library and many templates.

#include <array>
#include <cmath>
#include <concepts>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/io/data_error.h"
#include "engine/io/json.h"
#include "engine/io/resources.h"
#include "engine/math/gradient.h"
#include "engine/math/math.h"

namespace engine {

// Names of an enum's values in files, given by specialising for the enum:
//   template <> struct EnumNames<Weather> {
//     static constexpr std::array<std::pair<std::string_view, Weather>, 2> entries{{{"Wind", Weather::Wind},
//     ...}};
//   };
template <class E>
struct EnumNames;

// What a field reader may ask of the file being read.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  virtual const std::string& file() const = 0;
  virtual Resources& resources() const = 0;
  virtual const Registry& registry() const = 0;
  // The node index of an object path: "." is the object holding the component, "./A/B" is below it, any
  // other path starts with the name of an object at the top of the file. Fails when there is no such object.
  virtual int resolveObject(const std::string& path) = 0;
  // Fails unless the node will carry a component of the type (or one derived from it).
  virtual void requireComponent(int node, std::type_index type, const std::string& path) = 0;
  // Member path of the value being read, for error messages.
  std::string member() const { return member_; }
  [[noreturn]] void fail(const std::string& message) const { throw DataError(file(), member_, message); }

  // Appends a segment to the member path for the life of the scope.
  class Scope {
   public:
    Scope(FieldContext& c, const std::string& segment) : c_(c), size_(c.member_.size()) {
      c.member_ += segment;
    }
    ~Scope() { c_.member_.resize(size_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    FieldContext& c_;
    std::size_t size_;
  };

 protected:
  std::string member_;
};

template <class M>
using Setter = std::function<void(M&, InstanceNodes)>;

template <class M>
struct FieldCodec {
  static_assert(sizeof(M) == 0, "no FieldCodec for this field type");
};

// Codecs of plain values decode once and copy the value into each instance.
template <class M, class Derived>
struct ValueCodec {
  static Setter<M> compile(const nlohmann::json& j, FieldContext& c) {
    return [value = Derived::read(j, c)](M& m, InstanceNodes) { m = value; };
  }
};

template <>
struct FieldCodec<bool> : ValueCodec<bool, FieldCodec<bool>> {
  static bool read(const nlohmann::json& j, FieldContext& c) {
    if (!j.is_boolean()) c.fail("expected true or false, found " + describeJson(j));
    return j.get<bool>();
  }
};

template <class M>
requires(std::is_integral_v<M> && !std::is_same_v<M, bool>) struct FieldCodec<M>
    : ValueCodec<M, FieldCodec<M>> {
  static M read(const nlohmann::json& j, FieldContext& c) {
    // "2.0" and "1e3" are whole numbers too, as the catalogues and the schemas read them; "1.5" is not.
    long long v = 0;
    if (j.is_number_integer()) {
      v = j.get<long long>();
    } else if (const double d = j.is_number_float() ? j.get<double>() : 0.5;
               std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
      v = static_cast<long long>(d);
    } else {
      c.fail("expected a whole number, found " + describeJson(j));
    }
    if (v < static_cast<long long>(std::numeric_limits<M>::min()) ||
        v > static_cast<long long>(std::numeric_limits<M>::max()))
      c.fail("the number " + describeJson(j) + " is out of range");
    return static_cast<M>(v);
  }
};

template <class M>
requires std::is_floating_point_v<M>
struct FieldCodec<M> : ValueCodec<M, FieldCodec<M>> {
  static M read(const nlohmann::json& j, FieldContext& c) {
    if (!j.is_number()) c.fail("expected a number, found " + describeJson(j));
    return j.get<M>();
  }
};

template <>
struct FieldCodec<std::string> : ValueCodec<std::string, FieldCodec<std::string>> {
  static std::string read(const nlohmann::json& j, FieldContext& c) {
    if (!j.is_string()) c.fail("expected a text, found " + describeJson(j));
    return j.get<std::string>();
  }
};

// Reads [x, y] or [x, y, z] (or an object with x, y, z) into floats; missing ones keep their default.
std::array<float, 4> readFloats(const nlohmann::json& j, FieldContext& c, std::size_t min, std::size_t max,
                                std::array<float, 4> defaults, const char* names);

template <>
struct FieldCodec<Vec2> : ValueCodec<Vec2, FieldCodec<Vec2>> {
  static Vec2 read(const nlohmann::json& j, FieldContext& c) {
    const auto f = readFloats(j, c, 2, 2, {0, 0, 0, 0}, "xy");
    return {f[0], f[1]};
  }
};

template <>
struct FieldCodec<Vec3> : ValueCodec<Vec3, FieldCodec<Vec3>> {
  static Vec3 read(const nlohmann::json& j, FieldContext& c) {
    const auto f = readFloats(j, c, 2, 3, {0, 0, 0, 0}, "xyz");
    return {f[0], f[1], f[2]};
  }
};

// A colour as [r, g, b], [r, g, b, a] (0 to 1) or "#RRGGBB" / "#RRGGBBAA".
Color readColor(const nlohmann::json& j, FieldContext& c);

template <>
struct FieldCodec<Color> : ValueCodec<Color, FieldCodec<Color>> {
  static Color read(const nlohmann::json& j, FieldContext& c) { return readColor(j, c); }
};

// A gradient as {"colorKeys": [{"time": t, "color": colour}], "alphaKeys": [{"time": t, "alpha": a}],
// "mode": "blend" | "fixed"}; times from 0 to 1, colours without an upper limit, alphas from 0 to 1.
Gradient readGradient(const nlohmann::json& j, FieldContext& c);

template <>
struct FieldCodec<Gradient> : ValueCodec<Gradient, FieldCodec<Gradient>> {
  static Gradient read(const nlohmann::json& j, FieldContext& c) { return readGradient(j, c); }
};

// Enums by name or by number.
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> : ValueCodec<E, FieldCodec<E>> {
  static E read(const nlohmann::json& j, FieldContext& c) {
    for (const auto& [name, value] : EnumNames<E>::entries) {
      if (j.is_string() && j.get<std::string>() == name) return value;
      if (j.is_number_integer() && j.get<long long>() == static_cast<long long>(value)) return value;
    }
    std::string known;
    for (const auto& [name, value] : EnumNames<E>::entries)
      known += (known.empty() ? "" : ", ") + std::string(name);
    c.fail("unknown value " + describeJson(j) + " (expected one of " + known + ")");
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static Setter<std::vector<E>> compile(const nlohmann::json& j, FieldContext& c) {
    if (!j.is_array()) c.fail("expected a list, found " + describeJson(j));
    std::vector<Setter<E>> items;
    for (std::size_t i = 0; i < j.size(); ++i) {
      FieldContext::Scope scope(c, "[" + std::to_string(i) + "]");
      items.push_back(FieldCodec<E>::compile(j[i], c));
    }
    return [items = std::move(items)](std::vector<E>& m, InstanceNodes nodes) {
      m.assign(items.size(), E{});
      for (std::size_t i = 0; i < items.size(); ++i)
        items[i](m[i], nodes);
    };
  }
};

// A reference to an object of the same file, by path; null leaves it empty.
template <>
struct FieldCodec<Handle<SceneObject>> {
  static Setter<Handle<SceneObject>> compile(const nlohmann::json& j, FieldContext& c) {
    if (j.is_null()) return [](Handle<SceneObject>& m, InstanceNodes) { m.reset(); };
    if (!j.is_string()) c.fail("expected an object path, found " + describeJson(j));
    const int node = c.resolveObject(j.get<std::string>());
    return [node](Handle<SceneObject>& m, InstanceNodes nodes) { m = nodes[static_cast<std::size_t>(node)]; };
  }
};

// A reference to a component of the same file: the path of its object; the field's type picks the component.
template <class C>
requires std::derived_from<C, Component>
struct FieldCodec<Handle<C>> {
  static Setter<Handle<C>> compile(const nlohmann::json& j, FieldContext& c) {
    if (j.is_null()) return [](Handle<C>& m, InstanceNodes) { m.reset(); };
    if (!j.is_string()) c.fail("expected an object path, found " + describeJson(j));
    const std::string path = j.get<std::string>();
    const int node = c.resolveObject(path);
    c.requireComponent(node, typeid(C), path);
    return [node](Handle<C>& m, InstanceNodes nodes) {
      m = nodes[static_cast<std::size_t>(node)]->template getComponent<C>();
    };
  }
};

// A resource by path without extension, loaded with the file (so a missing one is reported then).
template <class R>
struct FieldCodec<std::shared_ptr<const R>> {
  static Setter<std::shared_ptr<const R>> compile(const nlohmann::json& j, FieldContext& c) {
    if (j.is_null()) return [](std::shared_ptr<const R>& m, InstanceNodes) { m.reset(); };
    if (!j.is_string()) c.fail("expected a resource path, found " + describeJson(j));
    std::shared_ptr<const R> value;
    try {
      value = c.resources().template load<R>(j.get<std::string>());
    } catch (const DataError& e) {
      c.fail(e.what());
    }
    return [value](std::shared_ptr<const R>& m, InstanceNodes) { m = value; };
  }
};

// What a field's codec reads, as JSON Schema (draft-07), for the schema editors check templates and layouts
// with (docs/formats.md). Codecs of their own specialise it beside them; one that does not is described as
// anything, and its file's reader alone judges it.
template <class M>
struct FieldSchema {
  static nlohmann::json get() { return nlohmann::json::object(); }
};

template <>
struct FieldSchema<bool> {
  static nlohmann::json get() { return {{"type", "boolean"}}; }
};

template <class M>
requires(std::is_integral_v<M> && !std::is_same_v<M, bool>) struct FieldSchema<M> {
  static nlohmann::json get() {
    return {{"type", "integer"},
            {"minimum", static_cast<long long>(std::numeric_limits<M>::min())},
            {"maximum", static_cast<long long>(std::numeric_limits<M>::max())}};
  }
};

template <class M>
requires std::is_floating_point_v<M>
struct FieldSchema<M> {
  static nlohmann::json get() { return {{"type", "number"}}; }
};

template <>
struct FieldSchema<std::string> {
  static nlohmann::json get() { return {{"type", "string"}}; }
};

// A list of `min` to `max` numbers, or an object of some of the one-letter members `names`.
nlohmann::json numbersSchema(std::size_t min, std::size_t max, const char* names);

template <>
struct FieldSchema<Vec2> {
  static nlohmann::json get() { return numbersSchema(2, 2, "xy"); }
};

template <>
struct FieldSchema<Vec3> {
  static nlohmann::json get() { return numbersSchema(2, 3, "xyz"); }
};

nlohmann::json colorSchema();
nlohmann::json gradientSchema();

template <>
struct FieldSchema<Color> {
  static nlohmann::json get() { return colorSchema(); }
};

template <>
struct FieldSchema<Gradient> {
  static nlohmann::json get() { return gradientSchema(); }
};

template <class E>
requires std::is_enum_v<E>
struct FieldSchema<E> {
  static nlohmann::json get() {
    nlohmann::json names = nlohmann::json::array(), numbers = nlohmann::json::array();
    for (const auto& [name, value] : EnumNames<E>::entries) {
      names.push_back(name);
      numbers.push_back(static_cast<long long>(value));
    }
    return {{"oneOf", {{{"enum", names}}, {{"type", "integer"}, {"enum", numbers}}}}};
  }
};

template <class E>
struct FieldSchema<std::vector<E>> {
  static nlohmann::json get() { return {{"type", "array"}, {"items", FieldSchema<E>::get()}}; }
};

// Object paths and resource paths: a text, or null for none.
template <class C>
struct FieldSchema<Handle<C>> {
  static nlohmann::json get() { return {{"type", {"string", "null"}}}; }
};

template <class R>
struct FieldSchema<std::shared_ptr<const R>> {
  static nlohmann::json get() { return {{"type", {"string", "null"}}}; }
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type, const Registry& registry) : type_(type), registry_(registry) {}

  template <class M, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& field(std::string name, M C::*member) {
    FieldInfo info;
    info.name = name;
    info.compile = [member](const nlohmann::json& j, FieldContext& c) -> FieldApplier {
      Setter<M> set = FieldCodec<M>::compile(j, c);
      return [member, set = std::move(set)](Component& component, InstanceNodes nodes) {
        set(static_cast<T&>(component).*member, nodes);
      };
    };
    if constexpr (std::is_same_v<M, float>)
      info.number = [member](Component& component) { return &(static_cast<T&>(component).*member); };
    info.schema = [] { return FieldSchema<M>::get().dump(); };
    replace(type_.fields_, std::move(info));
    last_ = name;
    return *this;
  }

  // Marks the field named last as one the code uses unguarded: a template or layout must set it (to
  // something other than null). Checked by checkNeeds, which `mishap validate` runs; loading does not insist.
  TypeBuilder& required() {
    for (auto& f : type_.fields_)
      if (f.name == last_) f.required = true;
    return *this;
  }

  // The least value of the number field named last, for the schemas: what is below it reads, but the game's
  // checks refuse it.
  TypeBuilder& atLeast(double least) {
    for (auto& f : type_.fields_)
      if (f.name == last_)
        f.schema = [made = f.schema, least] {
          nlohmann::json schema = nlohmann::json::parse(made());
          schema["minimum"] = least;
          return schema.dump();
        };
    return *this;
  }

  // The list field named last holds no null entries: the code that reads it refuses them. For the schemas.
  TypeBuilder& noNullItems() {
    for (auto& f : type_.fields_)
      if (f.name == last_)
        f.schema = [made = f.schema] {
          nlohmann::json schema = nlohmann::json::parse(made());
          schema["items"] = {{"allOf", {schema["items"], {{"not", {{"type", "null"}}}}}}};
          return schema.dump();
        };
    return *this;
  }

  // A component that this one looks up on its own object (needs<C>()) or on it or below it
  // (needsInChildren<C>()) and uses unguarded.
  template <class C>
  requires std::derived_from<C, Component> TypeBuilder& needs() {
    type_.needs_.push_back({typeid(C), false});
    return *this;
  }
  template <class C>
  requires std::derived_from<C, Component> TypeBuilder& needsInChildren() {
    type_.needs_.push_back({typeid(C), true});
    return *this;
  }

  // An object may hold more than one of this component (ComponentType::repeatable).
  TypeBuilder& repeatable() {
    type_.repeatable_ = true;
    return *this;
  }

  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& operation(std::string name, void (C::*fn)()) {
    replace(type_.operations_,
            Operation{name, [fn](Component& c, const OperationArgument&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& operation(std::string name, void (C::*fn)(float)) {
    replace(type_.operations_, Operation{name,
                                         [fn](Component& c, const OperationArgument& a) {
                                           (static_cast<T&>(c).*fn)(std::get<float>(a));
                                         },
                                         Operation::Takes::Number});
    return *this;
  }
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& operation(std::string name, void (C::*fn)(bool)) {
    replace(type_.operations_, Operation{name,
                                         [fn](Component& c, const OperationArgument& a) {
                                           (static_cast<T&>(c).*fn)(std::get<bool>(a));
                                         },
                                         Operation::Takes::Bool});
    return *this;
  }

  // Takes over the fields and operations of a registered base class.
  template <class B>
  requires std::is_base_of_v<B, T> TypeBuilder& inherits() {
    const ComponentType* base = registry_.find(typeid(B));
    if (!base) throw std::logic_error("register the base class of " + type_.name() + " first");
    type_.base_ = base;
    type_.repeatable_ = base->repeatable_;
    for (const auto& f : base->fields())
      replace(type_.fields_, f);
    for (const auto& o : base->operations())
      replace(type_.operations_, o);
    type_.needs_.insert(type_.needs_.end(), base->needs().begin(), base->needs().end());
    return *this;
  }

 private:
  template <class Item>
  static void replace(std::vector<Item>& list, Item item) {
    for (auto& existing : list)
      if (existing.name == item.name) {
        existing = std::move(item);
        return;
      }
    list.push_back(std::move(item));
  }

  ComponentType& type_;
  const Registry& registry_;
  std::string last_;  // the field that required() marks
};

template <class T>
ComponentType& Registry::add(std::string name) {
  auto type = std::make_unique<ComponentType>(std::move(name), typeid(T));
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    type->factory_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  ComponentType& added = insert(std::move(type));
  TypeBuilder<T> builder(added, *this);
  if constexpr (requires { T::describe(builder); }) T::describe(builder);
  return added;
}

}  // namespace engine

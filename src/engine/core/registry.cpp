/*
 * Looks up component types by file name or C++ class, and fields and operations by name within a
 * type. The Registry owns each type through its name map, while the class map holds plain pointers
 * to the same objects, so insert must keep the two in step. Lookups that find nothing return null;
 * making an abstract type throws.
 */
#include "engine/core/registry.h"

#include <stdexcept>

#include "engine/core/component.h"

namespace engine {

std::unique_ptr<Component> ComponentType::create() const {
  if (!factory_) throw std::logic_error(name_ + " is abstract and cannot be made");
  return factory_();
}

const FieldInfo* ComponentType::field(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

const Operation* ComponentType::operation(std::string_view name) const {
  for (const auto& o : operations_)
    if (o.name == name) return &o;
  return nullptr;
}

// Follows the base pointers and compares addresses, so a type counts as deriving from itself.
bool ComponentType::derivesFrom(const ComponentType& other) const {
  for (const ComponentType* t = this; t; t = t->base_)
    if (t == &other) return true;
  return false;
}

Registry::Registry() = default;
Registry::~Registry() = default;

ComponentType& Registry::insert(std::unique_ptr<ComponentType> type) {
  // Both checks run before either map changes, so a rejected type leaves the registry as it was.
  if (byName_.contains(type->name()))
    throw std::logic_error("component name registered twice: " + type->name());
  if (byType_.contains(type->cppType()))
    throw std::logic_error("component class registered twice, the second time as " + type->name());
  ComponentType& ref = *type;
  byType_.emplace(type->cppType(), &ref);
  byName_.emplace(type->name(), std::move(type));
  return ref;
}

const ComponentType* Registry::find(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* Registry::find(std::type_index type) const {
  const auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, type] : byName_)
    out.push_back(name);
  return out;
}

}  // namespace engine

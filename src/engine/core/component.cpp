/*
 * Passes a component's requests on to the world of its object: changes of the enabled flag, timed
 * routines, delayed calls and destruction. Nearly all of it goes through object_, which must
 * therefore be set before these methods are called.
 */
#include "engine/core/component.h"

#include <fmt/format.h>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

void throwMissingReference(const std::type_info& type) {
  throw MissingReference(
      fmt::format("a reference to a {} is empty (never set, or its target was destroyed)", type.name()));
}

World& Component::world() const {
  return object_->world();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the world is told, so isActiveAndEnabled already answers with the new value
  // during that call.
  enabled_ = enabled;
  world().componentEnabledChanged(*this);
}

std::string Component::typeName() const {
  if (type_) return type_->name();
  // Component is polymorphic, so typeid gives the class of the actual object, spelled the way the
  // C++ implementation spells it.
  return typeid(*this).name();
}

std::string Component::logName() const {
  return fmt::format("{} ({})", object_->path(), typeName());
}

RoutineHandle Component::startRoutine(Routine routine) {
  return world().scheduler().start(*this, std::move(routine));
}

void Component::stopRoutine(const RoutineHandle& routine) {
  world().scheduler().stop(routine);
}

void Component::stopAllRoutines() {
  world().scheduler().stopAll(*this);
}

void Component::invoke(std::string_view operation, float delay) {
  const Operation* op = type_ ? type_->operation(operation) : nullptr;
  // An unregistered component, an unknown name and an operation that takes an argument all end
  // here: an error is logged and nothing is scheduled.
  if (!op || op->takes != Operation::Takes::Nothing) {
    world().log().error("{}: no operation \"{}\" without arguments to call by name", logName(), operation);
    return;
  }
  world().scheduler().invoke(*this, *op, delay);
}

void Component::cancelInvoke(std::string_view operation) {
  world().scheduler().cancelInvoke(*this, std::string(operation));
}

bool Component::isInvoking(std::string_view operation) const {
  return world().scheduler().isInvoking(*this, std::string(operation));
}

void Component::destroy() {
  // Repeated calls return here, so this method marks the component with the world once.
  if (destroying_) return;
  destroying_ = true;
  world().markForDestruction(*this);
}

}  // namespace engine

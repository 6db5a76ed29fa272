/*
 * Contacts are filtered by tag, and both enter and exit end in one routine that switches the whole
 * list and traces the change.
 */
#include "game/environment/object_activator.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/trace.h"

namespace game {

void ObjectActivator::setAll(bool active) {
  for (const auto& o : objects)
    if (engine::SceneObject* target = o.get()) target->setActive(active);
  // The count is the length of the list, including handles that no longer resolve: three entries
  // with one object gone still trace 3.
  engine::Trace::emit(world(), active ? "objects_activated" : "objects_deactivated",
                      {{"object", object().path()}, {"count", objects.size()}});
}

void ObjectActivator::onTriggerEnter(engine::Component& other) {
  if (other.object().tag() == activatorTag) setAll(true);
}

void ObjectActivator::onTriggerExit(engine::Component& other) {
  // Without deactivateOnExit, leaving changes nothing and traces nothing.
  if (deactivateOnExit && other.object().tag() == activatorTag) setAll(false);
}

void ObjectActivator::describe(engine::TypeBuilder<ObjectActivator>& t) {
  t.repeatable()  // one per tag it answers to
      .field("activatorTag", &ObjectActivator::activatorTag)
      .field("deactivateOnExit", &ObjectActivator::deactivateOnExit)
      .field("objects", &ObjectActivator::objects);
}

}  // namespace game

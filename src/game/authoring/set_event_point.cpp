/*
 * Copies a marker's fields and its object's current position into a fresh EventPoint, so a marker
 * moved between two calls gives two different positions.
 */
#include "game/authoring/set_event_point.h"

#include "engine/core/scene_object.h"
#include "game/data/record_layout_codec.h"

namespace game {

EventPoint SetEventPoint::GetEventPointData() const {
  EventPoint point;
  point.pos = object().position();
  point.raidusX = raidusX;
  point.raidusZ = raidusZ;
  point.monitor = monitorType;
  point.tiggerEvents = tiggerEvents;
  return point;
}

// Each lower bound applies to the field named just before it, so both radii need their own.
void SetEventPoint::describe(engine::TypeBuilder<SetEventPoint>& t) {
  // A radius below 0 reaches nothing: validate refuses it in the record.
  t.field("raidusX", &SetEventPoint::raidusX)
      .atLeast(0)
      .field("raidusZ", &SetEventPoint::raidusZ)
      .atLeast(0)
      .field("monitorType", &SetEventPoint::monitorType)
      .field("tiggerEvents", &SetEventPoint::tiggerEvents);
}

}  // namespace game

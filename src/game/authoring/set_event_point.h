#pragma once

#include <vector>

#include "engine/core/component.h"
#include "game/data/records.h"

namespace game {

// On each event-point marker of an authored scene: the drop area and the events a drop on it can fire.
class SetEventPoint : public engine::Component {
 public:
  // Set in the layout.
  float raidusX = 0.4f;  // world units: the drop radius, measured in the x-y plane
  float raidusZ = 0.4f;  // kept in the record; nothing in play reads it
  MonitorType monitorType = MonitorType::Sphere;
  std::vector<TiggerEvent> tiggerEvents;

  // A new record for this marker at its world position. The events are copied: the built record does not
  // change when the marker is edited afterwards, nor does the marker when the record does (a record handed
  // to the catalogue stays what was saved; every build reads the markers anew anyway).
  EventPoint GetEventPointData() const;

  static void describe(engine::TypeBuilder<SetEventPoint>& t);
};

}  // namespace game

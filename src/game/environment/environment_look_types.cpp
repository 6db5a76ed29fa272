/*
 * Adds the component types behind the scene's look to the registry it is given, in a single call.
 * Each name is a string spelled like its class, so the two must be kept in step by hand.
 */
#include "game/environment/environment_look_types.h"

#include "engine/core/type_builder.h"
#include "game/environment/light_color_controller.h"
#include "game/environment/light_color_setter.h"
#include "game/environment/light_intensity_controller.h"
#include "game/environment/material_setters.h"
#include "game/environment/node_attach.h"
#include "game/environment/visible_only_during_night.h"

namespace game {

void registerEnvironmentLookTypes(engine::Registry& registry) {
  registry.add<LightColorController>("LightColorController");
  // Only the concrete setters are added; their shared interface is abstract and is found by a cast
  // at run time.
  registry.add<LightColorSetter>("LightColorSetter");
  registry.add<MaterialColorSetter>("MaterialColorSetter");
  registry.add<MaterialVectorSetter>("MaterialVectorSetter");
  registry.add<VisibleOnlyDuringNight>("VisibleOnlyDuringNight");
  registry.add<LightIntensityController>("LightIntensityController");
  registry.add<NodeAttach>("NodeAttach");
  registry.add<ConformingSpline>("ConformingSpline");
}

}  // namespace game

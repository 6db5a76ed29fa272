#include "engine/engine_types.h"

#include "engine/core/type_builder.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"

namespace engine {

void registerEngineTypes(Registry& registry) {
  registry.add<Camera>("Camera");
  registry.add<Canvas>("Canvas");
  registry.add<Widget>("Widget");
  registry.add<Text>("Text");
  registry.add<Button>("Button");
  registry.add<HorizontalLayout>("HorizontalLayout");
}

}  // namespace engine

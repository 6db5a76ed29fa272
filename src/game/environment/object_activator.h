#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class SceneObject;
}

namespace game {

// Switches objects on when a body with the tag enters the trigger area on this object, and, if asked, off
// again when it leaves.
class ObjectActivator : public engine::Component {
 public:
  std::string activatorTag;
  bool deactivateOnExit = false;
  std::vector<engine::Handle<engine::SceneObject>> objects;

  static void describe(engine::TypeBuilder<ObjectActivator>& t);

 protected:
  void onTriggerEnter(engine::Component& other) override;
  void onTriggerExit(engine::Component& other) override;

 private:
  void setAll(bool active);
};

}  // namespace game

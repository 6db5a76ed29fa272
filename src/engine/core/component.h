#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class World;
class ComponentType;
template <class T>
class TypeBuilder;  // components declare `static void describe(TypeBuilder<Self>&)`; see type_builder.h

// Base of every behaviour and every piece of a scene object (sprites, colliders, widgets). A component
// belongs to one object for its whole life. The engine calls the lifecycle callbacks below; a callback that
// throws ends that callback only: the error is logged with the object and component, and the frame goes on.
//
// Order: onCreate runs once, when the component is added to an object that is active in the hierarchy, or
// else when that object is first activated. onEnable follows each time the component becomes active and
// enabled, onDisable each time it stops being so. onStart runs once, at the start of the first frame in which
// the component is active and enabled, before its first fixedUpdate or update. onDestroy runs at the end of
// the frame in which it was destroyed, after onDisable, if onCreate had run.
class Component : public Tracked {
 public:
  Component() = default;
  virtual ~Component() = default;

  SceneObject& object() const { return *object_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool destroying() const { return destroying_; }

  // The registered type, or nullptr for a component class that was never registered.
  const ComponentType* type() const { return type_; }
  // The registered name, or the C++ name.
  std::string typeName() const;
  // "Canvas/Panel/Button (Button)", for log lines.
  std::string logName() const;

  // Timed routines owned by this component; see Routine.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(const RoutineHandle& routine);
  void stopAllRoutines();

  // Named delayed calls: runs this component's registered operation after delay seconds of scaled time.
  // A call survives deactivation of the object and is dropped when the component is destroyed.
  void invoke(std::string_view operation, float delay);
  void cancelInvoke(std::string_view operation = {});
  bool isInvoking(std::string_view operation) const;

  // Destroys this component at the end of the frame.
  void destroy();

  template <class T>
  T* getComponent() const;

 protected:
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // 2D trigger contacts, delivered after the physics step that found them. `other` is the other collider.
  virtual void onTriggerEnter(Component& other) { (void)other; }
  virtual void onTriggerStay(Component& other) { (void)other; }
  virtual void onTriggerExit(Component& other) { (void)other; }

 private:
  friend class SceneObject;
  friend class World;
  friend class LifecycleCaller;

  SceneObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  std::size_t liveIndex_ = 0;  // position in the world's update list
  bool enabled_ = true;
  bool created_ = false;      // onCreate has run
  bool callbacksOn_ = false;  // onEnable ran last, not onDisable
  bool started_ = false;
  bool startQueued_ = false;  // in the world's start queue, which holds only components that are on
  bool destroying_ = false;
};

}  // namespace engine

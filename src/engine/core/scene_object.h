#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {

class World;

// A node of a scene: name, tag, layer, active flag, a 2D transform and components. Parents own their
// children; the world owns the roots. Everything else refers to an object through Handle<SceneObject>.
//
// Transform: local position, rotation (degrees about z, counter-clockwise) and scale relative to the parent;
// the world values are derived through the parents when asked.
class SceneObject final : public Tracked {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();

  World& world() const { return *world_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  // Activity. An object is active in the hierarchy when it and all its ancestors are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  // Counts the times this object left the hierarchy's active part; routines started before a change end.
  std::uint64_t deactivations() const { return deactivations_; }

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  // Moves the object under a new parent (nullptr: a root of the scene), last among its siblings. With
  // keepWorldPlacement the world position, rotation and scale stay; otherwise the local values stay.
  void setParent(SceneObject* parent, bool keepWorldPlacement = true);
  std::size_t childCount() const { return children_.size(); }
  SceneObject& child(std::size_t index) const { return *children_.at(index); }
  SceneObject* lastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
  int siblingIndex() const;
  void setSiblingIndex(int index);  // clamped to the sibling range
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();
  bool isChildOf(const SceneObject& ancestor) const;  // true for the object itself
  SceneObject& root();

  // A direct child by name, active or not; the first when several share it.
  SceneObject* findChild(std::string_view name) const;
  // A descendant by relative path "Panel/Button", active or not.
  SceneObject* find(std::string_view path) const;
  // The path from the root: "Canvas/Panel/Button".
  std::string path() const;

  // Local transform.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  float localRotation() const { return localRotation_; }
  void setLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }

  // World transform.
  Vec3 position() const;
  void setPosition(Vec3 world);
  float rotation() const;
  void setRotation(float degrees);
  // The product of the scales up the hierarchy (exact without rotated, non-uniformly scaled parents).
  Vec3 lossyScale() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  Component& addComponent(const ComponentType& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The first component of type T (or derived) on this object, enabled or not.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // The first T on this object or its descendants, depth first, this object first. Only objects active in the
  // hierarchy count unless includeInactive.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    visit(includeInactive, [&](const SceneObject& o) {
      found = o.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    visit(includeInactive, [&](const SceneObject& o) {
      for (T* t : o.getComponents<T>())
        out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }

  // Destroys the object with its children and components at the end of the frame.
  void destroy();
  bool destroying() const { return destroying_; }

  // Keeps this object's root across scene loads.
  void keepAcrossScenes();
  bool keptAcrossScenes() const { return persistent_; }

 private:
  friend class World;

  struct Affine;  // 2x3 world matrix
  Affine worldMatrix() const;
  void attach(std::unique_ptr<Component> component);
  std::unique_ptr<SceneObject> detachChild(SceneObject& child);
  // Depth-first visit, this object first; `f` returns false to stop. Skips inactive subtrees unless asked.
  template <class F>
  bool visit(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!f(*this)) return false;
    for (const auto& c : children_)
      if (!c->visit(includeInactive, f)) return false;
    return true;
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object joins the world
  bool destroying_ = false;
  bool persistent_ = false;
  std::uint64_t deactivations_ = 0;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_;
  float localRotation_ = 0;
  Vec3 localScale_ = Vec3::one();
};

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace engine

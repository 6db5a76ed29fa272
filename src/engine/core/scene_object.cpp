/*
 * Keeps the tree of scene objects and their 2D placement. Only local position, rotation and scale
 * are stored; world values are worked out on demand by walking up the parents. Children are owned
 * by their parent and roots by the World, so moving an object means taking its pointer out of one
 * list and putting it into another. The World is told when an object's effective active state
 * changes, a component is attached or an object is to be destroyed.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

// World matrix of a 2D transform: x' = a*x + b*y + tx, y' = c*x + d*y + ty; z adds up separately.
struct SceneObject::Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, sz = 1, tz = 0;

  Vec3 apply(Vec3 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty, sz * p.z + tz}; }
  Affine then(const Affine& local) const {  // this * local
    return {a * local.a + b * local.c,
            a * local.b + b * local.d,
            c * local.a + d * local.c,
            c * local.b + d * local.d,
            a * local.tx + b * local.ty + tx,
            c * local.tx + d * local.ty + ty,
            sz * local.sz,
            sz * local.tz + tz};
  }
  // Undoes apply: subtracts the translation, then multiplies by the inverse of the 2x2 part. With
  // a = d = 2, b = c = 0 and tx = 10, an x of 16 gives 2 * 6 / 4 = 3.
  Vec3 applyInverse(Vec3 p) const {
    const float det = a * d - b * c;
    if (std::abs(det) < 1e-12f || sz == 0) return p;  // a zero scale has no inverse; keep what we have
    const float x = p.x - tx, y = p.y - ty;
    return {(d * x - b * y) / det, (-c * x + a * y) / det, (p.z - tz) / sz};
  }
};

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Children and components go with the object; the world has already run their callbacks.
  children_.clear();
  components_.clear();
}

// Scales first, then rotates, then translates: at 90 degrees with scale (2, 1) the local point (1,
// 0) lands at (0, 2) from the object's position. Nothing is cached, so the cost grows with depth.
SceneObject::Affine SceneObject::worldMatrix() const {
  const float rad = localRotation_ * kDegToRad;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const Affine local{cs * localScale_.x, -sn * localScale_.y, sn * localScale_.x, cs * localScale_.y,
                     localPosition_.x,   localPosition_.y,    localScale_.z,      localPosition_.z};
  return parent_ ? parent_->worldMatrix().then(local) : local;
}

Vec3 SceneObject::position() const {
  return parent_ ? parent_->worldMatrix().apply(localPosition_) : localPosition_;
}

void SceneObject::setPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->worldMatrix().applyInverse(world) : world;
}

// Angles are summed up the parents without wrapping: 270 under 180 gives 450.
float SceneObject::rotation() const {
  return parent_ ? parent_->rotation() + localRotation_ : localRotation_;
}

void SceneObject::setRotation(float degrees) {
  localRotation_ = parent_ ? degrees - parent_->rotation() : degrees;
}

// Multiplies the scales axis by axis and leaves rotation out, so under a rotated parent with
// uneven scale it differs from what worldMatrix does.
Vec3 SceneObject::lossyScale() const {
  if (!parent_) return localScale_;
  const Vec3 p = parent_->lossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vec3 SceneObject::transformPoint(Vec3 local) const {
  return worldMatrix().apply(local);
}

Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
  return worldMatrix().applyInverse(world);
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const bool nowActive = active && (!parent_ || parent_->activeInHierarchy_);
  // Under an inactive parent only the object's own flag changes; the world hears of it only when
  // the effective state flips.
  if (nowActive != activeInHierarchy_) world_->activationChanged(*this, nowActive);
}

int SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::setSiblingIndex(int index) {
  if (parent_) {
    auto& list = parent_->children_;
    const int from = siblingIndex();
    auto owned = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    // Clamped after the removal, so the list's size is a valid place and means the end: of 3
    // children, the moved one may go to 0, 1 or 2.
    const auto to = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(owned));
  } else {
    // Counted before takeRoot runs, because the order in which the arguments below are evaluated
    // is not fixed.
    const auto count = static_cast<int>(world_->roots().size());
    world_->placeRoot(world_->takeRoot(*this), static_cast<std::size_t>(std::clamp(index, 0, count - 1)));
  }
}

void SceneObject::setAsLastSibling() {
  setSiblingIndex(std::numeric_limits<int>::max());
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_)
    o = o->parent_;
  return *o;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  std::size_t start = 0;
  while (at && start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    // Empty segments are skipped, so "a//b/" finds the same object as "a/b", and an empty path
    // gives this object.
    if (!segment.empty()) at = at->findChild(segment);
    start = end + 1;
  }
  return const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

// Ownership passes to the caller; the child is destroyed if the returned pointer is dropped.
std::unique_ptr<SceneObject> SceneObject::detachChild(SceneObject& child) {
  auto it =
      std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
  if (it == children_.end()) throw std::logic_error("detachChild: not a child of " + path());
  auto owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  return owned;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPlacement) {
  if (parent == parent_) return;
  // isChildOf also holds for the object itself, so this rejects both a cycle and an object put
  // under itself.
  if (parent && parent->isChildOf(*this))
    throw std::logic_error("setParent: " + path() + " cannot go under its own descendant " + parent->path());
  // Read before the move, since these depend on the old parent.
  const Vec3 worldPosition = position();
  const float worldRotation = rotation();
  const Vec3 worldScale = lossyScale();

  std::unique_ptr<SceneObject> self = parent_ ? parent_->detachChild(*this) : world_->takeRoot(*this);
  if (parent) {
    self->parent_ = parent;
    // The flag belongs to roots, where keepAcrossScenes sets it, so an object that stops being a
    // root loses it.
    persistent_ = false;
    parent->children_.push_back(std::move(self));
  } else {
    world_->placeRoot(std::move(self), world_->roots().size());
  }

  if (keepWorldPlacement) {
    setPosition(worldPosition);
    setRotation(worldRotation);
    // The local scale is the world scale divided by the new parent's: 6 under a parent of 3
    // becomes 2. A parent scale of 0 keeps the world value.
    const Vec3 p = parent ? parent->lossyScale() : Vec3::one();
    auto divide = [](float w, float by) { return by == 0 ? w : w / by; };
    localScale_ = {divide(worldScale.x, p.x), divide(worldScale.y, p.y), divide(worldScale.z, p.z)};
  }
  // Reported last, when the object already has its new parent and placement.
  const bool nowActive = activeSelf_ && (!parent || parent->activeInHierarchy_);
  if (nowActive != activeInHierarchy_) world_->activationChanged(*this, nowActive);
}

Component& SceneObject::addComponent(const ComponentType& type) {
  auto owned = type.create();
  Component& ref = *owned;
  attach(std::move(owned));
  return ref;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  // Looks the type up by the component's dynamic class; it stays null if that class is not
  // registered.
  if (!c.type_) c.type_ = world_->registry().find(typeid(c));
  components_.push_back(std::move(component));
  world_->componentAttached(c);
}

void SceneObject::destroy() {
  if (destroying_) return;
  // Set before the world is called, so a repeated call returns at once.
  destroying_ = true;
  world_->markForDestruction(*this);
}

void SceneObject::keepAcrossScenes() {
  root().persistent_ = true;
}

}  // namespace engine

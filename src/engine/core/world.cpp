#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/frame_system.h"
#include "engine/core/prototype.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/io/preference_store.h"

namespace engine {

namespace {
std::filesystem::path prefsFile(const WorldOptions& o) {
  // Joining an empty folder with the name would give a relative path, and so a file in the working
  // directory.
  return o.dataFolder.empty() ? std::filesystem::path() : o.dataFolder / "prefs.sqlite";
}
}  // namespace

// Reads options_ and not the parameter, which has been moved from. A seed of 0 is used as given;
// only an unset one draws from the random device. prefs_ stays null until the body has set up the
// log it is given.
World::World(WorldOptions options)
    : options_(std::move(options)),
      screenSize_(options_.screenSize),
      random_(options_.seed ? *options_.seed : std::random_device{}()),
      resources_(options_.resourcesRoot),
      input_(std::make_unique<Input>()),
      registry_(std::make_unique<Registry>()),
      scheduler_(*this, clock_) {
  log_.setStderr(options_.logToStderr);
  if (!options_.dataFolder.empty()) {
    try {
      ensureFolder(options_.dataFolder);
      log_.openFile((options_.dataFolder / "mishap.log").string());
    } catch (const std::exception& e) {
      log_.error("{}", e.what());
    }
  }
  prefs_ = std::make_unique<PreferenceStore>(prefsFile(options_), log_);
  addPrototypeLoader(resources_, *registry_);
}

// The loop asks for the last root afresh each time, because an onDestroy may make or destroy
// roots; roots made during the teardown are destroyed too.
World::~World() {
  shuttingDown_ = true;
  // Objects go first, with their callbacks, while every service is still there.
  while (!roots_.empty())
    destroyNow(*roots_.back());
  scheduler_.clear();
  // Destroyed while prefs_ and systems_ still exist, so the destructor of a global can still use
  // them.
  globals_.clear();
  prefs_.reset();  // saves what was not saved yet: a clean exit loses nothing
}

// ---- objects ---------------------------------------------------------------------------------------------

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& o = *owned;
  if (parent) {
    // The flag must be right before anything is attached: componentAttached() reads it to decide
    // whether a component wakes at once.
    o.parent_ = parent;
    o.activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(owned));
  } else {
    o.activeInHierarchy_ = true;
    adopt(std::move(owned));
  }
  return o;
}

void World::adopt(std::unique_ptr<SceneObject> root) {
  roots_.push_back(std::move(root));
}

std::unique_ptr<SceneObject> World::takeRoot(SceneObject& root) {
  // Searched from the back: new and last-made roots are the ones most often taken.
  auto it = std::find_if(roots_.rbegin(), roots_.rend(), [&](const auto& r) { return r.get() == &root; });
  if (it == roots_.rend()) throw std::logic_error("takeRoot: " + root.path() + " is not a root");
  auto owned = std::move(*it);
  // base() of a reverse iterator points one past its element, so it is advanced first. With three
  // roots and a match on the last, it.base() is end() and std::next(it).base() is index 2.
  roots_.erase(std::next(it).base());
  return owned;
}

void World::placeRoot(std::unique_ptr<SceneObject> root, std::size_t index) {
  // An index past the end appends: with 3 roots, 10 becomes 3. Only order, ownership and the
  // parent link change here, not the activity flags.
  index = std::min(index, roots_.size());
  root->parent_ = nullptr;
  roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(index), std::move(root));
}

SceneObject& World::instantiate(std::string_view templatePath, SceneObject* parent) {
  // The temporary pointer from load() lives until the whole expression is done, so the prototype
  // outlasts the copying and its callbacks.
  return instantiate(*resources_.load<Prototype>(templatePath), parent);
}

SceneObject& World::instantiate(const Prototype& prototype, SceneObject* parent) {
  const auto& nodes = prototype.nodes();
  if (nodes.empty()) throw DataError(prototype.file(), "", "the file holds no object to copy");

  // Make every object and component first, without callbacks, so that references can be set before any
  // component runs.
  std::vector<SceneObject*> made(nodes.size());
  std::vector<std::unique_ptr<SceneObject>> tops;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Prototype::Node& n = nodes[i];
    auto o = std::make_unique<SceneObject>(*this, n.name);
    o->tag_ = n.tag;
    o->layer_ = n.layer;
    o->activeSelf_ = n.active;
    o->localPosition_ = n.position;
    o->localRotation_ = n.rotation;
    o->localScale_ = n.scale;
    for (const auto& spec : n.components) {
      auto c = spec.type->create();
      c->object_ = o.get();
      c->type_ = spec.type;
      c->enabled_ = spec.enabled;
      o->components_.push_back(std::move(c));
    }
    made[i] = o.get();
    if (n.parent < 0) {
      tops.push_back(std::move(o));
    } else {
      SceneObject* p = made[static_cast<std::size_t>(n.parent)];
      o->parent_ = p;
      p->children_.push_back(std::move(o));
    }
  }
  const InstanceNodes all(made);
  for (std::size_t i = 0; i < nodes.size(); ++i)
    for (std::size_t k = 0; k < nodes[i].components.size(); ++k) {
      const auto& spec = nodes[i].components[k];
      Component& c = *made[i]->components_[k];
      for (const auto& apply : spec.fields)
        apply(c, all.subspan(spec.nodeOffset));
    }

  SceneObject& first = *tops.front();
  for (auto& top : tops) {
    if (parent) {
      top->parent_ = parent;
      parent->children_.push_back(std::move(top));
    } else {
      adopt(std::move(top));
    }
  }
  // Then wake them, parents before children, as they become active.
  const bool parentActive = !parent || parent->activeInHierarchy_;
  for (SceneObject* o : made)
    if (o->parent_ == parent && o->activeSelf_ && parentActive) activationChanged(*o, true);
  return first;
}

template <class Match>
SceneObject* World::findFirstActive(Match match) const {
  SceneObject* found = nullptr;
  for (const auto& r : roots_) {
    r->visit(false, [&](const SceneObject& o) {
      if (match(o)) found = const_cast<SceneObject*>(&o);
      return found == nullptr;  // stop at the first
    });
    if (found) return found;
  }
  return nullptr;
}

SceneObject* World::find(std::string_view nameOrPath) const {
  // "Hud/Top/Score" is split into the root name "Hud" and the path "Top/Score" below it. Several
  // roots may share a name, so a missing or inactive match moves on to the next root.
  if (nameOrPath.find('/') != std::string_view::npos) {
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (const auto& r : roots_) {
      if (r->name() != rootName) continue;
      SceneObject* o = r->find(nameOrPath.substr(slash + 1));
      if (o && o->activeInHierarchy()) return o;
    }
    return nullptr;
  }
  return findFirstActive([&](const SceneObject& o) { return o.name() == nameOrPath; });
}

SceneObject* World::findWithTag(std::string_view tag) const {
  return findFirstActive([&](const SceneObject& o) { return o.tag() == tag; });
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const auto& r : roots_)
    r->visit(false, [&](const SceneObject& o) {
      if (o.tag() == tag) out.push_back(const_cast<SceneObject*>(&o));
      return true;
    });
  return out;
}

// ---- lifecycle -------------------------------------------------------------------------------------------

void World::reportFailure(const Component& c, std::string_view what, std::string_view message) {
  fail(fmt::format("{} failed in {}: {}", c.logName(), what, message));
}

void World::fail(std::string text) {
  log_.error(text);
  // Only the first failure finds the count at zero, so later ones do not replace its text. The
  // move comes after logging, which still needs the text.
  if (failures_++ == 0) firstFailure_ = std::move(text);
}

void World::badData(const DataError& error) {
  if (onBadData) onBadData(error);
}

void World::componentAttached(Component& c) {
  if (c.object_->activeInHierarchy_) enable(c);
}

void World::enable(Component& c) {
  if (c.destroying_ || !c.object_->activeInHierarchy_) return;
  if (!c.created_) {
    c.created_ = true;
    guarded(c, "onCreate", [&] { c.onCreate(); });
  }
  if (c.enabled_ && !c.callbacksOn_ && c.object_->activeInHierarchy_ && !c.destroying_) {
    c.callbacksOn_ = true;
    // A component starts in the frame after it is first on; one that is made off waits outside the queue,
    // so a frame's starts cost what became ready, not what lies dormant in the scene.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.emplace_back(&c);
    }
    guarded(c, "onEnable", [&] { c.onEnable(); });
  }
}

void World::disable(Component& c) {
  // Pairs each onDisable with an earlier onEnable: a component that was never switched on gets
  // neither.
  if (!c.callbacksOn_) return;
  c.callbacksOn_ = false;
  guarded(c, "onDisable", [&] { c.onDisable(); });
}

void World::componentEnabledChanged(Component& c) {
  if (c.enabled_)
    enable(c);
  else
    disable(c);
}

void World::collectActivityChanges(SceneObject& o, std::vector<SceneObject*>& changed) {
  // Relies on the parent's flag being up to date, which is why an object is handled before its
  // children. A child with activeSelf_ off stays inactive when its parent wakes, and the walk
  // stops there.
  const bool now = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
  if (now == o.activeInHierarchy_) return;  // unchanged here, so unchanged below
  if (!now) ++o.deactivations_;
  o.activeInHierarchy_ = now;
  changed.push_back(&o);
  for (const auto& child : o.children_)
    collectActivityChanges(*child, changed);
}

void World::activationChanged(SceneObject& object, bool active) {
  // Set the flags of the whole subtree first, so that callbacks see the hierarchy as it now is.
  std::vector<SceneObject*> changed;
  collectActivityChanges(object, changed);
  // Then the callbacks, parents first. A callback may change activity again, so check before each call.
  for (SceneObject* o : changed) {
    // By index, with the size read each time, because a callback may attach components and
    // reallocate the vector. Those already woken by componentAttached() are left alone by the
    // flags in enable().
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (active && o->activeInHierarchy_)
        enable(c);
      else if (!active && !o->activeInHierarchy_)
        disable(c);
    }
  }
}

void World::runStarts() {
  // Components that become ready during this pass (made or switched on by an onStart) start in it too. One
  // switched off again since it was queued leaves the queue, to come back when it is next switched on.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || c->destroying_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->liveIndex_ = live_.size();
    live_.push_back(c);
    guarded(*c, "onStart", [&] { c->onStart(); });
  }
  pendingStart_.clear();
}

template <class Callback>
void World::forEachLive(Callback callback) {
  // Components added during the pass have not started, so they wait for the next frame.
  const std::size_t count = live_.size();
  // Attaching may reallocate live_, so no iterator is held. Destroying leaves a null instead of
  // shifting entries, so i keeps its place.
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = live_[i];
    if (c && c->started_ && !c->destroying_ && c->isActiveAndEnabled()) callback(*c);
  }
}

void World::deliverTrigger(SceneObject& object, Contact contact, Component& other) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    // Checked per component, as an earlier callback may have changed the state of a later one. A
    // component that is off when the contact ends gets no onTriggerExit.
    if (!c.isActiveAndEnabled() || c.destroying_) continue;
    switch (contact) {
      case Contact::Enter:
        guarded(c, "onTriggerEnter", [&] { c.onTriggerEnter(other); });
        break;
      case Contact::Stay:
        guarded(c, "onTriggerStay", [&] { c.onTriggerStay(other); });
        break;
      case Contact::Exit:
        guarded(c, "onTriggerExit", [&] { c.onTriggerExit(other); });
        break;
    }
  }
}

void World::removeSystem(FrameSystem& system) {
  // Leaves a null instead of erasing, so a pass in forEachSystem() that is under way does not skip
  // a system.
  std::replace(systems_.begin(), systems_.end(), &system, static_cast<FrameSystem*>(nullptr));
}

template <class Callback>
void World::forEachSystem(Callback callback) {
  // By index: a system may be added (a first component made during a pass) or removed while the pass runs.
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (FrameSystem* system = systems_[i]) callback(*system);
  // Gaps are closed only once the loop holds no index, so these passes must not be nested.
  std::erase(systems_, nullptr);
}

// ---- the frame -------------------------------------------------------------------------------------------

void World::step(float realSeconds) {
  const int fixedSteps = clock_.beginFrame(realSeconds);
  input_->beginFrame();
  // Runs once per frame, after input, so onStart sees this frame's input. A component made later
  // in the frame gets its onStart, and with it its first update, in the next one.
  runStarts();
  for (int s = 0; s < fixedSteps; ++s) {
    clock_.setInFixedStep(true);
    forEachLive([&](Component& c) { guarded(c, "fixedUpdate", [&] { c.fixedUpdate(); }); });
    forEachSystem([&](FrameSystem& system) { system.fixedStep(*this, clock_.fixedDeltaTime()); });
    clock_.setInFixedStep(false);
  }
  forEachLive([&](Component& c) { guarded(c, "update", [&] { c.update(); }); });
  scheduler_.runDueCalls();
  scheduler_.resumeRoutines();
  forEachSystem([&](FrameSystem& system) { system.tween(*this); });
  forEachSystem([&](FrameSystem& system) { system.animate(*this); });
  // Comes after tweens and animation, so lateUpdate sees the values they set this frame.
  forEachLive([&](Component& c) { guarded(c, "lateUpdate", [&] { c.lateUpdate(); }); });
  forEachSystem([&](FrameSystem& system) { system.draw(*this); });
  scheduler_.resumeEndOfFrame();
  flushDestruction();
  // Last, so a request from any callback of this frame, even an onDestroy in the flush, is served
  // now.
  if (pendingScene_) performSceneLoad();
}

// ---- destruction -----------------------------------------------------------------------------------------

void World::markForDestruction(SceneObject& object) {
  // Marking an object twice does no harm: once it is destroyed, the second handle gives null in
  // the flush.
  doomedObjects_.emplace_back(&object);
}

void World::markForDestruction(Component& c) {
  doomedComponents_.emplace_back(&c);
}

void World::flushDestruction() {
  // Callbacks of destroyed objects may destroy more; keep going until nothing is left.
  while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
    // The list is taken out before the loop because an onDestroy may mark more, which would
    // otherwise grow the vector being walked.
    auto components = std::move(doomedComponents_);
    doomedComponents_.clear();
    for (const auto& h : components)
      if (Component* c = h.get()) destroyNow(*c);
    auto objects = std::move(doomedObjects_);
    doomedObjects_.clear();
    for (const auto& h : objects)
      if (SceneObject* o = h.get()) destroyNow(*o);
  }
  compactLive();
}

void World::retireComponent(Component& c) {
  // The slot is compared first, so retiring twice counts only once; destroyNow() for objects
  // relies on this.
  if (c.liveIndex_ < live_.size() && live_[c.liveIndex_] == &c) {
    live_[c.liveIndex_] = nullptr;
    ++deadInLive_;
  }
}

void World::compactLive() {
  if (deadInLive_ == 0) return;
  std::erase(live_, nullptr);
  // Indexes must follow the shift: [A, null, C] becomes [A, C], and C goes from 2 to 1.
  for (std::size_t i = 0; i < live_.size(); ++i)
    live_[i]->liveIndex_ = i;
  deadInLive_ = 0;
}

void World::destroyNow(Component& c) {
  // Set first, so that enable() refuses to switch the component back on from its own callbacks.
  c.destroying_ = true;
  disable(c);
  if (c.created_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
  retireComponent(c);
  auto& list = c.object_->components_;
  std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::destroyNow(SceneObject& object) {
  // Callbacks first, parents before children, while the whole subtree still exists.
  std::vector<Handle<SceneObject>> subtree;
  object.visit(true, [&](const SceneObject& o) {
    subtree.emplace_back(const_cast<SceneObject*>(&o));
    return true;
  });
  // Handles, because a callback may destroy other objects of the subtree before their turn.
  for (const auto& h : subtree) {
    SceneObject* o = h.get();
    if (!o) continue;
    o->destroying_ = true;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.destroying_ = true;
      disable(c);
      if (c.created_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
      retireComponent(c);
    }
  }
  if (SceneObject* o = subtree.front().get()) {
    // Components made by an onDestroy are retired too before the memory goes.
    o->visit(true, [&](const SceneObject& each) {
      for (const auto& c : each.components_)
        retireComponent(*c);
      return true;
    });
    // Ownership is taken out of the tree first, so the object is no longer listed there when its
    // destructor runs.
    std::unique_ptr<SceneObject> owned = o->parent_ ? o->parent_->detachChild(*o) : takeRoot(*o);
    owned.reset();
  }
  // The update list is compacted once by the caller (the flush, a scene load), not per object: destroying
  // many objects one by one would otherwise cost a pass over every component each time.
}

// ---- scenes ----------------------------------------------------------------------------------------------

void World::loadScene(std::string name) {
  // A second call before the load replaces the first name.
  pendingScene_ = std::move(name);
}

void World::performSceneLoad() {
  const std::string name = std::move(*pendingScene_);
  pendingScene_.reset();
  resources_.beginScene();
  std::shared_ptr<const Prototype> layout;
  try {
    Resources::checkPath(name);
    layout = resources_.load<Prototype>("Scenes/" + name);
  } catch (const DataError& e) {
    fail(fmt::format("cannot load the scene \"{}\": {}", name, e.what()));
    badData(e);
    return;
  } catch (const std::exception& e) {
    fail(fmt::format("cannot load the scene \"{}\": {}", name, e.what()));
    return;
  }
  for (std::size_t i = roots_.size(); i-- > 0;) {
    if (i < roots_.size() && !roots_[i]->persistent_) destroyNow(*roots_[i]);
  }
  compactLive();
  sceneName_ = name;
  try {
    if (!layout->nodes().empty()) instantiate(*layout);
  } catch (const DataError& e) {
    fail(fmt::format("scene \"{}\": {}", name, e.what()));
    badData(e);
  } catch (const std::exception& e) {
    fail(fmt::format("scene \"{}\": {}", name, e.what()));
  }
  // The scenes before the last one are gone with their objects: their templates, pictures and sounds too.
  resources_.releaseUnused();
  if (onSceneLoaded) onSceneLoaded(name);
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/scheduler.h"
#include "engine/io/data_error.h"
#include "engine/io/log.h"
#include "engine/io/random.h"
#include "engine/io/resources.h"
#include "engine/math/math.h"

namespace engine {

class FrameSystem;
class Input;
class PreferenceStore;
class Prototype;
class Registry;

struct WorldOptions {
  std::filesystem::path resourcesRoot = "resources";
  // The player's data (preferences, log file). Empty: preferences in memory only and no log file, for tests
  // that do not care about storage.
  std::filesystem::path dataFolder;
  std::optional<std::uint64_t> seed;  // unset: a random seed
  Vec2 screenSize = {1080, 1920};     // pixels
  bool logToStderr = true;
};

// The running game: the objects of the loaded scene and of the kept ones, the frame loop, and the services
// that components reach through world(): clock, log, resources, preferences, input, random numbers, the
// component registry, routines and delayed calls. The systems of the layers above (tweens, animation,
// physics, audio...) are globals that take their turns in the frame. One world per process in the game;
// tests make many.
class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Clock& clock() { return clock_; }
  Log& log() { return log_; }
  Resources& resources() { return resources_; }
  PreferenceStore& prefs() { return *prefs_; }
  Random& random() { return random_; }
  Input& input() { return *input_; }
  const Input& input() const { return *input_; }
  Registry& registry() { return *registry_; }
  Scheduler& scheduler() { return scheduler_; }
  const WorldOptions& options() const { return options_; }
  Vec2 screenSize() const { return screenSize_; }

  // True while the scene is being edited (the level maker's authoring mode), false while the game plays.
  // Every component runs either way; the few whose work differs between editing and play read this.
  bool editing() const { return editing_; }
  void setEditing(bool editing) { editing_ = editing; }
  void setScreenSize(Vec2 pixels) { screenSize_ = pixels; }

  // Plain objects of the layers above that live as long as the world, across scene loads: one per type,
  // made on first use by `make` and destroyed with the world after its scene objects.
  template <class T, class Make>
  T& global(Make&& make) {
    auto& slot = globals_[typeid(T)];
    if (!slot) slot = std::shared_ptr<void>(make().release(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }
  template <class T>
  T* findGlobal() const {
    const auto it = globals_.find(typeid(T));
    return it == globals_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Objects.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // Copies a template (or every root of a layout) under parent; returns the first copied root.
  SceneObject& instantiate(const Prototype& prototype, SceneObject* parent = nullptr);
  // Loads the template at a resource path and copies it.
  SceneObject& instantiate(std::string_view templatePath, SceneObject* parent = nullptr);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

  // An active object by name anywhere, or by path from a root when the text holds a "/".
  SceneObject* find(std::string_view nameOrPath) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  // The first active and enabled component of type T in any scene object.
  template <class T>
  T* findComponent() const {
    for (const auto& r : roots_)
      for (T* t : r->getComponentsInChildren<T>())
        if (t->isActiveAndEnabled()) return t;
    return nullptr;
  }

  // Scenes. A load happens at the end of the frame: every object but the kept ones is destroyed, then the
  // layout "Scenes/<name>" is copied in. A layout that cannot be read is logged and the current scene stays.
  void loadScene(std::string name);
  const std::string& sceneName() const { return sceneName_; }
  std::function<void(const std::string& scene)> onSceneLoaded;

  // Frames. One call runs one frame of the given real duration; the order is in docs/architecture.md.
  void step(float realSeconds);
  void addSystem(FrameSystem& system) { systems_.push_back(&system); }
  void removeSystem(FrameSystem& system);

  // Runs a callback of a component, logging an exception that escapes it with the object and component.
  template <class F>
  void guarded(const Component& c, std::string_view what, F&& f) {
    try {
      f();
    } catch (const DataError& e) {
      reportFailure(c, what, e.what());
      badData(e);
    } catch (const std::exception& e) {
      reportFailure(c, what, e.what());
    } catch (...) {
      reportFailure(c, what, "an unknown exception");
    }
  }
  void reportFailure(const Component& c, std::string_view what, std::string_view message);
  // An error that escaped the game from elsewhere than a component (a tween's completion callback, say).
  void reportFailure(std::string text) { fail(std::move(text)); }

  // Told of every error out of the game's files (a catalogue, a layout, a template that cannot be read or is
  // missing) that escaped the game, after it was counted: the game shows the player its files are damaged.
  std::function<void(const DataError& error)> onBadData;

  // Asks the front end to close the game after this frame; a headless run goes on to its end.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Errors that escaped the game: exceptions out of component callbacks and scenes that could not be loaded.
  // Each is logged as it happens and the game goes on; a run that had any did not go through.
  std::size_t failures() const { return failures_; }
  const std::string& firstFailure() const { return firstFailure_; }

  // Delivers a trigger contact to every enabled component of an object (physics calls this after its step).
  enum class Contact { Enter, Stay, Exit };
  void deliverTrigger(SceneObject& object, Contact contact, Component& other);

 private:
  friend class SceneObject;
  friend class Component;

  // Called by SceneObject and Component.
  void adopt(std::unique_ptr<SceneObject> root);
  void componentAttached(Component& c);
  void activationChanged(SceneObject& object, bool active);
  void collectActivityChanges(SceneObject& object, std::vector<SceneObject*>& changed);
  void componentEnabledChanged(Component& c);
  void markForDestruction(SceneObject& object);
  void markForDestruction(Component& c);
  std::unique_ptr<SceneObject> takeRoot(SceneObject& root);
  void placeRoot(std::unique_ptr<SceneObject> root, std::size_t index);

  void fail(std::string text);  // logs and records an error that escaped the game
  void badData(const DataError& error);
  void enable(Component& c);
  void disable(Component& c);
  void runStarts();
  template <class Callback>
  void forEachLive(Callback callback);
  template <class Callback>
  void forEachSystem(Callback callback);
  // The first object active in the hierarchy, depth first over the roots, that matches.
  template <class Match>
  SceneObject* findFirstActive(Match match) const;
  void flushDestruction();
  void destroyNow(SceneObject& object);
  void destroyNow(Component& c);
  void retireComponent(Component& c);
  void compactLive();
  void performSceneLoad();

  WorldOptions options_;
  Vec2 screenSize_;
  Log log_;
  Clock clock_;
  Random random_;
  Resources resources_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Registry> registry_;
  Scheduler scheduler_;
  std::vector<FrameSystem*> systems_;
  std::map<std::type_index, std::shared_ptr<void>> globals_;

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Component*> live_;  // every started component in the order they started; nulls until compacted
  std::size_t deadInLive_ = 0;
  std::vector<Handle<Component>> pendingStart_;
  std::vector<Handle<SceneObject>> doomedObjects_;
  std::vector<Handle<Component>> doomedComponents_;
  std::string sceneName_;
  bool editing_ = false;
  std::optional<std::string> pendingScene_;
  bool shuttingDown_ = false;
  std::size_t failures_ = 0;
  std::string firstFailure_;
  bool quitRequested_ = false;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class World;

// A failed look-up or call on the Android side: an unknown class, field or method, a null object or arguments
// of the wrong kind. The message names what was asked for.
class AndroidError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// References to the Android side as the bridge hands them out.
struct AndroidClass {
  std::string name;
};
struct AndroidObject {
  int id = 0;  // 0: null
  bool isNull() const { return id == 0; }
};
using AndroidValue = std::variant<bool, int, float, std::string, AndroidObject>;

struct HapticPulse {
  int androidConstant;
  float strength;  // 0 to 1, how strongly the device plays that effect
};

// The game's way to Android classes: classes by fully qualified name, static and instance fields and
// instance methods by name, as Android code would reach them. This build runs on the desktop, so the bridge
// answers from a small table of what the game uses: "android.view.HapticFeedbackConstants" with Android's
// values, and the engine's player class, whose current activity holds the player view that performs haptic
// feedback. A pulse goes to a sink that a desktop front end can point at a haptic device; without one the
// bridge counts it and keeps the latest few, for tests (a long run without a device keeps no more). One
// bridge per world.
class AndroidBridge {
 public:
  // The engine's Android names: the player class, its static field holding the current activity, and the
  // activity's field holding the player view.
  static constexpr std::string_view kPlayerClass = "org.mishap.engine.PlayerActivity";
  static constexpr std::string_view kCurrentActivityField = "currentActivity";
  static constexpr std::string_view kPlayerViewField = "playerView";

  using HapticSink = std::function<void(int androidConstant, float strength)>;

  AndroidBridge();
  AndroidBridge(const AndroidBridge&) = delete;
  AndroidBridge& operator=(const AndroidBridge&) = delete;

  // The world's bridge, made on first use.
  static AndroidBridge& of(World& world);

  // Look-ups; each throws AndroidError naming what is unknown.
  AndroidClass findClass(std::string_view name) const;
  int getStaticInt(const AndroidClass& cls, std::string_view field) const;
  AndroidObject getStaticObject(const AndroidClass& cls, std::string_view field) const;
  AndroidObject getObject(const AndroidObject& object, std::string_view field) const;
  // Calls an instance method returning a boolean.
  bool callBool(const AndroidObject& object, std::string_view method, const std::vector<AndroidValue>& args);

  // Where pulses go; an empty sink brings back the recording one.
  void setHapticSink(HapticSink sink);
  // How many of the latest pulses without a sink are kept.
  static constexpr std::size_t kPulseHistory = 64;
  // The latest pulses that found no sink, oldest first: at most kPulseHistory.
  const std::deque<HapticPulse>& pulses() const { return pulses_; }
  // Every pulse that found no sink since the bridge was made.
  std::uint64_t pulseCount() const { return pulseCount_; }

  // Takes a class away, as on a device whose Android lacks it (set-up failures).
  void removeClass(std::string_view name);

 private:
  using Method = std::function<bool(AndroidBridge&, const std::vector<AndroidValue>&)>;
  struct ClassEntry {
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, AndroidObject, std::less<>> objects;
  };
  struct ObjectEntry {
    std::string className;
    std::map<std::string, AndroidObject, std::less<>> fields;
    std::map<std::string, Method, std::less<>> methods;
  };

  const ClassEntry& classEntry(const AndroidClass& cls) const;
  const ObjectEntry& objectEntry(const AndroidObject& object, std::string_view member) const;
  AndroidObject addObject(ObjectEntry entry);
  bool performHapticFeedback(const std::vector<AndroidValue>& args);

  std::map<std::string, ClassEntry, std::less<>> classes_;
  std::vector<ObjectEntry> objects_;  // object id n is objects_[n - 1]
  HapticSink sink_;
  std::deque<HapticPulse> pulses_;
  std::uint64_t pulseCount_ = 0;
};

}  // namespace engine

/*
 * Answers look-ups of Android classes, fields and methods from tables filled in the constructor. A
 * caller goes from a class name to a static object, from there to an object field, and then calls
 * a method by name, which ends in the haptic handler here. Classes and objects are handed out as a
 * name or a number, never as pointers, so each step looks its entry up again and throws when it is
 * gone or unknown.
 */
#include "engine/platform/android_bridge.h"

#include <memory>

#include <fmt/format.h>

#include "engine/core/world.h"

namespace engine {

namespace {

constexpr std::string_view kHapticConstantsClass = "android.view.HapticFeedbackConstants";

// Android's values of the feedback constants, each with the strength a desktop rumble device plays it at
// (a rumble device knows nothing of Android's effects). Callers use the three for their light, medium and
// heavy pulses in this order, so the strengths rise with them, whatever a phone makes of each effect.
struct HapticEffect {
  std::string_view field;
  int constant;
  float strength;
};
constexpr HapticEffect kHapticEffects[] = {
    {"LONG_PRESS", 0, 0.3f},
    {"VIRTUAL_KEY", 1, 0.6f},
    {"KEYBOARD_TAP", 3, 1.0f},
};

}  // namespace

// Builds from the inside out, since each holder stores the id of what it holds: the view becomes
// object 1, the activity that refers to it object 2, and the player class then points at the
// activity.
AndroidBridge::AndroidBridge() {
  ClassEntry& constants = classes_[std::string(kHapticConstantsClass)];
  for (const HapticEffect& e : kHapticEffects)
    constants.ints.emplace(e.field, e.constant);

  ObjectEntry view{"android.view.View", {}, {}};
  // The bridge arrives as an argument of the call, so the stored function captures nothing.
  view.methods.emplace("performHapticFeedback",
                       [](AndroidBridge& bridge, const std::vector<AndroidValue>& args) {
                         return bridge.performHapticFeedback(args);
                       });
  const AndroidObject viewRef = addObject(std::move(view));
  ObjectEntry activity{std::string(kPlayerClass), {}, {}};
  activity.fields.emplace(kPlayerViewField, viewRef);
  const AndroidObject activityRef = addObject(std::move(activity));
  classes_[std::string(kPlayerClass)].objects.emplace(kCurrentActivityField, activityRef);
}

AndroidBridge& AndroidBridge::of(World& world) {
  return world.global<AndroidBridge>([] { return std::make_unique<AndroidBridge>(); });
}

AndroidClass AndroidBridge::findClass(std::string_view name) const {
  if (!classes_.contains(name)) throw AndroidError(fmt::format("android: no class \"{}\"", name));
  return AndroidClass{std::string(name)};
}

// A class reference carries only its name, so one obtained before removeClass fails here
// afterwards instead of reaching a stale entry.
const AndroidBridge::ClassEntry& AndroidBridge::classEntry(const AndroidClass& cls) const {
  const auto it = classes_.find(cls.name);
  if (it == classes_.end()) throw AndroidError(fmt::format("android: no class \"{}\"", cls.name));
  return it->second;
}

int AndroidBridge::getStaticInt(const AndroidClass& cls, std::string_view field) const {
  const ClassEntry& c = classEntry(cls);
  const auto it = c.ints.find(field);
  if (it == c.ints.end())
    throw AndroidError(fmt::format("android: class \"{}\" has no static int field \"{}\"", cls.name, field));
  return it->second;
}

AndroidObject AndroidBridge::getStaticObject(const AndroidClass& cls, std::string_view field) const {
  const ClassEntry& c = classEntry(cls);
  const auto it = c.objects.find(field);
  if (it == c.objects.end())
    throw AndroidError(
        fmt::format("android: class \"{}\" has no static object field \"{}\"", cls.name, field));
  return it->second;
}

const AndroidBridge::ObjectEntry& AndroidBridge::objectEntry(const AndroidObject& object,
                                                             std::string_view member) const {
  // Ids start at 1, so id 2 reads objects_[1]. Zero, negative and too large ids all get the same
  // null object error; the member name serves only the message.
  if (object.id <= 0 || static_cast<std::size_t>(object.id) > objects_.size())
    throw AndroidError(fmt::format("android: \"{}\" asked of a null object", member));
  return objects_[static_cast<std::size_t>(object.id) - 1];
}

AndroidObject AndroidBridge::getObject(const AndroidObject& object, std::string_view field) const {
  const ObjectEntry& o = objectEntry(object, field);
  const auto it = o.fields.find(field);
  if (it == o.fields.end())
    throw AndroidError(fmt::format("android: \"{}\" has no object field \"{}\"", o.className, field));
  return it->second;
}

bool AndroidBridge::callBool(const AndroidObject& object, std::string_view method,
                             const std::vector<AndroidValue>& args) {
  const ObjectEntry& o = objectEntry(object, method);
  const auto it = o.methods.find(method);
  if (it == o.methods.end())
    throw AndroidError(fmt::format("android: \"{}\" has no method \"{}\"", o.className, method));
  const Method call = it->second;  // a copy: the call may change the tables
  return call(*this, args);
}

void AndroidBridge::setHapticSink(HapticSink sink) {
  sink_ = std::move(sink);
}

void AndroidBridge::removeClass(std::string_view name) {
  // An unknown name is ignored. Only the class entry goes: objects stay in their own table, so
  // references to them that were already handed out keep working.
  if (const auto it = classes_.find(name); it != classes_.end()) classes_.erase(it);
}

AndroidObject AndroidBridge::addObject(ObjectEntry entry) {
  objects_.push_back(std::move(entry));
  // The size after the push is the new id, which keeps 0 free for null. Entries are only ever
  // appended, so an id stays valid as long as the bridge.
  return AndroidObject{static_cast<int>(objects_.size())};
}

bool AndroidBridge::performHapticFeedback(const std::vector<AndroidValue>& args) {
  // The variant must hold exactly an int; a bool or a float throws rather than being converted.
  if (args.size() != 1 || !std::holds_alternative<int>(args[0]))
    throw AndroidError("android: \"performHapticFeedback\" takes one int");
  const int constant = std::get<int>(args[0]);
  for (const HapticEffect& e : kHapticEffects) {
    // Matches by value, not position: 3 finds the last entry and plays at 1.0, while 2 finds none
    // and ends in false.
    if (e.constant != constant) continue;
    if (sink_) {
      sink_(constant, e.strength);
    } else {
      // The count keeps growing while the list is trimmed: after 65 pulses it reads 65, and the
      // list holds the last 64.
      ++pulseCount_;
      pulses_.push_back({constant, e.strength});
      if (pulses_.size() > kPulseHistory) pulses_.pop_front();
    }
    // A known effect counts as performed whether it went to the sink or was recorded.
    return true;
  }
  return false;  // as Android: an effect it does not know is not performed
}

}  // namespace engine

#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

// Dereferencing a handle whose target is gone (or was never set): a fault of the data or the code, which ends
// the current callback and is logged with the object and component that made it.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The shared flag that outlives an object: handles keep it, the object clears it when it is destroyed.
struct Lifeline {
  bool alive = true;
};

// Base of everything a handle can point at (scene objects and components).
class Tracked {
 public:
  Tracked() = default;
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;

  const std::shared_ptr<Lifeline>& lifeline() const {
    if (!lifeline_) lifeline_ = std::make_shared<Lifeline>();
    return lifeline_;
  }

 protected:
  ~Tracked() {
    if (lifeline_) lifeline_->alive = false;
  }

 private:
  mutable std::shared_ptr<Lifeline> lifeline_;  // made on the first handle
};

[[noreturn]] void throwMissingReference(const std::type_info& type);

// A weak reference to a scene object or a component. It reads as empty once the target is destroyed, so it is
// the only thing that may be kept across frames. Comparing two handles compares their targets.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target)  // NOLINT: implicit, so `Handle<Foo> h = &foo;` reads naturally
      : life_(target ? target->lifeline() : nullptr), target_(target) {}
  Handle(T& target) : Handle(&target) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
      : Handle(static_cast<T*>(other.get())) {}

  T* get() const { return life_ && life_->alive ? target_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }

  // Throws MissingReference when empty, so a broken reference ends the callback instead of the game.
  T& operator*() const { return require(); }
  T* operator->() const { return &require(); }
  T& require() const {
    T* t = get();
    if (!t) throwMissingReference(typeid(T));
    return *t;
  }

  void reset() { *this = Handle(); }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  std::shared_ptr<const Lifeline> life_;
  T* target_ = nullptr;
};

}  // namespace engine

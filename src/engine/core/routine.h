#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/coroutine.h"

namespace engine {

class Scheduler;

// What a suspended routine waits for. Checked by the scheduler at the routine pass of each frame, except
// EndOfFrame, which is checked after drawing.
struct RoutineWait {
  enum class Kind { None, NextFrame, ScaledTime, RealTime, EndOfFrame, Routine, Condition };
  Kind kind = Kind::None;
  double until = 0;         // clock time (scaled or real) at which the wait is over
  std::uint64_t frame = 0;  // frame in which the wait began; never resumes in that same pass
  std::shared_ptr<const struct RoutineStatus> other;  // Kind::Routine
  std::function<bool()> condition;                    // Kind::Condition
};

struct RoutineStatus {
  bool done = false;
};

// A started routine, as seen from outside: whether it has ended, and a way to stop it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineStatus> status) : status_(std::move(status)) {}
  bool valid() const { return status_ != nullptr; }
  // True once the routine finished, was stopped, or ended with its owner. An empty handle counts as done.
  bool done() const { return !status_ || status_->done; }
  const std::shared_ptr<RoutineStatus>& status() const { return status_; }

 private:
  std::shared_ptr<RoutineStatus> status_;
};

// The return type of a timed routine: a C++20 coroutine that a component starts with startRoutine(). It runs
// at once up to its first co_await, then resumes in the frame loop:
//
//   Routine Fade() {
//     for (float t = 0; t < 1; t += world().clock().unscaledDeltaTime()) { ...; co_await endOfFrame(); }
//   }
//
// A routine belongs to the component that started it and ends without resuming when that component's object
// is deactivated or destroyed.
class Routine {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    RoutineWait wait;
    std::exception_ptr error;
    class Component* owner = nullptr;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Frame = coro::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (frame_) frame_.destroy();
      frame_ = std::exchange(other.frame_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (frame_) frame_.destroy();
  }

  // Gives up the frame, for the scheduler that runs it.
  Frame release() { return std::exchange(frame_, {}); }

  // `co_await child();` inside a routine starts the child for the same owner and waits until it ends.
  struct ChildAwaiter {
    Frame child;
    RoutineHandle handle;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Frame parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{release(), {}}; }

 private:
  explicit Routine(Frame frame) : frame_(frame) {}
  Frame frame_;
};

// Awaitables for routines. Each records its wait in the routine's promise; the scheduler resumes the routine
// when the wait is over.
struct WaitAwaiter {
  RoutineWait wait;
  // Waiting for a routine that has already ended does not wait.
  bool await_ready() const noexcept;
  void await_suspend(Routine::Frame frame);
  void await_resume() const noexcept {}
};

// Seconds of scaled game time: follows the time scale, never ends while it is 0.
WaitAwaiter waitSeconds(float seconds);
// Seconds of real time, whatever the time scale.
WaitAwaiter waitRealSeconds(float seconds);
// The routine pass of the next frame.
WaitAwaiter nextFrame();
// After this frame has been drawn (or the next frame's end, when awaited at the end of a frame).
WaitAwaiter endOfFrame();
// Until another routine has ended.
WaitAwaiter waitFor(const RoutineHandle& routine);
// Until the condition holds, tested once per frame at the routine pass.
WaitAwaiter waitUntil(std::function<bool()> condition);

}  // namespace engine

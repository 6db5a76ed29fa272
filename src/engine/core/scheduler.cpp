/*
 * Runs coroutine routines and named delayed calls against the clock. A co_await that suspends
 * copies its wait into the coroutine's promise and arms it; resumeRoutines and resumeEndOfFrame
 * later test these waits and continue the routines whose wait is over. Ending a routine takes two
 * steps: its frame is destroyed first, and compact drops the frameless record once the pass no
 * longer indexes the list. Delayed calls sit in a list of their own, from which runDueCalls takes
 * those whose time has come.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

// Awaitables: record the wait; the scheduler turns relative seconds into a clock time.
bool WaitAwaiter::await_ready() const noexcept {
  // Only a wait for an ended routine skips suspending. waitSeconds(0) still suspends, and waitOver
  // then holds it until a later frame.
  return wait.kind == RoutineWait::Kind::Routine && (!wait.other || wait.other->done);
}

void WaitAwaiter::await_suspend(Routine::Frame frame) {
  frame.promise().wait = wait;
  // Arms the promise's copy, the one waitOver reads; the awaiter's own wait keeps its relative
  // seconds.
  frame.promise().scheduler->arm(frame.promise().wait);
}

namespace {
WaitAwaiter makeWait(RoutineWait::Kind kind, double seconds = 0) {
  RoutineWait w;
  w.kind = kind;
  w.until = seconds;
  return {w};
}
}  // namespace

WaitAwaiter waitSeconds(float seconds) {
  return makeWait(RoutineWait::Kind::ScaledTime, seconds);
}
WaitAwaiter waitRealSeconds(float seconds) {
  return makeWait(RoutineWait::Kind::RealTime, seconds);
}
WaitAwaiter nextFrame() {
  return makeWait(RoutineWait::Kind::NextFrame);
}
WaitAwaiter endOfFrame() {
  return makeWait(RoutineWait::Kind::EndOfFrame);
}
WaitAwaiter waitFor(const RoutineHandle& routine) {
  WaitAwaiter a = makeWait(RoutineWait::Kind::Routine);
  // An empty handle gets a status that is already done, so awaiting it carries on without
  // suspending.
  a.wait.other = routine.status() ? routine.status() : std::make_shared<RoutineStatus>(RoutineStatus{true});
  return a;
}
WaitAwaiter waitUntil(std::function<bool()> condition) {
  WaitAwaiter a = makeWait(RoutineWait::Kind::Condition);
  a.wait.condition = std::move(condition);
  return a;
}

// The child runs inside this call, under the parent's owner, up to its first wait. Returning false
// continues the parent without a trip through the scheduler.
bool Routine::ChildAwaiter::await_suspend(Frame parent) {
  Component* owner = parent.promise().owner;
  handle = parent.promise().scheduler->start(*owner, child);
  if (handle.done()) return false;  // finished without waiting: carry on at once
  parent.promise().wait = waitFor(handle).wait;
  parent.promise().scheduler->arm(parent.promise().wait);
  return true;
}

Scheduler::~Scheduler() {
  clear();
}

// Call this once per wait, since it adds the clock to until: waitSeconds(1.5) armed at time 12
// becomes 13.5, and a second call would add 12 again.
void Scheduler::arm(RoutineWait& wait) const {
  wait.frame = clock_.frameCount();
  if (wait.kind == RoutineWait::Kind::ScaledTime) wait.until += clock_.time();
  if (wait.kind == RoutineWait::Kind::RealTime) wait.until += clock_.unscaledTime();
}

RoutineHandle Scheduler::start(Component& owner, Routine routine) {
  return start(owner, routine.release());
}

RoutineHandle Scheduler::start(Component& owner, Routine::Frame frame) {
  if (!frame) return {};
  if (!owner.object().activeInHierarchy()) {
    // The frame belongs to the scheduler from here on, so a refused start has to destroy it or it
    // would leak.
    frame.destroy();
    world_.log().error("{}: a routine cannot start while the object is inactive", owner.logName());
    return {};
  }
  auto record = std::make_unique<RoutineRecord>();
  record->frame = frame;
  record->owner = &owner;
  record->ownerActivation = owner.object().deactivations();
  record->status = std::make_shared<RoutineStatus>();
  // Must be set before the first resume: await_suspend reads both from the promise while the body
  // runs.
  frame.promise().scheduler = this;
  frame.promise().owner = &owner;
  RoutineHandle handle(record->status);
  // Stays valid when the body starts more routines: a growing vector moves the unique_ptrs, not
  // the records.
  RoutineRecord& r = *record;
  routines_.push_back(std::move(record));
  // The body runs at once up to its first wait, inside the call that starts it.
  resume(r);
  return handle;
}

// Only marks the routine, as it may be stopping itself and a coroutine's frame must not be
// destroyed while its body runs. Routines waiting for it can see the mark at once.
void Scheduler::stop(const RoutineHandle& routine) {
  if (routine.status()) routine.status()->done = true;  // the record is dropped at the next pass
}

void Scheduler::stopAll(const Component& owner) {
  for (auto& r : routines_)
    if (r->owner.get() == &owner) r->status->done = true;
}

bool Scheduler::ownerStillActive(const RoutineRecord& r) const {
  const Component* owner = r.owner.get();
  // The count catches an object switched off and on again between passes: a routine started at
  // count 3 ends once the count is 4, though the object is active.
  return owner && owner->object().activeInHierarchy() && owner->object().deactivations() == r.ownerActivation;
}

bool Scheduler::waitOver(const RoutineWait& w) const {
  using Kind = RoutineWait::Kind;
  // Keeps a timed wait or condition from ending in the frame that armed it, so a loop around
  // nextFrame() runs once per frame.
  const bool laterFrame = clock_.frameCount() > w.frame;
  switch (w.kind) {
    case Kind::None:
      return true;
    case Kind::NextFrame:
      return laterFrame;
    case Kind::ScaledTime:
      return laterFrame && clock_.time() >= w.until;
    case Kind::RealTime:
      return laterFrame && clock_.unscaledTime() >= w.until;
    case Kind::EndOfFrame:
      // Left to resumeEndOfFrame, which tests this kind itself.
      return false;
    case Kind::Routine:
      return !w.other || w.other->done;
    case Kind::Condition:
      return laterFrame && (!w.condition || w.condition());
  }
  return true;
}

void Scheduler::finish(RoutineRecord& r) {
  r.status->done = true;
  if (r.frame) {
    r.frame.destroy();
    // An empty frame marks the record for compact and makes a second finish harmless.
    r.frame = {};
  }
}

bool Scheduler::resume(RoutineRecord& r) {
  if (r.status->done || !ownerStillActive(r)) {
    finish(r);  // stopped, or the owner left: end without acting
    return false;
  }
  // Cleared before resuming, not after: the body stores its next wait here before it returns.
  r.frame.promise().wait = {};
  r.frame.resume();
  auto& promise = r.frame.promise();
  if (promise.error) {
    // Rethrown inside World::guarded so that the error is handled there under the owner's name. If
    // the body destroyed its owner, the error is dropped.
    const std::exception_ptr error = std::exchange(promise.error, nullptr);
    if (Component* owner = r.owner.get()) {
      world_.guarded(*owner, "a routine", [&] { std::rethrow_exception(error); });
    }
    finish(r);
    return false;
  }
  if (r.frame.done()) {
    finish(r);
    return false;
  }
  return true;
}

void Scheduler::resumeRoutines() {
  // Routines started during this pass already ran to their first wait; they are not visited again.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Indexed rather than iterated, because a resumed body may add to routines_ and reallocate it.
    RoutineRecord& r = *routines_[i];
    if (!r.frame) continue;
    if (r.status->done || !ownerStillActive(r)) {
      finish(r);
      continue;
    }
    if (waitOver(r.frame.promise().wait)) resume(r);
  }
  // A routine that waits for one that ended in this pass goes on in this pass too, as nested routines do.
  for (int round = 0; round < kNestingRounds; ++round) {
    bool resumed = false;
    // Parents are listed before the children they await, so each round may lift only one level.
    // With A waiting for B and B for C, C ends in the main pass, B in round one and A in round
    // two. Chains left after the last round go on in the next pass.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
      RoutineRecord& r = *routines_[i];
      if (!r.frame || r.status->done) continue;
      const RoutineWait& w = r.frame.promise().wait;
      if (w.kind == RoutineWait::Kind::Routine && waitOver(w)) {
        resume(r);
        resumed = true;
      }
    }
    if (!resumed) break;
  }
  compact();
}

void Scheduler::resumeEndOfFrame() {
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineRecord& r = *routines_[i];
    if (!r.frame) continue;
    const RoutineWait& w = r.frame.promise().wait;
    // A routine that waits for the end of frame again while resumed here is not revisited, so it
    // runs once per call.
    if (w.kind == RoutineWait::Kind::EndOfFrame && w.frame <= clock_.frameCount()) resume(r);
  }
  compact();
}

void Scheduler::compact() {
  std::erase_if(routines_, [](const std::unique_ptr<RoutineRecord>& r) { return !r->frame; });
}

std::size_t Scheduler::routineCount() const {
  // Stopped routines keep their frame until the next pass but no longer count.
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                [](const auto& r) { return r->frame && !r->status->done; }));
}

void Scheduler::invoke(Component& owner, const Operation& operation, float delay) {
  // A negative delay counts as zero. The operation is kept by address, so it must outlive the
  // call.
  calls_.push_back({&owner, &operation, clock_.time() + std::max(0.0f, delay), nextSequence_++});
}

void Scheduler::cancelInvoke(const Component& owner, const std::string& name) {
  std::erase_if(calls_, [&](const DelayedCall& c) {
    return c.owner.get() == &owner && (name.empty() || c.operation->name == name);
  });
}

bool Scheduler::isInvoking(const Component& owner, const std::string& name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
    return c.owner.get() == &owner && (name.empty() || c.operation->name == name);
  });
}

void Scheduler::runDueCalls() {
  const double now = clock_.time();
  // Take the due calls out first: calls made while they run wait for the next pass, even with no delay.
  std::vector<DelayedCall> due;
  std::erase_if(calls_, [&](DelayedCall& c) {
    if (!c.owner) return true;  // the owner was destroyed
    if (c.due > now) return false;
    due.push_back(std::move(c));
    return true;
  });
  // std::sort is not stable, so the sequence breaks ties: calls due at 5.0 with sequences 7 and 3
  // run as 3, then 7.
  std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
  });
  for (const DelayedCall& c : due) {
    Component* owner = c.owner.get();
    if (!owner) continue;  // destroyed by an earlier call of this pass
    world_.guarded(*owner, c.operation->name, [&] { c.operation->call(*owner, {}); });
  }
}

void Scheduler::clear() {
  for (auto& r : routines_)
    finish(*r);
  routines_.clear();
  calls_.clear();
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class Clock;
class Component;
class World;
struct Operation;

// The deferred work that components own: timed routines and named delayed calls. Both are resumed by the
// frame loop on the main thread; see World::step for where in the frame.
class Scheduler {
 public:
  Scheduler(World& world, const Clock& clock) : world_(world), clock_(clock) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine at once up to its first wait, then keeps it until it ends. The owner's object must be
  // active in the hierarchy; otherwise nothing runs and an empty handle comes back.
  RoutineHandle start(Component& owner, Routine routine);
  // Adopts a frame already made (a child routine awaited by its parent).
  RoutineHandle start(Component& owner, Routine::Frame frame);
  void stop(const RoutineHandle& routine);
  void stopAll(const Component& owner);
  // Resumes every routine whose wait is over (all but the end-of-frame waits).
  void resumeRoutines();
  void resumeEndOfFrame();
  std::size_t routineCount() const;

  // Runs owner's operation after delay seconds of scaled time, never inside the call that schedules it.
  void invoke(Component& owner, const Operation& operation, float delay);
  void cancelInvoke(const Component& owner, const std::string& operationName);  // empty name: all of owner's
  bool isInvoking(const Component& owner, const std::string& operationName) const;
  // Runs the calls that are due, earliest due first and, among calls due at the same time, in scheduling
  // order.
  void runDueCalls();
  std::size_t pendingCallCount() const { return calls_.size(); }

  // Turns a wait given in relative terms into one the scheduler can test.
  void arm(RoutineWait& wait) const;

  // Ends every routine and call at once (world shutdown).
  void clear();

 private:
  struct RoutineRecord {
    Routine::Frame frame;
    Handle<Component> owner;
    std::uint64_t ownerActivation = 0;  // the owner object's activation count when the routine started
    std::shared_ptr<RoutineStatus> status;
  };
  struct DelayedCall {
    Handle<Component> owner;
    const Operation* operation;
    double due;
    std::uint64_t sequence;
  };

  static constexpr int kNestingRounds = 16;  // deepest chain of routines ending into each other in one pass

  bool ownerStillActive(const RoutineRecord& r) const;
  bool waitOver(const RoutineWait& wait) const;
  // Resumes one routine; returns false when it has ended (finished, failed or lost its owner).
  bool resume(RoutineRecord& r);
  void finish(RoutineRecord& r);
  void compact();

  World& world_;
  const Clock& clock_;
  std::vector<std::unique_ptr<RoutineRecord>> routines_;
  std::vector<DelayedCall> calls_;
  std::uint64_t nextSequence_ = 0;
};

}  // namespace engine

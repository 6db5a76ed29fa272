// Costs of the core engine paths that a level leans on: making and freeing objects, resuming routines and
// copying templates. Each case runs beside a baseline that does the same work with bare C++, so the figures
// read as ratios that stay meaningful from one machine to the next (docs/performance.md).

#include <array>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/prototype.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

// The lightest component a real object carries.
class BenchDot final : public engine::Component {
 public:
  int value = 0;
  float weight = 0;
};

// Owns many routines that each wait one frame, forever.
class BenchTicker final : public engine::Component {
 public:
  long ticks = 0;

  engine::Routine tick() {
    for (;;) {
      ++ticks;
      co_await engine::nextFrame();
    }
  }
};

// The two components of each object of the copied template: plain values on one, a reference on the other.
class BenchBody final : public engine::Component {
 public:
  int hp = 0;
  float speed = 0;
  std::string label;
  engine::Vec3 offset;

  static void describe(engine::TypeBuilder<BenchBody>& t) {
    t.field("hp", &BenchBody::hp)
        .field("speed", &BenchBody::speed)
        .field("label", &BenchBody::label)
        .field("offset", &BenchBody::offset);
  }
};

class BenchLink final : public engine::Component {
 public:
  float weight = 0;
  std::string note;
  engine::Handle<engine::SceneObject> target;

  static void describe(engine::TypeBuilder<BenchLink>& t) {
    t.field("weight", &BenchLink::weight).field("note", &BenchLink::note).field("target", &BenchLink::target);
  }
};

std::unique_ptr<engine::World> makeWorld() {
  engine::WorldOptions options;
  options.logToStderr = false;  // a failure shows up as a wrong count, not as noise in the table
  options.seed = 1;
  auto world = std::make_unique<engine::World>(options);
  auto& registry = world->registry();
  registry.add<BenchDot>("BenchDot");
  registry.add<BenchTicker>("BenchTicker");
  registry.add<BenchBody>("BenchBody");
  registry.add<BenchLink>("BenchLink");
  return world;
}

// ---- making and freeing objects ---------------------------------------------------------------------------

void BM_MakeAndDestroyObjects(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  auto world = makeWorld();
  for (auto _ : state) {
    engine::SceneObject& root = world->createObject("Crowd");
    for (int i = 0; i < count; ++i)
      world->createObject("Dot", &root).addComponent<BenchDot>().value = i;
    root.destroy();
    world->step(kFrameSeconds);  // the frame that frees them
  }
  if (!world->roots().empty()) state.SkipWithError("the objects were not freed");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MakeAndDestroyObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- a frame beside dormant components -------------------------------------------------------------------

// One frame of a world holding `count` objects that were made inactive, each with a component that never
// started (as the tiles of pages not shown, or the panels of a menu kept closed), and one active object.
// Baseline: the same frame with none ("/0"): a frame should cost the same however many lie dormant.
void BM_FrameBesideDormantComponents(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  auto world = makeWorld();
  engine::SceneObject& hidden = world->createObject("Hidden");
  hidden.setActive(false);
  for (int i = 0; i < count; ++i)
    world->createObject("Dot", &hidden).addComponent<BenchDot>().value = i;
  world->createObject("Shown").addComponent<BenchDot>();
  world->step(kFrameSeconds);
  for (auto _ : state)
    world->step(kFrameSeconds);
  if (hidden.childCount() != static_cast<std::size_t>(count)) state.SkipWithError("objects were lost");
}
BENCHMARK(BM_FrameBesideDormantComponents)
    ->ArgName("dormant")
    ->Arg(0)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// One heap block per object, as large as an object and its component together: what the allocator alone
// costs.
struct Blob {
  std::array<std::byte, sizeof(engine::SceneObject) + sizeof(BenchDot)> bytes{};
};

void BM_Baseline_AllocateStructs(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<std::unique_ptr<Blob>> blobs;  // grown like a parent's child list, without reserve
    for (int i = 0; i < count; ++i) {
      blobs.push_back(std::make_unique<Blob>());
      blobs.back()->bytes[0] = static_cast<std::byte>(i);
    }
    benchmark::DoNotOptimize(blobs.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Baseline_AllocateStructs)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- resuming routines ------------------------------------------------------------------------------------

constexpr int kTickers = 100;

void BM_ResumeRoutines(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  auto world = makeWorld();
  engine::SceneObject& root = world->createObject("Clocks");
  std::vector<BenchTicker*> tickers;
  for (int i = 0; i < kTickers; ++i)
    tickers.push_back(&world->createObject("Clock", &root).addComponent<BenchTicker>());
  for (int i = 0; i < count; ++i) {
    BenchTicker& t = *tickers[static_cast<std::size_t>(i / (count / kTickers))];
    t.startRoutine(t.tick());
  }
  world->step(kFrameSeconds);  // starts the components, so the timed frames hold only the steady work

  auto totalTicks = [&] {
    long sum = 0;
    for (const BenchTicker* t : tickers)
      sum += t->ticks;
    return sum;
  };
  const long before = totalTicks();
  for (auto _ : state)
    world->step(kFrameSeconds);
  if (totalTicks() - before != static_cast<long>(state.iterations()) * count)
    state.SkipWithError("a frame did not resume every routine exactly once");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ResumeRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The least a coroutine can be: no wait record, no owner, no error slot.
struct BareRoutine {
  struct promise_type {
    BareRoutine get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> frame;
};

BareRoutine bareTick(long& ticks) {
  for (;;) {
    ++ticks;
    co_await std::suspend_always{};
  }
}

void BM_Baseline_ResumeBareCoroutines(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  std::vector<long> ticks(kTickers);
  std::vector<std::coroutine_handle<>> frames;
  for (int i = 0; i < count; ++i)
    frames.push_back(bareTick(ticks[static_cast<std::size_t>(i / (count / kTickers))]).frame);
  for (auto frame : frames)
    frame.resume();  // to the first wait, as startRoutine does
  for (auto _ : state) {
    for (auto frame : frames)
      frame.resume();
    benchmark::ClobberMemory();
  }
  for (auto frame : frames)
    frame.destroy();
  benchmark::DoNotOptimize(ticks.data());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Baseline_ResumeBareCoroutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- copying a template -----------------------------------------------------------------------------------

// One object of the rig, in depth-first order: everything the template file and the hand-written build set.
struct RigNode {
  std::string name;
  int parent = -1;
  engine::Vec3 position;
  int hp = 0;
  float speed = 0;
  std::string label;
  engine::Vec3 offset;
  float weight = 0;
  std::string note;
  int target = 0;  // each object refers to the next one; the last to the root
  std::string targetPath;
};

// A root with arms and leaves under the arms, like a puzzle piece with its parts.
std::vector<RigNode> makeRig(int count) {
  constexpr int kArms = 7;
  const int leaves = count - 1 - kArms;
  std::vector<RigNode> rig;
  std::vector<std::string> paths;
  auto add = [&](std::string name, int parent) {
    const int i = static_cast<int>(rig.size());
    RigNode n;
    n.parent = parent;
    n.position = {0.5f * static_cast<float>(i), -0.25f * static_cast<float>(i), 0};
    n.hp = 10 + i;
    n.speed = 0.125f * static_cast<float>(i);
    n.label = "part " + std::to_string(i);
    n.offset = {1, 2, static_cast<float>(i)};
    n.weight = 1.5f;
    n.note = "bolted";
    paths.push_back(parent < 0 ? name : paths[static_cast<std::size_t>(parent)] + "/" + name);
    n.name = std::move(name);
    rig.push_back(std::move(n));
    return i;
  };
  add("Rig", -1);
  for (int a = 0; a < kArms; ++a) {
    const int arm = add("Arm" + std::to_string(a), 0);
    const int mine = leaves / kArms + (a < leaves % kArms ? 1 : 0);
    for (int l = 0; l < mine; ++l)
      add("Leaf" + std::to_string(l), arm);
  }
  for (std::size_t i = 0; i < rig.size(); ++i) {
    rig[i].target = i + 1 < rig.size() ? static_cast<int>(i + 1) : 0;
    rig[i].targetPath = paths[static_cast<std::size_t>(rig[i].target)];
  }
  return rig;
}

nlohmann::json vec3Json(engine::Vec3 v) {
  return nlohmann::json::array({v.x, v.y, v.z});
}

nlohmann::json rigJson(const std::vector<RigNode>& rig, std::size_t index) {
  const RigNode& n = rig[index];
  nlohmann::json body = {{"component", "BenchBody"},
                         {"hp", n.hp},
                         {"speed", n.speed},
                         {"label", n.label},
                         {"offset", vec3Json(n.offset)}};
  nlohmann::json link = {
      {"component", "BenchLink"}, {"weight", n.weight}, {"note", n.note}, {"target", n.targetPath}};
  nlohmann::json j = {{"name", n.name}, {"position", vec3Json(n.position)}};
  j["components"] = nlohmann::json::array({std::move(body), std::move(link)});
  nlohmann::json children = nlohmann::json::array();
  for (std::size_t i = index + 1; i < rig.size(); ++i)
    if (rig[i].parent == static_cast<int>(index)) children.push_back(rigJson(rig, i));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

// The copies pile up under a holder and are freed every so many, outside the timing. Pausing the timer costs
// about a microsecond, as much as the whole gap between a copy and its baseline, so it is not done per copy.
constexpr int kCopiesPerFlush = 64;

void freeCopies(engine::World& world, engine::SceneObject& holder) {
  for (std::size_t i = 0; i < holder.childCount(); ++i)
    holder.child(i).destroy();
  world.step(kFrameSeconds);
}

// True when a copy holds what the rig says; run once before timing so that a wrong build fails loudly.
bool copyMatches(const engine::SceneObject& copy, const std::vector<RigNode>& rig) {
  const auto* body = copy.getComponent<BenchBody>();
  const auto* link = copy.getComponent<BenchLink>();
  const engine::SceneObject* target = copy.find(rig[1].targetPath.substr(rig[0].name.size() + 1));
  return body && link && body->label == rig[0].label && link->target.get() == &copy.child(0) && target &&
         target->getComponent<BenchLink>() && copy.getComponentsInChildren<BenchBody>().size() == rig.size();
}

// Times making one tree per iteration, the same way for a copy and its baseline: only the making is timed;
// every kCopiesPerFlush trees the timer pauses while they are destroyed and freed.
template <class Make>
void timeTrees(benchmark::State& state, engine::World& world, engine::SceneObject& holder,
               std::size_t treeSize, Make make) {
  int pending = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(make());
    if (++pending == kCopiesPerFlush) {
      state.PauseTiming();
      freeCopies(world, holder);
      pending = 0;
      state.ResumeTiming();
    }
  }
  freeCopies(world, holder);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(treeSize));
}

void BM_CopyTemplate(benchmark::State& state) {
  const auto rig = makeRig(static_cast<int>(state.range(0)));
  auto world = makeWorld();
  const auto prototype =
      engine::Prototype::read(rigJson(rig, 0), "Bench/Rig", world->registry(), world->resources());
  engine::SceneObject& holder = world->createObject("Holder");
  if (!copyMatches(world->instantiate(*prototype, &holder), rig)) state.SkipWithError("the copy is wrong");
  freeCopies(*world, holder);

  timeTrees(state, *world, holder, rig.size(), [&] { return &world->instantiate(*prototype, &holder); });
}
BENCHMARK(BM_CopyTemplate)->Arg(50)->Unit(benchmark::kMicrosecond);

engine::SceneObject& buildByHand(engine::World& world, const std::vector<RigNode>& rig,
                                 engine::SceneObject& parent, std::vector<engine::SceneObject*>& made,
                                 std::vector<BenchLink*>& links) {
  made.clear();
  links.clear();
  for (const RigNode& n : rig) {
    engine::SceneObject& o =
        world.createObject(n.name, n.parent < 0 ? &parent : made[static_cast<std::size_t>(n.parent)]);
    o.setLocalPosition(n.position);
    auto& body = o.addComponent<BenchBody>();
    body.hp = n.hp;
    body.speed = n.speed;
    body.label = n.label;
    body.offset = n.offset;
    auto& link = o.addComponent<BenchLink>();
    link.weight = n.weight;
    link.note = n.note;
    made.push_back(&o);
    links.push_back(&link);
  }
  // References last, as a copy sets them: the target may come later in the order.
  for (std::size_t i = 0; i < rig.size(); ++i)
    links[i]->target = made[static_cast<std::size_t>(rig[i].target)];
  return *made.front();
}

void BM_Baseline_BuildSameTreeByHand(benchmark::State& state) {
  const auto rig = makeRig(static_cast<int>(state.range(0)));
  auto world = makeWorld();
  engine::SceneObject& holder = world->createObject("Holder");
  std::vector<engine::SceneObject*> made;
  std::vector<BenchLink*> links;
  if (!copyMatches(buildByHand(*world, rig, holder, made, links), rig))
    state.SkipWithError("the build is wrong");
  freeCopies(*world, holder);

  timeTrees(state, *world, holder, rig.size(),
            [&] { return &buildByHand(*world, rig, holder, made, links); });
}
BENCHMARK(BM_Baseline_BuildSameTreeByHand)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

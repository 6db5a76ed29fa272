// Feeds arbitrary text to the reader of templates (template_fuzz) or of scene layouts (layout_fuzz, built
// with MISHAP_FUZZ_LAYOUT) in a headless world with the engine's and the game's components, and plays what
// it reads for a few frames: a template copied into the world, a layout loaded as the scene. The text is
// written into a copy of the shipped resources, so it may name their templates, sprites and clips. Bad text
// must end in engine::DataError, or for a layout in the log line of a scene that could not be loaded;
// anything else that escapes (another exception, a crash, a sanitizer report) is a bug.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/prototype.h"
#include "engine/io/data_error.h"
#include "fuzz_support.h"
#include "game/game_types.h"

namespace {

constexpr int kFrames = 3;

engine::WorldOptions options() {
  engine::WorldOptions o;
  o.resourcesRoot = fuzz::resourceCopy();
  o.seed = 1;
  o.logToStderr = false;
  return o;
}

void play(std::string_view text) {
#ifdef MISHAP_FUZZ_LAYOUT
  fuzz::writeResource("Scenes/FuzzInput.json", text);
  engine::HeadlessRunner runner(options());
  game::registerGameTypes(runner.world().registry());
  runner.world().loadScene("FuzzInput");
  runner.step(kFrames);
#else
  fuzz::writeResource("FuzzInput.json", text);
  engine::HeadlessRunner runner(options());
  game::registerGameTypes(runner.world().registry());
  try {
    runner.world().instantiate(*runner.world().resources().load<engine::Prototype>("FuzzInput"));
  } catch (const engine::DataError&) {
    return;  // also a layout read as a template that holds no object
  }
  runner.step(kFrames);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::forEachText(data, size, play);
  return 0;
}

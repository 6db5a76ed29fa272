#include "game/hud/caption_band.h"

#include <exception>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "engine/io/trace.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/audio/audio_manager.h"
#include "game/menus/comfort.h"

namespace game {

namespace {
constexpr const char* kJoin = "   ";
}  // namespace

void CaptionBand::onStart() {
  try {
    table_ = CaptionTable::load(world().resources());
  } catch (const engine::ResourceError& e) {
    // This handler stands before the general one so that absent captions are logged as information
    // and other failures as errors.
    world().log().info(std::string("no captions: ") + e.what());  // resources made without them
  } catch (const std::exception& e) {
    // The level plays on without captions; the designers' check names the fault too.
    world().log().error(std::string("captions: ") + e.what());
  }
}

void CaptionBand::lateUpdate() {
  std::vector<std::string> cues;
  std::set<std::string> sounding;
  AudioManager* audio = AudioManager::instance.get();
  // The cues, not the voices: with the sound switched off nothing is heard, and the captions matter most.
  if (audio && Comfort::read(world().prefs()).captions)
    for (const ClipRef& clip : audio->soundingCues())
      if (table_.find(clip->name()) && sounding.insert(clip->name()).second) cues.push_back(clip->name());
  std::string shown;
  const std::size_t first = cues.size() > kMostShown ? cues.size() - kMostShown : 0;
  for (std::size_t i = first; i < cues.size(); ++i) {
    const std::string& caption = *table_.find(cues[i]);
    if (!shown.empty()) shown += kJoin;
    shown += caption;
    if (!sounding_.count(cues[i]))
      engine::Trace::emit(world(), "caption_shown", {{"cue", cues[i]}, {"text", caption}});
  }
  sounding_ = std::move(sounding);
  if (engine::Text* text = line.get()) text->text = shown;
  if (engine::Image* strip = object().getComponent<engine::Image>()) strip->setEnabled(!shown.empty());
  place();
}

void CaptionBand::place() {
  // Out of the way of the control item: up while the item's picture reaches down into the band.
  bool low = false;
  const engine::Camera* camera = engine::Camera::main(world());
  if (camera)
    if (engine::SceneObject* item = world().findWithTag("Control"))
      low = camera->worldToScreen(item->position()).y < lowY + 300;
  const engine::Vec3 at = object().localPosition();
  object().setLocalPosition({at.x, low ? highY : lowY, at.z});
}

void CaptionBand::describe(engine::TypeBuilder<CaptionBand>& t) {
  t.field("line", &CaptionBand::line).field("lowY", &CaptionBand::lowY).field("highY", &CaptionBand::highY);
}

}  // namespace game

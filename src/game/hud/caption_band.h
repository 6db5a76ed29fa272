#pragma once

#include <set>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/data/captions.h"

namespace engine {
class Text;
class Widget;
}  // namespace engine

namespace game {

// With the captions switched on, a band at the foot of the play screen shows a short text for each sound cue
// while it sounds, or would sound with the sound switched off (the captions table in the resources), newest
// last. It moves up out of the way while the
// control item is over it. Each caption that comes up writes a "caption_shown" trace line.
class CaptionBand : public engine::Component {
 public:
  engine::Handle<engine::Text> line;  // the outlined text, on a child of the band
  float lowY = 230;                   // reference pixels from the foot of the screen: the band's usual place
  float highY = 720;                  // its place while the control item is low on the screen

  static constexpr std::size_t kMostShown = 2;  // captions side by side

  static void describe(engine::TypeBuilder<CaptionBand>& t);

 protected:
  void onStart() override;
  void lateUpdate() override;

 private:
  void place();

  CaptionTable table_;
  std::set<std::string> sounding_;  // cues heard in the last frame
};

}  // namespace game

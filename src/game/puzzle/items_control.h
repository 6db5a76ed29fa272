#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"
#include "game/data/records.h"

namespace engine {
class AudioClip;
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Background;
class ItemAnimaControl;
class ItemAttribute;
class ItemFeedback;
class Lv5ItemChange;

// The interaction controller of a puzzle scene: after the build it holds the scene's event points, audio
// names, background layers and animation drivers; it makes the attribute buttons, and it resolves a choice or
// a drop into the scene's event and plays it.
class ItemsControl : public engine::Component {
 public:
  engine::Vec3 lastMousePosition;  // item position after the last drag step
  engine::Vec3 startPostition;     // not used
  engine::Vec3 offset;             // drag target: the pointer's world x and y
  engine::Handle<engine::SceneObject> curDragItem;
  engine::Handle<ItemAttribute> itemAttribute;  // the dragged item
  engine::Vec3 curEventPoint;                   // where the last drop resolved
  bool isFindPoint = false;                     // not used
  bool isDrag = false;
  float radius = 0.4f;  // not used
  bool isNeedDrag = false;
  std::vector<engine::Handle<engine::SceneObject>> eventPointList;       // event-point markers
  std::vector<engine::Handle<engine::SpriteRenderer>> pointsRenderList;  // not used
  std::vector<engine::Handle<ItemAnimaControl>> animaControlLst;         // by scene-item index
  std::vector<engine::Handle<Background>> backgroundList;                // by background index
  std::vector<EventPoint> evenPoints;
  std::vector<std::string> audioNames;
  int curBgIndex = 0;
  int lastBgIndex = 0;
  std::vector<Anima> curAnimaList;
  std::vector<Audio> curAudioList;
  float curResultDelay = 0;  // seconds
  bool isRight = false;
  engine::Handle<ItemAttribute> mainItem;
  std::map<std::string, std::shared_ptr<const engine::AudioClip>> audiosBufferDict;
  // An event plays: from the drop (or choice) that set it off until its result, or until a harmless one has
  // reset the scene for another try.
  bool isEventPlaying = false;

  // Set-up by the scene builder.
  void SetEventPoint(const std::vector<EventPoint>& data);
  void SetBgData(const std::vector<engine::Handle<Background>>& data);
  void SetAudioNames(const std::vector<std::string>& names) { audioNames = names; }
  // The main item also draws the weather it carries.
  void SetMainItem(engine::Handle<ItemAttribute> item);
  void SetStatus(bool isNeed) { isNeedDrag = isNeed; }
  void SetAnimaData(const std::vector<engine::Handle<ItemAnimaControl>>& data) { animaControlLst = data; }

  // Forgets the scene's play before a new build: a carried item, an event playing, the hint's walk and every
  // pending call of it, so that nothing of the old scene arrives in the new one.
  void stopPlay();

  // Makes one button per attribute under the HUD's button parent, when there are at least two.
  void CreateChooseBtns(const std::vector<AttributeType>& attributeList);

  // Dragging: one drag step of the carried item; set the item down; start and complete its return.
  void MoveItem();
  // How the carried item is held: by a held button or finger (a drag), by a tap (it follows the pointer with
  // nothing held until the next tap; the preference "tap_to_carry"), or by the keys (arrows move it).
  enum class Carry { Held, Tapped, Keys };
  // Whether the control item may be taken now: the level is on and the item is not on its way home.
  bool canPickUp();
  bool tapToCarry() const;
  void pickUp(engine::SceneObject& item, Carry carry);
  // Lets the carried item go where it is and resolves the drop, however it was carried.
  void dropItem();
  static constexpr float kTapPixels = 24;         // a press and release nearer than this is a tap
  static constexpr float kKeyStep = 0.25f;        // world units an arrow's press moves the item
  static constexpr float kKeyGlideAfter = 0.35f;  // seconds an arrow is held before the item glides
  static constexpr float kKeySpeed = 4;           // world units a second while gliding
  static constexpr float kKeyFastAfter = 1;       // seconds held before it glides faster
  static constexpr float kKeyFastSpeed = 10;      // world units a second
  void ResetItem(engine::Vec3 pos);
  void BackItem();
  void ResetInit();
  static constexpr float kCarriedScale = 1.2f;
  static constexpr float kReturnSeconds = 0.7f;  // from the start of the return to the item's reappearance

  // Resolves a drop: the first event point (in order) that contains the item and holds an event for its type
  // and attribute wins, with the first such event.
  bool IsTriggerEvent();
  // Resolves an attribute choice in a scene without a control item: every event point's first event for the
  // item and attribute is applied.
  void TiggerEvent(ItemType item, AttributeType attribute);
  void EventBg();
  void PlayAnimaList();
  void PlayAudioList();
  void ShowResult();
  // The clip "Audio/" + name, loaded once; a missing clip is remembered as none.
  std::shared_ptr<const engine::AudioClip> GetClip(const std::string& name);

  // The hint: the main item glides to the answer's event point three times, carrying the answer's weather.
  void GameTip(const Answer& answer);
  static constexpr float kGlideSeconds = 1;

  static void describe(engine::TypeBuilder<ItemsControl>& t);

 protected:
  void update() override;

 private:
  // The item's look (grab, release and the fades of its return), or none: a control item made without one
  // is carried and returned all the same, plainly, and named once in the log.
  Lv5ItemChange* lookOf(engine::SceneObject& item);
  ItemFeedback& feedbackOf(engine::SceneObject& item);
  std::vector<engine::Handle<engine::SceneObject>> itemsWithoutLook_;  // already named in the log

  void applyEvent(const struct TiggerEvent& event);
  // Ends a harmless event once both its items are reset and the control item is home again.
  void endEventWhenReset();
  // The keys of this frame on a level: C (or Space and Enter, when no button has the focus) takes and drops
  // the item, the arrows move it. True when the item is carried by the keys (the pointer is not read).
  bool keyboardCarry();
  engine::Vec3 insideView(engine::Vec3 p);
  Carry carry_ = Carry::Held;
  engine::Vec2 pressedAt_;            // screen pixels of the press that took the item
  bool pickedByTouch_ = false;        // the item was taken by a finger, not the mouse
  bool tapBegun_ = false;             // carried by a tap: the press of the next tap was seen in play
  engine::Vec3 keyCarryAt_;           // carried by the keys: where the item is, world units
  std::array<float, 4> heldFor_{};    // seconds each arrow (left, right, up, down) has been held
  bool releasedWhilePaused_ = false;  // the carried item was let go while the game was paused
  bool eventReset_ = false;  // the playing event's items are reset (a harmless one, no result to show)
  void glide(std::shared_ptr<struct HintWalk> walk, int step);
  int sceneId() const;
};

}  // namespace game

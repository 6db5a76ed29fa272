#include "game/puzzle/items_control.h"

#include <algorithm>
#include <utility>

#include "engine/anim/tween.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/io/preference_store.h"
#include "engine/io/trace.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/ui/keyboard_focus.h"
#include "game/actors/background.h"
#include "game/actors/item_anima_control.h"
#include "game/actors/lv5_item_change.h"
#include "game/audio/audio_manager.h"
#include "game/data/g.h"
#include "game/hud/play_ui.h"
#include "game/puzzle/attribute_choice.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/generator.h"
#include "game/puzzle/item_attribute.h"
#include "game/puzzle/item_feedback.h"
#include "game/puzzle/play_host.h"
#include "game/puzzle/weather_look.h"

namespace game {

void ItemsControl::SetEventPoint(const std::vector<EventPoint>& data) {
  evenPoints = data;
  eventPointList.clear();
  // Markers at the event points. The build clears the scene root right after, so they are never drawn: the
  // points are invisible drop areas in play.
  engine::SceneObject& root = GameScene::instance->generator->object();
  // A marker that cannot be made is only logged: its point stays in evenPoints and still takes
  // drops, so the two lists may differ in length.
  for (const EventPoint& point : evenPoints) {
    try {
      engine::SceneObject& marker = world().instantiate("point", &root);
      marker.setPosition(point.pos);
      eventPointList.emplace_back(&marker);
    } catch (const std::exception& e) {
      world().log().warning("event point marker: {}", e.what());
    }
  }

  CreateChooseBtns(cloudChoices(evenPoints));
}

// An empty handle is accepted, for a scene without a control item. The look is added once, so
// handing over the same item again does not double it.
void ItemsControl::SetMainItem(engine::Handle<ItemAttribute> item) {
  mainItem = std::move(item);
  if (ItemAttribute* main = mainItem.get())
    if (!main->object().getComponent<WeatherLook>()) main->object().addComponent<WeatherLook>();
}

void ItemsControl::stopPlay() {
  for (const char* call : {"BackItem", "ResetInit", "PlayAnimaList", "PlayAudioList", "ShowResult"})
    cancelInvoke(call);
  // The hint's walk, whose next glide would take whichever item is the main one by then.
  if (ItemAttribute* item = mainItem.get()) engine::Tweens::of(world()).killAll(item->object());
  isDrag = false;
  carry_ = Carry::Held;
  tapBegun_ = false;
  curDragItem.reset();
  itemAttribute.reset();
  isRight = false;
  isEventPlaying = false;
  eventReset_ = false;
}

void ItemsControl::SetBgData(const std::vector<engine::Handle<Background>>& data) {
  backgroundList = data;
  // The builder shows layer 0 of a new scene, so the count starts there.
  lastBgIndex = 0;
}

void ItemsControl::CreateChooseBtns(const std::vector<AttributeType>& attributeList) {
  if (attributeList.size() < kFewestChoiceButtons) return;
  engine::SceneObject& parent = *PlayHost::required().hud()->chooseBtnParent;
  for (AttributeType attribute : attributeList) {
    const std::string path = attributeButtonPath(attribute);
    engine::SceneObject* button = nullptr;
    try {
      button = &world().instantiate(path);
    } catch (const std::exception& e) {
      world().log().error("attribute button {}: {}", path, e.what());
      continue;
    }
    button->setParent(&parent, true);
    button->setLocalScale(engine::Vec3::one());
  }
}

// Fires without any position test, for scenes where the attribute is chosen rather than dragged.
// If points 0 and 2 both match, applyEvent runs for each, and the cur fields end up holding point
// 2's event.
void ItemsControl::TiggerEvent(ItemType item, AttributeType attribute) {
  for (const EventPoint& point : evenPoints)
    for (const auto& event : point.tiggerEvents)
      if (event.ctrlItemType == item && event.attribute == attribute) {
        // point and event are references into the vectors, so subtracting data() gives their
        // indices.
        engine::Trace::emit(world(), "event_fired",
                            {{"scene", sceneId()},
                             {"point", &point - evenPoints.data()},
                             {"event", &event - point.tiggerEvents.data()},
                             {"isDeath", event.isDeath},
                             {"attribute", memberName(attribute)},
                             {"by", "choice"}});  // trace
        applyEvent(event);
        break;  // the first match of each point; the scan goes on with the next point
      }
}

void ItemsControl::applyEvent(const struct TiggerEvent& event) {
  isEventPlaying = true;
  eventReset_ = false;
  PlayHost::required().EventStarted();
  curAnimaList = event.animaList;
  curAudioList = event.audioList;
  isRight = event.isDeath;
  curBgIndex = event.eventBgIndex;
  curResultDelay = event.resultDelay;
  EventBg();
  invoke("PlayAnimaList", 0);
  invoke("PlayAudioList", 0);
}

// Swaps the visible layer only if the event names another one than is showing now.
void ItemsControl::EventBg() {
  if (curBgIndex == lastBgIndex) return;
  const auto layer = [&](int index) -> Background* {
    if (index < 0 || index >= static_cast<int>(backgroundList.size())) {
      world().log().error("scene {}: no background layer {} (the scene has {})",
                          GameScene::instance->curData.id, index, backgroundList.size());
      return nullptr;
    }
    // May still be null for a valid index, as a layer whose template failed keeps an empty entry.
    return backgroundList[static_cast<std::size_t>(index)].get();
  };
  // Looked up before the old layer is hidden: with two layers and an event asking for layer 2, the
  // error is logged and the present background stays, with lastBgIndex unchanged.
  Background* next = layer(curBgIndex);
  if (!next) return;
  if (Background* shown = layer(lastBgIndex)) shown->HideBg(false);
  next->ShowBg(true);
  engine::Trace::emit(world(), "background_switched",
                      {{"scene", sceneId()}, {"from", lastBgIndex}, {"to", curBgIndex}});  // trace
  lastBgIndex = curBgIndex;
}

// ---- dragging
// ----------------------------------------------------------------------------------------------

namespace {
// The primary pointer: mouse button 0, or the first touch on a touch screen. A cancelled touch (the system
// took the finger away) lets go as a lifted one does; the release does not move the item, so it is dropped
// where it is, not where the cancel reports the finger.
struct Pointer {
  bool down = false, up = false;
  engine::Vec2 position;
};
Pointer readPointer(const engine::Input& input) {
  if (input.touchCount() > 0) {
    // Only the first touch counts, so further fingers neither pick up nor drop. While any touch is
    // present the mouse is not read.
    const engine::Touch& t = input.touch(0);
    const bool lifted = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    return {t.phase == engine::TouchPhase::Began, lifted, t.position};
  }
  return {input.mouseButtonDown(0), input.mouseButtonUp(0), input.mousePosition()};
}
engine::Vec3 toWorld(engine::World& world, engine::Vec2 screen) {
  engine::Camera* camera = engine::Camera::main(world);
  // Throws rather than returning a made-up point, which would send the item somewhere arbitrary.
  if (!camera) throw engine::MissingReference("the scene has no main camera");
  return camera->screenToWorld(screen);
}
}  // namespace

void ItemsControl::update() {
  if (!isNeedDrag) return;
  Pointer pointer = readPointer(world().input());
  if (PlayHost::paused(world())) {
    // A paused level holds the item where it is; a release meanwhile (the button let go to press Resume) is
    // kept for the first frame of play, or the item would stay stuck to a pointer that no longer holds it.
    // An item carried by a tap or by keys is held by no button: it waits for its next tap or key.
    releasedWhilePaused_ = releasedWhilePaused_ || (isDrag && carry_ == Carry::Held && pointer.up);
    tapBegun_ = false;
    return;
  }
  if (std::exchange(releasedWhilePaused_, false)) {
    pointer.up = true;
    pointer.down = false;
  }
  if (keyboardCarry()) return;
  // A press while the item is on its way back is ignored: the return runs to its end first, so the item is
  // always either carried or at its start.
  if (pointer.down && !isDrag && canPickUp()) {
    const engine::Vec3 at = toWorld(world(), pointer.position);
    engine::Collider2D* hit = engine::PhysicsSystem::of(world()).overlapPointFirst({at.x, at.y});
    if (hit && hit->object().tag() == "Control") {
      pickUp(hit->object(), Carry::Held);
      pressedAt_ = pointer.position;
      pickedByTouch_ = world().input().touchCount() > 0;
    }
  } else if (pointer.down && isDrag && carry_ == Carry::Tapped) {
    tapBegun_ = true;
  }
  if (pointer.up && isDrag) {
    if (carry_ == Carry::Held && tapToCarry() &&
        engine::distance({pointer.position.x, pointer.position.y, 0}, {pressedAt_.x, pressedAt_.y, 0}) <
            kTapPixels) {
      carry_ = Carry::Tapped;  // a tap on the item: it goes on following the pointer until the next tap
      tapBegun_ = false;
    } else if (carry_ == Carry::Held || (carry_ == Carry::Tapped && tapBegun_)) {
      dropItem();
    }
  }
  if (isDrag) MoveItem();
}

bool ItemsControl::canPickUp() {
  return PlayHost::required().phase() == GamePhase::Start && !isInvoking("ResetInit");
}

bool ItemsControl::tapToCarry() const {
  // Read at each tap: the settings can be opened during play, and a changed switch counts at once.
  return world().prefs().getInt(G::TAP_TO_CARRY, 0) != 0;
}

void ItemsControl::pickUp(engine::SceneObject& item, Carry carry) {
  isDrag = true;
  carry_ = carry;
  PlayHost::required().hud()->HideHint();
  curDragItem = &item;
  if (Lv5ItemChange* look = lookOf(item)) look->Click();
  itemAttribute = item.getComponent<ItemAttribute>();
  feedbackOf(item).picked();
}

void ItemsControl::dropItem() {
  if (Lv5ItemChange* look = lookOf(*curDragItem)) look->UnClick();
  isDrag = false;
  carry_ = Carry::Held;
  if (IsTriggerEvent()) {
    ResetItem(curEventPoint);
    invoke("BackItem", curResultDelay);
  } else {
    world().log().info("无法触发事件");
    feedbackOf(*curDragItem).missed();
    BackItem();
  }
}

bool ItemsControl::keyboardCarry() {
  using engine::Key;
  const engine::Input& input = world().input();
  engine::KeyboardFocus& focus = engine::KeyboardFocus::of(world());
  const auto pressed = [&](Key k) { return input.keyDown(k) && !focus.taken(k); };
  // Space and Enter belong to a focused button; C always takes the item.
  const bool noButton = !focus.focused();
  const bool toggle = pressed(Key::C) || (noButton && (pressed(Key::Space) || pressed(Key::Return)));
  if (!isDrag) {
    ItemAttribute* item = mainItem.get();
    if (!toggle || !item || !canPickUp()) return false;
    for (Key k : {Key::C, Key::Space, Key::Return})
      focus.take(k);
    PlayHost::required().ControlStart({});
    pickUp(item->object(), Carry::Keys);
    keyCarryAt_ = item->object().position();
    heldFor_.fill(0);
    MoveItem();
    return true;
  }
  if (carry_ != Carry::Keys) return false;
  if (pressed(Key::Return) || toggle) {
    for (Key k : {Key::C, Key::Space, Key::Return})
      focus.take(k);
    dropItem();
    return true;
  }
  // A press moves one small step; held on, the item glides, and faster after a moment.
  constexpr Key kArrows[] = {Key::Left, Key::Right, Key::Up, Key::Down};
  constexpr engine::Vec2 kWays[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
  const float dt = world().clock().unscaledDeltaTime();
  for (std::size_t i = 0; i < std::size(kArrows); ++i) {
    if (!input.key(kArrows[i])) {
      heldFor_[i] = 0;
      continue;
    }
    focus.take(kArrows[i]);
    float along = 0;
    if (input.keyDown(kArrows[i]))
      along = kKeyStep;
    else if ((heldFor_[i] += dt) > kKeyGlideAfter)
      along = (heldFor_[i] > kKeyFastAfter ? kKeyFastSpeed : kKeySpeed) * dt;
    keyCarryAt_ = keyCarryAt_ + engine::Vec3{kWays[i].x * along, kWays[i].y * along, 0};
  }
  keyCarryAt_ = insideView(keyCarryAt_);
  MoveItem();
  return true;
}

engine::Vec3 ItemsControl::insideView(engine::Vec3 p) {
  const engine::Vec2 screen = world().screenSize();
  // Opposite corners of the screen may map to either order in the world, and std::clamp needs its
  // low bound first: corners at y 5 and -5 give the range -5 to 5.
  const engine::Vec3 low = toWorld(world(), {0, 0}), high = toWorld(world(), screen);
  return {std::clamp(p.x, std::min(low.x, high.x), std::max(low.x, high.x)),
          std::clamp(p.y, std::min(low.y, high.y), std::max(low.y, high.y)), p.z};
}

// Null when the item has no such component, so callers test the result. The error is logged once
// for each item, not at every pick-up, drop and return.
Lv5ItemChange* ItemsControl::lookOf(engine::SceneObject& item) {
  if (Lv5ItemChange* look = item.getComponent<Lv5ItemChange>()) return look;
  const bool named = std::any_of(itemsWithoutLook_.begin(), itemsWithoutLook_.end(),
                                 [&](const auto& known) { return known.get() == &item; });
  if (!named) {
    world().log().error(
        "scene {}: the control item \"{}\" has no Lv5ItemChange: it is carried and returned "
        "without its fades",
        sceneId(), item.name());
    itemsWithoutLook_.emplace_back(&item);
  }
  return nullptr;
}

// Added on first need, so a template does not have to carry it.
ItemFeedback& ItemsControl::feedbackOf(engine::SceneObject& item) {
  if (ItemFeedback* f = item.getComponent<ItemFeedback>()) return *f;
  return item.addComponent<ItemFeedback>();
}

void ItemsControl::MoveItem() {
  const engine::Input& input = world().input();
  // Carried by a tap on a touch screen, the item waits where the finger left it for the next tap.
  if (carry_ == Carry::Tapped && pickedByTouch_ && input.touchCount() == 0) return;
  const engine::Vec3 at = carry_ == Carry::Keys ? keyCarryAt_ : toWorld(world(), readPointer(input).position);
  // Depth is fixed at 0 while carried, whatever the camera's conversion gives.
  offset = {at.x, at.y, 0};
  curDragItem->setLocalScale({kCarriedScale, kCarriedScale, kCarriedScale});
  curDragItem->setPosition(offset);
  // Holds the item's world position after the move, not the pointer's.
  lastMousePosition = curDragItem->position();
}

void ItemsControl::ResetItem(engine::Vec3 pos) {
  curDragItem->setLocalScale(engine::Vec3::one());
  curDragItem->setLocalPosition(pos);  // the item is a child of the scene root, which stands at the origin
}

void ItemsControl::BackItem() {
  if (isRight) return;  // the item stays on the winning event point
  if (Lv5ItemChange* look = lookOf(*curDragItem)) look->Hide(0);
  // Until this runs the item cannot be picked up, as CanPickUp looks for this pending call.
  invoke("ResetInit", kReturnSeconds);
}

// The end of the way home. ResetItem and lookOf need curDragItem, so it is emptied after them, but
// before endEventWhenReset, which takes an empty handle to mean that the item is home.
void ItemsControl::ResetInit() {
  ResetItem(itemAttribute->startPos);
  if (Lv5ItemChange* look = lookOf(*curDragItem)) look->Show(0);
  isNeedDrag = true;
  curDragItem.reset();
  endEventWhenReset();
}

void ItemsControl::endEventWhenReset() {
  if (!isEventPlaying || !eventReset_ || curDragItem) return;
  isEventPlaying = false;
  PlayHost::required().TryAgain();
}

// ---- resolution and playback
// -------------------------------------------------------------------------------

bool ItemsControl::IsTriggerEvent() {
  ItemAttribute* item = itemAttribute.get();
  if (!item) return false;
  world().log().info("{}", evenPoints.size());
  const engine::Vec3 dropped = item->object().position();
  // The first match in record order wins and ends the search. A point within reach but without a
  // fitting event does not end it, so an overlapping point later in the list still gets its turn.
  for (const EventPoint& point : evenPoints) {
    const float distance = engine::distance({point.pos.x, point.pos.y, 0}, {dropped.x, dropped.y, 0});
    // Strictly inside the circle: for a point at (2, 1) with radius 1.5, a drop at (3, 2) is 1.41
    // away and counts, while one at (3.5, 1) is exactly 1.5 away and does not.
    if (!(distance < point.raidusX)) continue;
    for (const auto& event : point.tiggerEvents) {
      world().log().info("{} {}", memberName(item->itemType), memberName(item->attribute));
      world().log().info("{} {}", memberName(event.ctrlItemType), memberName(event.attribute));
      if (item->itemType == event.ctrlItemType && item->attribute == event.attribute) {
        // Stops all dragging while the event plays; ResetInit allows it again.
        isNeedDrag = false;
        curEventPoint = point.pos;
        engine::Trace::emit(world(), "drop",
                            {{"scene", sceneId()},
                             {"resolved", true},
                             {"point", &point - evenPoints.data()},
                             {"event", &event - point.tiggerEvents.data()},
                             {"x", dropped.x},
                             {"y", dropped.y},
                             {"attribute", memberName(item->attribute)}});  // trace
        engine::Trace::emit(world(), "event_fired",
                            {{"scene", sceneId()},
                             {"point", &point - evenPoints.data()},
                             {"event", &event - point.tiggerEvents.data()},
                             {"isDeath", event.isDeath},
                             {"attribute", memberName(event.attribute)},
                             {"by", "drop"}});  // trace
        applyEvent(event);
        return true;
      }
    }
  }
  engine::Trace::emit(world(), "drop",
                      {{"scene", sceneId()},
                       {"resolved", false},
                       {"x", dropped.x},
                       {"y", dropped.y},
                       {"attribute", memberName(item->attribute)}});  // trace
  return false;
}

int ItemsControl::sceneId() const {
  // 0 stands for no scene, so that logging works without one.
  return GameScene::instance ? GameScene::instance->curData.id : 0;
}

void ItemsControl::PlayAnimaList() {
  for (std::size_t i = 0; i < curAnimaList.size(); ++i) {
    const Anima& cue = curAnimaList[i];
    // The index comes from the record and is checked here; the entry may also be empty, if the
    // scene item could not be made or has no driver.
    ItemAnimaControl* driver = cue.itemIndex >= 0 && cue.itemIndex < static_cast<int>(animaControlLst.size())
                                   ? animaControlLst[static_cast<std::size_t>(cue.itemIndex)].get()
                                   : nullptr;
    if (!driver) {
      world().log().error("scene {}: animation cue {} names scene item {}, which has no animation driver",
                          sceneId(), i, cue.itemIndex);
      continue;
    }
    driver->PlayAnimator(cue.animIndex, cue.delay);
  }
  // Counted from the start of the cues, not from their end, and scheduled even if some were
  // skipped, so the event still reaches its result.
  invoke("ShowResult", curResultDelay);
}

void ItemsControl::PlayAudioList() {
  int counter = 0;
  AudioManager* audio = AudioManager::instance.get();
  for (std::size_t i = 0; i < curAudioList.size(); ++i) {
    const Audio& cue = curAudioList[i];
    // The number becomes part of the sound's name, so a skipped cue does not rename the later
    // ones: one-shot, cycle, one-shot gives OnShot1, BgSfx, OnShot2.
    if (cue.play == PlayAudio::OneShot) ++counter;  // counts every one-shot cue, heard or not
    if (!audio) continue;
    if (cue.audioIndex < 0 || cue.audioIndex >= static_cast<int>(audioNames.size())) {
      world().log().error("scene {}: audio cue {} names sound {}, but the scene has {}", sceneId(), i,
                          cue.audioIndex, audioNames.size());
      continue;
    }
    const std::string& name = audioNames[static_cast<std::size_t>(cue.audioIndex)];
    if (cue.play == PlayAudio::OneShot)
      audio->PlaySfx("OnShot" + std::to_string(counter), GetClip(name), cue.audioDelay, 1, 1, false);
    else if (cue.play == PlayAudio::Cycle)
      audio->PlaySfx("BgSfx", GetClip(name), cue.audioDelay, 1, 1, true);
  }
}

// Loads each sound at most once and keeps it by name. A clip that is absent and one whose loading
// throws both end up as a null entry.
std::shared_ptr<const engine::AudioClip> ItemsControl::GetClip(const std::string& name) {
  if (const auto it = audiosBufferDict.find(name); it != audiosBufferDict.end()) return it->second;
  std::shared_ptr<const engine::AudioClip> clip;
  try {
    clip = world().resources().tryLoad<engine::AudioClip>("Audio/" + name);
  } catch (const std::exception& e) {
    world().log().error("scene {}: sound {}: {}", sceneId(), name, e.what());
  }
  audiosBufferDict.emplace(name, clip);  // a missing clip is remembered, and not looked for again
  return clip;
}

void ItemsControl::ShowResult() {
  PlayHost& manager = PlayHost::required();
  if (isRight) {
    manager.ShowResult(true);
  } else if (manager.showsFail()) {
    manager.ShowResult(false);
  } else {
    for (const Anima& cue : curAnimaList)
      if (cue.itemIndex >= 0 && cue.itemIndex < static_cast<int>(animaControlLst.size()))
        if (ItemAnimaControl* driver = animaControlLst[static_cast<std::size_t>(cue.itemIndex)].get())
          driver->ResetInit();
    eventReset_ = true;
    endEventWhenReset();  // at once without a control item; else when the item is back
  }
}

// ---- hint ----------------------------------------------------------------------------------------------

struct HintWalk {
  engine::Vec3 startPos;
  engine::Vec3 target;
  // What the item carried before the hint, put back when the walk ends.
  AttributeType start = AttributeType::None;
};

// Needs a control item; GameScene calls it only for a scene built with one. The item shows the
// answer's attribute during the walk.
void ItemsControl::GameTip(const Answer& answer) {
  ItemAttribute& item = *mainItem;
  auto walk = std::make_shared<HintWalk>();
  walk->startPos = item.startPos;
  walk->start = item.attribute;
  const EventPoint& point = evenPoints.at(static_cast<std::size_t>(answer.eventPointIndex));
  walk->target = point.pos;
  // Both lookups throw on a bad index before the item is changed, so a faulty answer leaves its
  // attribute as it was.
  item.attribute = point.tiggerEvents.at(static_cast<std::size_t>(answer.eventIndex)).attribute;
  glide(walk, 1);
}

// Steps 1, 3 and 5 glide to the answer point; 2 and 4 jump back; after step 5 the walk ends at the start.
void ItemsControl::glide(std::shared_ptr<HintWalk> walk, int step) {
  // Fetched anew at each step, so the walk simply stops if the item has been destroyed in between.
  ItemAttribute* item = mainItem.get();
  if (!item) return;
  if (step > 5) {
    item->object().setPosition(walk->startPos);
    item->attribute = walk->start;
    return;
  }
  const bool out = step % 2 == 1;
  // The callback holds a handle instead of this, because the component may be gone when the tween
  // completes.
  engine::Handle<ItemsControl> self = this;
  engine::Tweens::of(world())
      .moveTo(item->object(), out ? walk->target : walk->startPos, out ? kGlideSeconds : 0)
      .onComplete([self, walk, step] {
        if (ItemsControl* control = self.get()) control->glide(walk, step + 1);
      });
}

// invoke, isInvoking and cancelInvoke name these operations by string, so a rename here has to be
// made in those strings as well.
void ItemsControl::describe(engine::TypeBuilder<ItemsControl>& t) {
  t.operation("EventBg", &ItemsControl::EventBg)
      .operation("BackItem", &ItemsControl::BackItem)
      .operation("ResetInit", &ItemsControl::ResetInit)
      .operation("PlayAnimaList", &ItemsControl::PlayAnimaList)
      .operation("PlayAudioList", &ItemsControl::PlayAudioList)
      .operation("ShowResult", &ItemsControl::ShowResult);
}

}  // namespace game

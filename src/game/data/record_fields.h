#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>

#include "engine/math/math.h"
#include "game/data/records.h"

// The stored members of every catalogue record, in file order, as one list that the JSON reader, the JSON
// writer and the tests walk. The id maps (levelDict, sceneDataDict) are built, not stored, so they are
// absent.
namespace game {

// R is T or const T: one list serves reading (mutable) and writing (const).
template <class R, class T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

template <RecordOf<engine::Vec3> R, class F>
void forEachField(R& r, F&& f) {
  f("x", r.x);
  f("y", r.y);
  f("z", r.z);
}

template <RecordOf<LevelData> R, class F>
void forEachField(R& r, F&& f) {
  f("id", r.id);
  f("showAd", r.showAd);
  f("dataId", r.dataId);
}

template <RecordOf<AdsConfig> R, class F>
void forEachField(R& r, F&& f) {
  f("masterSwitch", r.masterSwitch);
  f("retryAdSeq", r.retryAdSeq);
  f("retryAdPeriod", r.retryAdPeriod);
  f("noNextLevelAdsDays", r.noNextLevelAdsDays);
  f("nextLevelSafeDuration", r.nextLevelSafeDuration);
}

template <RecordOf<DataConfig> R, class F>
void forEachField(R& r, F&& f) {
  f("id", r.id);
  f("sceneId", r.sceneId);
  f("hint", r.hint);
  f("adapter", r.adapter);
  f("showFail", r.showFail);
}

template <RecordOf<GameData> R, class F>
void forEachField(R& r, F&& f) {
  f("levels", r.levels);
  f("adsConfig", r.adsConfig);
  f("dataConfigs", r.dataConfigs);
  f("maxRetryAdSeqId", r.maxRetryAdSeqId);
}

template <RecordOf<Answer> R, class F>
void forEachField(R& r, F&& f) {
  f("eventPointIndex", r.eventPointIndex);
  f("eventIndex", r.eventIndex);
}

template <RecordOf<ControlItem> R, class F>
void forEachField(R& r, F&& f) {
  f("type", r.type);
  f("attribute", r.attribute);
  f("name", r.name);
  f("pos", r.pos);
  f("tiggerAnimaIndex", r.tiggerAnimaIndex);
}

template <RecordOf<SceneItem> R, class F>
void forEachField(R& r, F&& f) {
  f("pos", r.pos);
  f("name", r.name);
}

template <RecordOf<Anima> R, class F>
void forEachField(R& r, F&& f) {
  f("itemIndex", r.itemIndex);
  f("animIndex", r.animIndex);
  f("delay", r.delay);
}

template <RecordOf<Audio> R, class F>
void forEachField(R& r, F&& f) {
  f("play", r.play);
  f("audioIndex", r.audioIndex);
  f("audioDelay", r.audioDelay);
}

template <RecordOf<TiggerEvent> R, class F>
void forEachField(R& r, F&& f) {
  f("ctrlItemType", r.ctrlItemType);
  f("attribute", r.attribute);
  f("eventBgIndex", r.eventBgIndex);
  f("resultDelay", r.resultDelay);
  f("isDeath", r.isDeath);
  f("animaList", r.animaList);
  f("audioList", r.audioList);
}

template <RecordOf<EventPoint> R, class F>
void forEachField(R& r, F&& f) {
  f("pos", r.pos);
  f("raidusX", r.raidusX);
  f("raidusZ", r.raidusZ);
  f("monitor", r.monitor);
  f("tiggerEvents", r.tiggerEvents);
}

template <RecordOf<SceneData> R, class F>
void forEachField(R& r, F&& f) {
  f("id", r.id);
  f("type", r.type);
  f("bgNames", r.bgNames);
  f("audioNames", r.audioNames);
  f("answer", r.answer);
  f("controlItems", r.controlItems);
  f("sceneItems", r.sceneItems);
  f("eventPoints", r.eventPoints);
}

template <RecordOf<GameLevelData> R, class F>
void forEachField(R& r, F&& f) {
  f("sceneData", r.sceneData);
}

// A visitor of any field, to ask whether a type has a member list (a named type: clang 14 misjudges a
// lambda in a requirement and takes every type for a record).
struct AnyField {
  template <class M>
  void operator()(std::string_view, M&) const {}
};

// A type with a member list above.
template <class T>
concept Record = requires(T& t, AnyField& f) {
  forEachField(t, f);
};

// The members of each enum: the integers 0 to last. A file may hold other integers, which mean nothing.
struct EnumInfo {
  std::string_view name;
  int last;
  std::string_view members;
};
constexpr EnumInfo enumInfo(ItemType) {
  return {"ItemType", 1, "0 (Cloud), 1 (Sun)"};
}
constexpr EnumInfo enumInfo(AttributeType) {
  return {"AttributeType", 3, "0 (None), 1 (Wind), 2 (Rain), 3 (Snow)"};
}
constexpr EnumInfo enumInfo(MonitorType) {
  return {"MonitorType", 1, "0 (Sphere), 1 (Cube)"};
}
constexpr EnumInfo enumInfo(PlayAudio) {
  return {"PlayAudio", 1, "0 (Cycle), 1 (OneShot)"};
}
template <class E>
requires std::is_enum_v<E>
constexpr bool isMember(E value) {
  const int v = static_cast<int>(value);
  return v >= 0 && v <= enumInfo(E{}).last;
}

}  // namespace game

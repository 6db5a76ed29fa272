/*
 * Samples animation clips and reads them from JSON. sample() turns the seconds played into a time
 * inside the clip and applies each curve to the object its path finds. The loader hands the parsed
 * file to ClipReader, which matches property names against a table, splits vectors and colours
 * into one curve per channel, and fills those curves key by key in step. Reading stops through
 * fail() at the first fault. Sampling relies on what the reader has checked: keys in time order
 * and at least one in each curve.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/io/json.h"
#include "engine/io/resources.h"
#include "engine/render/sprite.h"

namespace engine {

float AnimationClip::clipTime(float playedSeconds) const {
  if (playedSeconds <= 0) return 0;
  // With a length of 2, 5 seconds played give 1 when looping and 2 when not. A looping clip is
  // back at 0 exactly at its length. The length test keeps fmod() from dividing by zero, which
  // would give NaN.
  if (loop && length > 0) return std::fmod(playedSeconds, length);
  return std::min(playedSeconds, length);
}

void AnimationClip::sample(SceneObject& animated, float playedSeconds) const {
  // One clip time serves the whole pass, and the curves apply in file order. An empty path stands
  // for `animated` itself.
  const float t = clipTime(playedSeconds);
  for (const auto& curve : curves) {
    // Looked up each time: a curve may switch on the very object a later curve finds.
    SceneObject* target = curve.path.empty() ? &animated : animated.find(curve.path);
    if (target) curve.apply(*target, t);
  }
}

namespace {

using nlohmann::json;

// How a key's value reads from JSON, which also settles how many curves a property needs.
enum class ValueKind { Number, Vector, Colour, Flag, SpriteRef };

struct PropertyName {
  std::string_view name;
  ValueKind kind;
  ClipProperty first;  // vectors and colours take this and the channels after it
};

// Vector and colour rows count on ClipProperty listing their channels side by side in x, y, z and
// r, g, b, a order. Reordering that enumeration would send values to the wrong channel.
constexpr PropertyName kProperties[] = {
    {"localPosition", ValueKind::Vector, ClipProperty::PositionX},
    {"localPosition.x", ValueKind::Number, ClipProperty::PositionX},
    {"localPosition.y", ValueKind::Number, ClipProperty::PositionY},
    {"localPosition.z", ValueKind::Number, ClipProperty::PositionZ},
    {"localRotation", ValueKind::Number, ClipProperty::Rotation},
    {"localScale", ValueKind::Vector, ClipProperty::ScaleX},
    {"localScale.x", ValueKind::Number, ClipProperty::ScaleX},
    {"localScale.y", ValueKind::Number, ClipProperty::ScaleY},
    {"localScale.z", ValueKind::Number, ClipProperty::ScaleZ},
    {"active", ValueKind::Flag, ClipProperty::Active},
    {"SpriteRenderer.color", ValueKind::Colour, ClipProperty::ColorR},
    {"SpriteRenderer.color.r", ValueKind::Number, ClipProperty::ColorR},
    {"SpriteRenderer.color.g", ValueKind::Number, ClipProperty::ColorG},
    {"SpriteRenderer.color.b", ValueKind::Number, ClipProperty::ColorB},
    {"SpriteRenderer.color.a", ValueKind::Number, ClipProperty::ColorA},
    {"SpriteRenderer.sprite", ValueKind::SpriteRef, ClipProperty::Sprite},
    {"SpriteRenderer.enabled", ValueKind::Flag, ClipProperty::Enabled},
};

// readCurve() makes this many curves for a property, and readKey() writes one value to each of
// them.
std::size_t channels(ValueKind kind) {
  return kind == ValueKind::Vector ? 3 : kind == ValueKind::Colour ? 4 : 1;
}

// Reads one clip file. A FieldContext, so that numbers, vectors and colours read as in templates.
class ClipReader final : public FieldContext {
 public:
  // Keeps references to the resources and the clip, so both must outlive the reader.
  ClipReader(const ResourceFile& f, AnimationClip& out) : file_(f.path), resources_(f.resources), out_(out) {}

  const std::string& file() const override { return file_; }
  Resources& resources() const override { return resources_; }
  const Registry& registry() const override {
    static const Registry none;  // clips name no components by type
    return none;
  }
  int resolveObject(const std::string&) override { fail("a clip names objects only by its curves' paths"); }
  void requireComponent(int, std::type_index, const std::string&) override {
    fail("a clip names objects only by its curves' paths");
  }

  void read(const json& j) {
    at("");
    if (!j.is_object()) fail("expected an object at the top of the file");
    checkMembers(j, {"length", "loop", "curves"}, "", "a clip");
    std::optional<float> length;
    // The length is read before the curves, whatever their order in the file, because each key is
    // checked against it.
    if (const auto it = j.find("length"); it != j.end()) {
      at("length");
      length = FieldCodec<float>::read(*it, *this);
      // Written as a negation so that NaN is refused too.
      if (!(*length >= 0)) fail("a length is 0 seconds or more");
    }
    if (const auto it = j.find("curves"); it != j.end()) {
      at("curves");
      if (!it->is_array()) fail("expected a list of curves, found " + describeJson(*it));
      for (std::size_t i = 0; i < it->size(); ++i)
        readCurve((*it)[i], fmt::format("curves[{}]", i), length);
    }
    // Without a stated length the clip ends at its latest key: curves ending at 0.5 and 1.25
    // seconds give 1.25, and no curves give 0. back() is valid because readKeys() refuses an empty
    // list.
    float last = 0;
    for (const auto& c : out_.curves)
      last = std::max(last, c.times.back());
    out_.length = length.value_or(last);
    if (const auto it = j.find("loop"); it != j.end()) {
      at("loop");
      out_.loop = FieldCodec<bool>::read(*it, *this);
      // Checked once the length is settled, since it may come from the keys: a looping clip whose
      // keys all lie at 0 is refused.
      if (out_.loop && out_.length <= 0) fail("a looping clip needs a length above 0");
    }
  }

 private:
  // Sets the member that messages point to, such as "curves[0].keys[2].time". Call it before the
  // read or check it belongs to, or a failure names the previous place.
  void at(std::string member) { member_ = std::move(member); }

  // Refuses names outside `known`, so a misspelt member gives an error instead of silently leaving
  // a default.
  void checkMembers(const json& j, std::initializer_list<std::string_view> known, const std::string& member,
                    const char* what) {
    for (const auto& [key, value] : j.items())
      if (std::find(known.begin(), known.end(), key) == known.end()) {
        at(member.empty() ? key : member + "." + key);
        fail(fmt::format("unknown member of {}", what));
      }
  }

  // Reads one entry of "curves". The property comes before the keys, because its kind decides how
  // many curves to make and how each key's value reads.
  void readCurve(const json& j, const std::string& member, std::optional<float> length) {
    at(member);
    if (!j.is_object()) fail("expected a curve object, found " + describeJson(j));
    checkMembers(j, {"path", "property", "keys"}, member, "a curve");

    std::string path;
    if (const auto it = j.find("path"); it != j.end()) {
      at(member + ".path");
      path = FieldCodec<std::string>::read(*it, *this);
      // Every part between slashes needs a name: "/Body", "Body/" and "Body//Arm" are refused. An
      // empty path passes.
      if (path.starts_with('/') || path.ends_with('/') || path.find("//") != std::string::npos)
        fail(fmt::format("\"{}\" is not a path of child names such as \"Body/Arm\"", path));
    }

    at(member + ".property");
    const auto p = j.find("property");
    if (p == j.end()) fail("a curve needs its \"property\"");
    const std::string name = FieldCodec<std::string>::read(*p, *this);
    const auto known = std::find_if(std::begin(kProperties), std::end(kProperties),
                                    [&](const PropertyName& k) { return k.name == name; });
    // The table is searched first, so only names it lacks can become component fields.
    // "Door.angle" goes that way; an unlisted "SpriteRenderer" name does not, and gets the error
    // below.
    if (known == std::end(kProperties) && isFieldName(name))
      return readFieldCurve(j, member, path, name, length);
    if (known == std::end(kProperties)) {
      std::string names;
      for (const auto& k : kProperties)
        names += (names.empty() ? "" : ", ") + std::string(k.name);
      fail(
          fmt::format("unknown property \"{}\" (expected one of {}, or \"Component.field\" for a number "
                      "field of a component)",
                      name, names));
    }

    // An index rather than a reference, as push_back() may move the curves.
    const std::size_t first = out_.curves.size();
    for (std::size_t c = 0; c < channels(known->kind); ++c) {
      AnimationCurve curve;
      curve.path = path;
      // For "localScale", c = 2 gives the second enumerator after ScaleX, which is ScaleZ.
      curve.property = static_cast<ClipProperty>(static_cast<int>(known->first) + static_cast<int>(c));
      // Taken channels are recorded, not property names, so "localPosition" and "localPosition.x"
      // on the same path clash.
      if (!animated_.insert({path, curve.property}).second)
        fail(fmt::format("a second curve for a channel of \"{}\" on \"{}\"", name, path));
      out_.curves.push_back(std::move(curve));
    }

    readKeys(j, member, known->kind, first, length);
  }

  // "Component.field": two names of letters, digits and underscores; the sprite renderer's own properties are
  // the table's.
  static bool isFieldName(const std::string& name) {
    // Text is needed on both sides of the first dot. A second dot fails the character test below,
    // so "Door.hinge.angle" is refused.
    const auto dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return false;
    if (name.compare(0, dot, "SpriteRenderer") == 0) return false;
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t i = 0; i < name.size(); ++i)
      if (i != dot && !word(name[i])) return false;
    return !std::isdigit(static_cast<unsigned char>(name[0]));
  }

  void readFieldCurve(const json& j, const std::string& member, const std::string& path,
                      const std::string& name, std::optional<float> length) {
    const std::size_t first = out_.curves.size();
    AnimationCurve curve;
    curve.path = path;
    curve.property = ClipProperty::Field;
    // isFieldName() has made sure of a single dot to cut at. Whether the component or field exists
    // is not checked here; if not, apply() changes nothing.
    curve.component = name.substr(0, name.find('.'));
    curve.field = name.substr(name.find('.') + 1);
    if (!animatedFields_.insert({path, name}).second)
      fail(fmt::format("a second curve for \"{}\" on \"{}\"", name, path));
    out_.curves.push_back(std::move(curve));
    readKeys(j, member, ValueKind::Number, first, length);
  }

  // The curve's "keys": one or more, each read into the curves from `first` on.
  void readKeys(const json& j, const std::string& member, ValueKind kind, std::size_t first,
                std::optional<float> length) {
    at(member + ".keys");
    const auto keys = j.find("keys");
    if (keys == j.end()) fail("a curve needs its \"keys\"");
    // Refusing an empty list lets later code take the last time of a curve without a test.
    if (!keys->is_array() || keys->empty())
      fail("expected a list of one key or more, found " + describeJson(*keys));
    for (std::size_t k = 0; k < keys->size(); ++k)
      readKey((*keys)[k], fmt::format("{}.keys[{}]", member, k), kind, first, length);
  }

  void readKey(const json& j, const std::string& member, ValueKind kind, std::size_t first,
               std::optional<float> length) {
    at(member);
    if (!j.is_object()) fail("expected a key {\"time\": .., \"value\": ..}, found " + describeJson(j));
    checkMembers(j, {"time", "value"}, member, "a key");
    at(member + ".time");
    const auto t = j.find("time");
    if (t == j.end()) fail("a key needs its \"time\"");
    const float time = FieldCodec<float>::read(*t, *this);
    if (!(time >= 0)) fail("a key's time is 0 seconds or more");
    if (length && time > *length) fail(fmt::format("the key lies after the clip's length ({} s)", *length));
    // The curves of one property get the same times, so the first stands for them all in the order
    // check. Equal times are allowed and make a jump: with keys of 0 and then 5, both at 1 second,
    // the value at 1 second is 5.
    AnimationCurve& head = out_.curves[first];
    if (!head.times.empty() && time < head.times.back())
      fail(fmt::format("keys go in time order ({} s comes after {} s)", time, head.times.back()));

    at(member + ".value");
    const auto v = j.find("value");
    if (v == j.end()) fail("a key needs its \"value\"");
    // Four slots fit the widest kind, a colour; the loop at the end copies only as many as the
    // kind has.
    std::array<float, 4> values{};
    switch (kind) {
      case ValueKind::Number:
        values[0] = FieldCodec<float>::read(*v, *this);
        break;
      case ValueKind::Flag:
        values[0] = FieldCodec<bool>::read(*v, *this) ? 1.0f : 0.0f;
        break;
      case ValueKind::Vector: {
        const Vec3 p = FieldCodec<Vec3>::read(*v, *this);
        values = {p.x, p.y, p.z, 0};
        break;
      }
      case ValueKind::Colour: {
        const Color c = readColor(*v, *this);
        values = {c.r, c.g, c.b, c.a};
        break;
      }
      case ValueKind::SpriteRef: {
        // The curve's number is an index into its own sprites, so the third key gets 2. A null
        // sprite is added as well, which keeps indices and keys in step and lets a key clear the
        // picture.
        head.sprites.push_back(readSprite(*v));
        values[0] = static_cast<float>(head.sprites.size() - 1);
        break;
      }
    }
    for (std::size_t c = 0; c < channels(kind); ++c) {
      out_.curves[first + c].times.push_back(time);
      out_.curves[first + c].values.push_back(values[c]);
    }
  }

  std::shared_ptr<const Sprite> readSprite(const json& j) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) fail("expected a sprite path or null, found " + describeJson(j));
    // A failed load is reported again through fail(), which ties it to this clip's key.
    try {
      return resources_.load<Sprite>(j.get<std::string>());
    } catch (const DataError& e) {
      fail(e.what());
    }
  }

  std::string file_;
  Resources& resources_;
  AnimationClip& out_;
  std::set<std::pair<std::string, ClipProperty>> animated_;
  std::set<std::pair<std::string, std::string>> animatedFields_;
};

}  // namespace

void addAnimationClipLoader(Resources& resources) {
  // Each file gets a fresh reader, so the record of taken channels starts empty. The clip becomes
  // const as it is handed over.
  resources.addLoader<AnimationClip>({".json"}, [](const ResourceFile& f) {
    auto clip = std::make_shared<AnimationClip>();
    clip->path = f.path;
    ClipReader(f, *clip).read(parseJson(f.readText(), f.path));
    return std::shared_ptr<const AnimationClip>(std::move(clip));
  });
}

}  // namespace engine

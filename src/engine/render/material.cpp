/*
 * Holds named colours and vectors, tints a renderer's colour with them, and loads them from JSON.
 * The loader makes an empty material, lets the reader fill it through the same setters that
 * run-time code uses, and hands it out as a shared pointer to const.
 */
#include "engine/render/material.h"

#include <memory>

#include <fmt/format.h>

#include "engine/core/type_builder.h"
#include "engine/io/json.h"
#include "engine/io/resources.h"

namespace engine {

std::optional<Color> Material::color(std::string_view name) const {
  // Searches by string_view directly, which the maps' transparent comparison allows without
  // building a string.
  const auto it = colors_.find(name);
  return it == colors_.end() ? std::nullopt : std::optional<Color>(it->second);
}

std::optional<Vec4> Material::vector(std::string_view name) const {
  const auto it = vectors_.find(name);
  return it == vectors_.end() ? std::nullopt : std::optional<Vec4>(it->second);
}

void Material::setColor(std::string_view name, Color value) {
  // Looks first so that a string key is built only for a new name; an existing property is
  // overwritten in place.
  if (const auto it = colors_.find(name); it != colors_.end())
    it->second = value;
  else
    colors_.emplace(std::string(name), value);
}

void Material::setVector(std::string_view name, Vec4 value) {
  if (const auto it = vectors_.find(name); it != vectors_.end())
    it->second = value;
  else
    vectors_.emplace(std::string(name), value);
}

Color tinted(Color own, const Material* material) {
  // Without a material the colour passes through untouched. Otherwise only the tint is clamped,
  // not the renderer's own channels: red 0.5 stays 0.5 under a tint of 2 and becomes 0.25 under
  // 0.5.
  if (!material) return own;
  const Color t = material->tint();
  return {own.r * clamp01(t.r), own.g * clamp01(t.g), own.b * clamp01(t.b), own.a * clamp01(t.a)};
}

namespace {

// Reads one material file; a FieldContext so that colours read as in templates.
class MaterialReader final : public FieldContext {
 public:
  MaterialReader(const ResourceFile& f) : file_(f.path), resources_(f.resources) {}

  const std::string& file() const override { return file_; }
  Resources& resources() const override { return resources_; }
  const Registry& registry() const override {
    // One empty registry, made on first use and shared by all readers, so the returned reference
    // outlives each of them.
    static const Registry none;  // materials name no components
    return none;
  }
  int resolveObject(const std::string&) override { fail("a material names no objects"); }
  void requireComponent(int, std::type_index, const std::string&) override {
    fail("a material names no objects");
  }

  void read(const nlohmann::json& j, Material& out) {
    if (!j.is_object()) fail("expected an object at the top of the file");
    for (const auto& [key, value] : j.items()) {
      Scope top(*this, key);
      if (key == "colors") {
        if (!value.is_object()) fail("expected an object of named colours, found " + describeJson(value));
        for (const auto& [name, colour] : value.items()) {
          // With the outer scope this spells out the place being read, such as colors.tint.
          Scope member(*this, "." + name);
          out.setColor(name, readColor(colour, *this));
        }
      } else if (key == "vectors") {
        if (!value.is_object()) fail("expected an object of named vectors, found " + describeJson(value));
        for (const auto& [name, v] : value.items()) {
          Scope member(*this, "." + name);
          // Accepts two to four numbers, with zeros as the defaults, since all four places are
          // read below.
          const auto f = readFloats(v, *this, 2, 4, {0, 0, 0, 0}, "xyzw");
          out.setVector(name, {f[0], f[1], f[2], f[3]});
        }
      } else if (key != "$schema") {
        fail("unknown member of a material (expected colors, vectors)");
      }
    }
  }

 private:
  std::string file_;
  Resources& resources_;
};

}  // namespace

void addMaterialLoader(Resources& resources) {
  resources.addLoader<Material>({".json"}, [](const ResourceFile& f) {
    auto material = std::make_shared<Material>();
    material->path = f.path;
    // The reader lives only for this statement. If parsing or reading throws, the half-filled
    // material is freed and never handed out.
    MaterialReader(f).read(parseJson(f.readText(), f.path), *material);
    return std::shared_ptr<const Material>(std::move(material));
  });
}

}  // namespace engine

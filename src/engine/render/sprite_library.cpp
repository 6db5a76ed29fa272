/*
 * Lets an object choose its sprite by category and label instead of by path. The loader turns a
 * JSON file into a two-level map of loaded sprites. A SpriteResolver looks for the nearest
 * SpriteLibrary from its own object upwards, asks that library's asset for the sprite and hands it
 * to the SpriteRenderer on its own object.
 */
#include "engine/render/sprite_library.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/io/data_error.h"
#include "engine/io/json.h"
#include "engine/io/resources.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

// Gives null when either the category or the label is unknown.
std::shared_ptr<const Sprite> SpriteLibraryAsset::find(std::string_view category,
                                                       std::string_view label) const {
  const auto c = categories.find(category);
  if (c == categories.end()) return nullptr;
  const auto l = c->second.find(label);
  return l == c->second.end() ? nullptr : l->second;
}

void addSpriteLibraryLoader(Resources& resources) {
  resources.addLoader<SpriteLibraryAsset>({".json"}, [](const ResourceFile& f) {
    const nlohmann::json j = parseJson(f.readText(), f.path);
    // The type is tested first because only an object can be searched by key; the same test in the
    // condition below guards the use of the result.
    const auto categories = j.is_object() ? j.find("categories") : j.end();
    if (!j.is_object() || categories == j.end() || !categories->is_object())
      throw DataError(f.path, "categories", "must be an object of categories");
    auto asset = std::make_shared<SpriteLibraryAsset>();
    asset->path = f.path;
    for (const auto& [category, labels] : categories->items()) {
      const std::string at = "categories." + category;
      if (!labels.is_object()) throw DataError(f.path, at, "must be an object of labels");
      auto& out = asset->categories[category];
      for (const auto& [label, sprite] : labels.items()) {
        if (!sprite.is_string()) throw DataError(f.path, at + "." + label, "must be a sprite path");
        // An error from the sprite is thrown again with this file and the entry's position, such
        // as categories.Hat.red, so that the message leads to the library that names it.
        try {
          out[label] = f.resources.load<Sprite>(sprite.get<std::string>());
        } catch (const std::exception& e) {
          throw DataError(f.path, at + "." + label, e.what());
        }
      }
    }
    return std::shared_ptr<const SpriteLibraryAsset>(std::move(asset));
  });
}

void SpriteLibrary::describe(TypeBuilder<SpriteLibrary>& t) {
  t.field("spriteLibraryAsset", &SpriteLibrary::spriteLibraryAsset);
}

void SpriteResolver::SetCategoryAndLabel(std::string c, std::string l) {
  category = std::move(c);
  label = std::move(l);
  Resolve();
}

void SpriteResolver::Resolve() {
  const SpriteLibrary* library = nullptr;
  // The search stops at the first library found, even one without an asset, so a nearer library
  // hides those further up.
  for (const SceneObject* o = &object(); o && !library; o = o->parent())
    library = o->getComponent<SpriteLibrary>();
  const SpriteLibraryAsset* asset = library ? library->spriteLibraryAsset.get() : nullptr;
  // With the same asset, category and label as last time the renderer is left untouched, which
  // keeps a sprite that was assigned to it directly in the meantime.
  if (asset == resolvedAsset_ && category == resolvedCategory_ && label == resolvedLabel_) return;
  resolvedAsset_ = asset;
  resolvedCategory_ = category;
  resolvedLabel_ = label;
  if (!asset) return;
  auto* renderer = object().getComponent<SpriteRenderer>();
  // An unknown entry leaves the renderer's current sprite in place.
  if (auto sprite = asset->find(category, label); sprite && renderer) renderer->sprite = std::move(sprite);
}

void SpriteResolver::describe(TypeBuilder<SpriteResolver>& t) {
  t.field("category", &SpriteResolver::category).field("label", &SpriteResolver::label);
}

}  // namespace engine

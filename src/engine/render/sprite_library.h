#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

class Resources;
struct Sprite;

// A named set of sprites, by category and label ("Head" / "Blink"), read from a JSON file
// (docs/animation.md). One body can wear several sets: each set names the same categories and labels.
struct SpriteLibraryAsset {
  std::string path;
  std::map<std::string, std::map<std::string, std::shared_ptr<const Sprite>, std::less<>>, std::less<>>
      categories;

  // The sprite of a label, or nullptr.
  std::shared_ptr<const Sprite> find(std::string_view category, std::string_view label) const;
};

void addSpriteLibraryLoader(Resources& resources);

// The set of sprites that the SpriteResolvers on its object and below it take their sprites from. Giving
// it another asset re-skins them all in the same frame.
class SpriteLibrary : public Component {
 public:
  std::shared_ptr<const SpriteLibraryAsset> spriteLibraryAsset;

  static void describe(TypeBuilder<SpriteLibrary>& t);
};

// Gives the SpriteRenderer on its object the sprite of (category, label) from the nearest SpriteLibrary
// on the object or above it. Looked up after the frame's updates and animations, before drawing, and only
// when the library's asset, the category or the label changed; a label the asset lacks leaves the sprite
// as it is.
class SpriteResolver : public Component {
 public:
  std::string category;
  std::string label;

  // Sets both and resolves at once.
  void SetCategoryAndLabel(std::string category, std::string label);
  void Resolve();

  static void describe(TypeBuilder<SpriteResolver>& t);

 protected:
  void onStart() override { Resolve(); }
  void lateUpdate() override { Resolve(); }

 private:
  const SpriteLibraryAsset* resolvedAsset_ = nullptr;
  std::string resolvedCategory_, resolvedLabel_;
};

}  // namespace engine

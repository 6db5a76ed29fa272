#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/math.h"

namespace engine {

class Resources;

// Named colour and vector properties that renderers take their look from. A material is a resource
// ("Materials/Sky"), loaded once per world and shared by every renderer that names it, so a property changed
// at run time (by a colour setter of the scene) changes all of them at once; the file gives the start
// values. The drawer reads the colour "tint" (kTint): it multiplies the renderer's own colour, each channel
// clamped to 0..1 when drawn. Other properties are there for components that read them.
//
//   {"colors": {"tint": "#FFFFFF"}, "vectors": {"lightPosition": [0, 0, 0, 0]}}
class Material {
 public:
  static constexpr std::string_view kTint = "tint";

  std::string path;  // resource path, "Materials/Sky"

  // A property not set reads as nullopt.
  std::optional<Color> color(std::string_view name) const;
  std::optional<Vec4> vector(std::string_view name) const;
  void setColor(std::string_view name, Color value);
  void setVector(std::string_view name, Vec4 value);
  // The colour "tint", white when the material has none.
  Color tint() const { return color(kTint).value_or(Color{}); }

  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, Vec4, std::less<>>& vectors() const { return vectors_; }

 private:
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Vec4, std::less<>> vectors_;
};

// The renderer's colour seen through an optional material: each channel times the material's tint.
Color tinted(Color own, const Material* material);

// Makes Resources load materials (".json").
void addMaterialLoader(Resources& resources);

}  // namespace engine

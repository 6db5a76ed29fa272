#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Names of the 32 physics layers (an object's layer is its index), so that code can speak of "Ground Soft"
// rather than of 8. The program's own table is project(): a game names its layers there once, when it
// registers its types, and every world of the process reads the same names.
class PhysicsLayers {
 public:
  static PhysicsLayers& project();

  // Gives layer `index` (0 to 31) a name; an empty name clears it. A name already used by another layer
  // moves to this one. Indices outside 0 to 31 are ignored.
  void setName(int index, std::string name);
  const std::string& name(int index) const;
  // The index of the layer with this name, or -1.
  int layer(std::string_view name) const;
  // A mask with the bits of the named layers; names without a layer add nothing.
  std::uint32_t mask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, 32> names_;
};

}  // namespace engine

/*
 * Maps layer names to indices and bit masks by a linear search over a fixed table.
 */
#include "engine/physics/physics_layers.h"

namespace engine {

PhysicsLayers& PhysicsLayers::project() {
  static PhysicsLayers layers;
  return layers;
}

void PhysicsLayers::setName(int index, std::string name) {
  if (index < 0 || index >= static_cast<int>(names_.size())) return;
  // Keeps names unique: giving 9 the name that 8 holds leaves 8 without one.
  if (!name.empty())
    for (auto& other : names_)
      if (other == name) other.clear();
  names_[static_cast<std::size_t>(index)] = std::move(name);
}

const std::string& PhysicsLayers::name(int index) const {
  static const std::string none;
  if (index < 0 || index >= static_cast<int>(names_.size())) return none;
  return names_[static_cast<std::size_t>(index)];
}

int PhysicsLayers::layer(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

std::uint32_t PhysicsLayers::mask(std::initializer_list<std::string_view> names) const {
  std::uint32_t bits = 0;
  // Names on layers 3 and 8 give 8 + 256 = 264. The unsigned 1u keeps the shift valid for layer
  // 31.
  for (std::string_view n : names)
    if (const int i = layer(n); i >= 0) bits |= 1u << i;
  return bits;
}

}  // namespace engine

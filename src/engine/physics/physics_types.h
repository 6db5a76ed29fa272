#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/physics/rigidbody_2d.h"

namespace engine {

class Registry;
template <class E>
struct EnumNames;

template <>
struct EnumNames<BodyType> {
  static constexpr std::array<std::pair<std::string_view, BodyType>, 3> entries{
      {{"Dynamic", BodyType::Dynamic}, {"Kinematic", BodyType::Kinematic}, {"Static", BodyType::Static}}};
};

// Adds the 2D physics components (Rigidbody2D, BoxCollider2D, CircleCollider2D) to a registry.
void registerPhysicsTypes(Registry& registry);

}  // namespace engine

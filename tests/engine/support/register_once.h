#pragma once

// Registers a test's component type under a name unless a test before it in the same program did.

#include "engine/core/registry.h"

namespace test {

template <class T>
void registerOnce(engine::Registry& registry, const char* name) {
  if (!registry.find(name)) registry.add<T>(name);
}

}  // namespace test

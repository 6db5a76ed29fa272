/*
 * Gathers the visible sprites, sorts them back to front, and answers what is on top from that same
 * order. Each query builds and sorts a new list, so it sees the current state but costs a full
 * walk.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

std::vector<DrawItem> collectDrawList(const World& world) {
  std::vector<DrawItem> items;
  for (const auto& root : world.roots())
    for (const SpriteRenderer* r : root->getComponentsInChildren<SpriteRenderer>())
      if (r->visible()) {
        const SceneObject& o = r->object();
        items.push_back({r, o.position(), o.rotation(), o.lossyScale()});
      }
  // Stable: equal keys keep the hierarchy order of the walk above.
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    // The layer outranks the order: layer 0 with order 9 is drawn before layer 1 with order 0.
    if (a.renderer->sortingLayer != b.renderer->sortingLayer)
      return a.renderer->sortingLayer < b.renderer->sortingLayer;
    return a.renderer->sortingOrder < b.renderer->sortingOrder;
  });
  return items;
}

const SpriteRenderer* spriteAt(const World& world, Vec3 worldPoint) {
  const auto items = collectDrawList(world);
  // Walks backwards, because the last sprite drawn is the one on top.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->renderer->contains(worldPoint)) return it->renderer;
  return nullptr;
}

}  // namespace engine

namespace engine {

long long drawRankOf(const World& world, const SceneObject& object) {
  const std::vector<DrawItem> items = collectDrawList(world);
  // Testing before the decrement lets the unsigned index reach 0 without wrapping, and an empty
  // list skips the loop.
  for (std::size_t i = items.size(); i-- > 0;)
    if (items[i].renderer->object().isChildOf(object)) return static_cast<long long>(i);
  return -1;
}

}  // namespace engine

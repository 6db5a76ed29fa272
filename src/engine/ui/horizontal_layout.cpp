/*
 * Measures the row first, then places each child from the left edge. Inactive children and those
 * without a Widget take no space.
 */
#include "engine/ui/horizontal_layout.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/ui/widget.h"

namespace engine {

void HorizontalLayout::arrange() {
  std::vector<std::pair<SceneObject*, float>> row;  // child and its width
  float total = 0;
  for (std::size_t i = 0; i < object().childCount(); ++i) {
    SceneObject& child = object().child(i);
    const Widget* w = child.getComponent<Widget>();
    if (!w || !child.activeSelf()) continue;
    const float width = w->size.x * child.localScale().x;
    row.emplace_back(&child, width);
    total += width;
  }
  // Also keeps size() - 1 below from wrapping around on an empty row.
  if (row.empty()) return;
  total += spacing * static_cast<float>(row.size() - 1);
  // Widths 100 and 50 with spacing 20 total 170: the row starts at -85, the second child at 35.
  float left = -total / 2;
  for (auto& [child, width] : row) {
    const Widget* w = child->getComponent<Widget>();
    Vec3 p = child->localPosition();
    p.x = left + width * w->pivot.x;
    p.y = 0;
    child->setLocalPosition(p);
    left += width + spacing;
  }
}

void HorizontalLayout::describe(TypeBuilder<HorizontalLayout>& t) {
  t.field("spacing", &HorizontalLayout::spacing);
}

}  // namespace engine

/*
 * Registers a coin's start position and scatter range as fields.
 */
#include "game/flow/fly_coin.h"

#include "engine/core/type_builder.h"

namespace game {

void FlyCoin::describe(engine::TypeBuilder<FlyCoin>& t) {
  t.field("startPos", &FlyCoin::startPos).field("range", &FlyCoin::range);
}

}  // namespace game

/*
 * Runs the same checks over the catalogue as it was and as it would be, then keeps the lines found
 * only in the second result. Faults and warnings go through the same comparison separately, so a
 * fault never cancels a warning.
 */
#include "game/authoring/record_faults.h"

#include <set>

#include "game/data/catalogue_check.h"
#include "game/puzzle/scene_assets_check.h"

namespace game {

namespace {

std::vector<std::string> faultsOf(engine::World& world, const GameData& gd, const GameLevelData& gld,
                                  std::vector<std::string>* warnings) {
  std::vector<std::string> faults = CheckCatalogues(gd, gld);
  for (std::string& f : CheckSceneAssets(world, gld, warnings))
    faults.push_back(std::move(f));
  return faults;
}

// Lines match on their whole text, including any index in it. Order is kept, and a line repeated
// in `is` stays repeated. With was {A, B} and is {B, C, A}, the result is {C}.
std::vector<std::string> added(std::vector<std::string> was, std::vector<std::string> is) {
  const std::set<std::string> known(was.begin(), was.end());
  std::vector<std::string> fresh;
  for (std::string& line : is)
    if (!known.contains(line)) fresh.push_back(std::move(line));
  return fresh;
}

}  // namespace

std::vector<std::string> NewCatalogueFaults(engine::World& world, const GameData& gd,
                                            const GameLevelData& before, const GameLevelData& after,
                                            std::vector<std::string>* warnings) {
  std::vector<std::string> warnedBefore, warnedAfter;
  // Null is passed on when the caller wants no warnings.
  std::vector<std::string> was = faultsOf(world, gd, before, warnings ? &warnedBefore : nullptr);
  std::vector<std::string> is = faultsOf(world, gd, after, warnings ? &warnedAfter : nullptr);
  if (warnings)
    for (std::string& w : added(std::move(warnedBefore), std::move(warnedAfter)))
      warnings->push_back(std::move(w));
  return added(std::move(was), std::move(is));
}

}  // namespace game

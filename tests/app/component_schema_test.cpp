// The shipped schema of the components is the one the game's registry describes. After a change to a
// component's fields, write it again with
//   MISHAP_WRITE_SCHEMA=1 build/tests/app_tests --gtest_filter='ComponentSchema.*'
#include "engine/core/component_schema.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/backend/headless/headless_runner.h"
#include "game/game_types.h"

namespace {

TEST(ComponentSchema, TheShippedSchemaIsWhatTheRegistryDescribes) {
  engine::WorldOptions o;
  o.logToStderr = false;
  engine::HeadlessRunner runner(o);
  game::registerGameTypes(runner.world().registry());
  const nlohmann::json made = engine::componentSchema(runner.world().registry());
  const std::filesystem::path file =
      std::filesystem::path(MISHAP_RESOURCES) / "Schemas/components.schema.json";
  if (std::getenv("MISHAP_WRITE_SCHEMA")) std::ofstream(file) << made.dump(1) << '\n';
  std::ifstream in(file);
  ASSERT_TRUE(in) << file << " is missing";
  EXPECT_EQ(nlohmann::json::parse(in), made)
      << file << " is not what the components describe; write it again (see the top of this test)";
}

}  // namespace

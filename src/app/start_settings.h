#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/date_time.h"
#include "engine/io/preference_store.h"

namespace engine {
class World;
}

// What the command line sets before the game starts, so that a run begins from a known state: preferences
// (--pref KEY=VALUE) and the date the game reads (--now).
namespace app {

struct PrefSetting {
  std::string key;
  engine::PreferenceStore::Value value;

  friend bool operator==(const PrefSetting&, const PrefSetting&) = default;
};

// "Level=6" an int, "Volume=0.5" a float, "name=Ann" or "id=\"42\"" (quoted) a string, kept as the store
// keeps them. Throws std::invalid_argument saying what is wrong.
PrefSetting parsePrefSetting(std::string_view text);

// "2024-01-01T09:00:00" in the machine's time zone, or with a zone: "...Z", "...+09:00", "...-05:30".
// Throws std::invalid_argument saying what is wrong.
engine::LocalDateTime parseNow(std::string_view text);

// Writes the preferences into the world's store and fixes the date it reads to `now`. Called before the
// first scene loads.
void applyStartSettings(engine::World& world, const std::vector<PrefSetting>& prefs,
                        const std::optional<engine::LocalDateTime>& now);

}  // namespace app

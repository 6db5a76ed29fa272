#pragma once

namespace engine {
class World;
}

namespace app {

// Lets the page read the game's state (the exported mishap_state) from this world, which must live as long
// as the page. Only in the browser build.
void showStateToPage(engine::World& world);

}  // namespace app

// Every test runs without a display or a sound card, with the game's layer and input tables.
#include <cstdlib>

#include "common/GameTables.h"

namespace {
const int headlessEnvironment = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    game::InstallGameTables();
    return 0;
}();
}  // namespace

// Every test runs without a display or a sound card.
#include <cstdlib>

namespace {
const int headlessEnvironment = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    return 0;
}();
}  // namespace

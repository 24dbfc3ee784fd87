// STAND-IN until the display backend (src/platform/render/) provides the windowed loop:
// replace this file's body with the real window, renderer, audio and input set-up.
#include "app/Windowed.h"

namespace app {

bool RunWindowed(engine::Engine&, const CommandLine&, std::string& why) {
    why = "the display backend is not part of this build yet";
    return false;
}

}  // namespace app

#include "platform/web/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::browser {

#ifdef __EMSCRIPTEN__

// The page side of these is in pre.js.
void FlushSavedFiles() {
    EM_ASM({
        if (Module.castleFlushStorage) Module.castleFlushStorage();
    });
}

bool HasTouchScreen() {
    return EM_ASM_INT({ return (navigator.maxTouchPoints > 0 || "ontouchstart" in window) ? 1 : 0; }) != 0;
}

// The listeners are in pre.js: the compiler's inline JavaScript cannot hold commas outside brackets.
void UnlockAudioOnFirstTouch() {
    EM_ASM({ Module.castleUnlockAudioOnFirstTouch(); });
}

bool OpenInNewTab(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}

#else

void FlushSavedFiles() {}
bool HasTouchScreen() { return false; }
void UnlockAudioOnFirstTouch() {}
bool OpenInNewTab(const std::string&) { return false; }

#endif

}  // namespace engine::browser

#include "platform/web/Browser.h"

#include <cctype>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::browser {

namespace {
[[maybe_unused]] bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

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
    if (!StartsWithNoCase(url, "https:") && !StartsWithNoCase(url, "http:")) return false;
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

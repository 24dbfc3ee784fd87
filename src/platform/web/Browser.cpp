#include "platform/web/Browser.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <map>

#include "platform/settings/SettingsStore.h"
#endif

namespace engine::browser {

#ifdef __EMSCRIPTEN__

namespace {

using Values = std::map<std::string, int32_t>;

Values ValuesOf(const SettingsStore& store) {
    Values values;
    for (const auto& [key, value] : store.Entries()) values[key] = value;
    return values;
}

// What the browser's storage held after this tab's last confirmed write (or when it opened):
// a key whose value differs from it now was changed by this tab.
Values shared;
Values beingStored;  // becomes `shared` once the browser confirms the write
bool merging = false;

}  // namespace

// The page side of these is in pre.js.
void ShareSavedProgress() {
    SettingsStore& store = SettingsStore::Instance();
    if (!store.persistent()) return;
    shared = ValuesOf(store);
    EM_ASM({ Module.castleShareSaves(UTF8ToString($0)); }, store.path().c_str());
}

void FlushSavedFiles() {
    if (merging) return;  // taking in another tab's values is not a change of this tab's
    EM_ASM({
        if (Module.castleFlushStorage) Module.castleFlushStorage();
    });
}

// Called by the page inside the storage's read-write step, with the stored copy of the file put
// in /shared-saves (no file there: nothing stored yet). Takes in every key this tab has
// not changed; answers 1 when this tab's file now holds something the stored copy lacks, so that
// the page stores it.
extern "C" EMSCRIPTEN_KEEPALIVE int castle_merge_saved() {
    SettingsStore& store = SettingsStore::Instance();
    Values stored = ValuesOf(*SettingsStore::Open("/shared-saves", SettingsJournal::Delete));
    Values mine = ValuesOf(store);
    merging = true;
    for (const auto& [key, value] : stored) {
        auto was = shared.find(key);
        auto now = mine.find(key);
        bool changedHere = was == shared.end() ? now != mine.end() : now == mine.end() || now->second != was->second;
        if (!changedHere && (now == mine.end() || now->second != value)) store.SetInt(key, value);
    }
    merging = false;
    beingStored = ValuesOf(store);
    return beingStored != stored ? 1 : 0;
}

// Called by the page once the browser has stored (or found nothing to store in) the merged file.
extern "C" EMSCRIPTEN_KEEPALIVE void castle_saved_shared() { shared = beingStored; }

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

void RequestFullscreen(bool on) {
    EM_ASM({ Module.castleRequestFullscreen($0 !== 0); }, on ? 1 : 0);
}

bool IsFullscreen() {
    return EM_ASM_INT({ return (document.fullscreenElement || document.webkitFullscreenElement) ? 1 : 0; }) != 0;
}

void ShowNotice(const std::string& text) {
    EM_ASM({ if (Module.onNotice) Module.onNotice(UTF8ToString($0)); }, text.c_str());
}

namespace {
std::function<bool()> backHandler;
}

void SetBackHandler(std::function<bool()> staysInGame) { backHandler = std::move(staysInGame); }

// Called by the page on the back gesture; 1: the game took it (as an Escape key, down and up).
extern "C" EMSCRIPTEN_KEEPALIVE int castle_browser_back() {
    if (!backHandler || !backHandler()) return 0;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    event.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
    return 1;
}

#else

void ShareSavedProgress() {}
void FlushSavedFiles() {}
bool HasTouchScreen() { return false; }
void UnlockAudioOnFirstTouch() {}
bool OpenInNewTab(const std::string&) { return false; }
void RequestFullscreen(bool) {}
bool IsFullscreen() { return false; }
void ShowNotice(const std::string&) {}
void SetBackHandler(std::function<bool()>) {}

#endif

}  // namespace engine::browser

#pragma once
// What the game needs from the web page when it runs in a browser. Outside a browser every call
// here does nothing (or answers false), so callers need no checks of their own.
//
//   engine::browser::FlushSavedFiles();   // after writing saved progress
#include <string>

namespace engine::browser {

// Copies the saved-progress folder to the browser's persistent storage (IndexedDB), so a tab
// closed right after a write loses nothing.
void FlushSavedFiles();

// Whether the device has a touch screen, known before the first touch.
bool HasTouchScreen();

// Browsers start sound suspended until the player interacts with the page; this resumes it on
// the first touch, click or key press.
void UnlockAudioOnFirstTouch();

// Opens an address in a new tab, which gets no handle on the game's page; false outside a browser.
bool OpenInNewTab(const std::string& url);

}  // namespace engine::browser

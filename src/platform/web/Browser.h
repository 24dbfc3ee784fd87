#pragma once
// What the game needs from the web page when it runs in a browser. Outside a browser every call
// here does nothing (or answers false), so callers need no checks of their own.
//
//   engine::browser::ShareSavedProgress();   // once the store is open
//   engine::browser::FlushSavedFiles();      // after writing saved progress
#include <functional>
#include <string>

namespace engine::browser {

// Shares the saved progress (SettingsStore's file) with the game's other tabs from now on: every
// write first reads what the browser's storage holds now, keeps the keys another tab changed and
// stores the keys this tab changed, as one step no other tab can come between; other tabs are told
// and take the new values in. Call once, right after the store is opened, before any write.
void ShareSavedProgress();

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

// Asks the browser to show the page full screen (or to leave it). The browser answers later, and
// only shortly after a tap or a key press; IsFullscreen tells what it did.
void RequestFullscreen(bool on);
bool IsFullscreen();

// Shows a short line over the game for a few seconds (a terminal has the log line instead).
void ShowNotice(const std::string& text);

// The phone's back gesture or button: `staysInGame` answers whether the game has a use for it
// now; if so, the game gets an Escape key press, else the page goes back to where the player came
// from. Without a handler (or outside a browser) back leaves the page. Cleared with nullptr.
void SetBackHandler(std::function<bool()> staysInGame);

}  // namespace engine::browser

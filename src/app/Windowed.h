#pragma once
// The windowed main loop. When no window can be opened (no display, no video driver) it says so
// and the caller runs the game headless instead.
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace app {

// The frame time of a run without a window, and of any run playing an input script: the same
// seed and script give the same run everywhere, window or not.
inline constexpr double kFixedFrameSeconds = 1.0 / 60.0;

// Runs the game in a window until it quits (or options.frames frames have passed, if given).
// Returns false without running a frame when no window can be opened, with the reason in `why`.
// `screenshotFailed` is set when the screenshot asked for could not be written.
bool RunWindowed(engine::Engine& engine, const CommandLine& options, std::string& why, bool& screenshotFailed);

}  // namespace app

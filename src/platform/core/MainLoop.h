#pragma once
// The frame loop of a windowed run: the same game code on the desktop and in the browser.
//
//   engine::RunFrameLoop(engine, [&] { return ShowOneFrame(); });   // false ends the loop
//
// On the desktop the frame function runs in a loop that sleeps out the rest of each frame to the
// engine's target frame rate, and RunFrameLoop returns when the loop ends. In the browser the
// page calls the frame function from its animation callback instead, and RunFrameLoop never
// returns: the callers' locals live on, as an endless loop would leave them. When the loop ends
// there, the run's final state line is printed (to the browser console), as a headless run does.
#include <functional>

namespace engine {

class Engine;

void RunFrameLoop(Engine& engine, std::function<bool()> frame);

}  // namespace engine

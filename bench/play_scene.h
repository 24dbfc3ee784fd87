#pragma once
// The play scene as `castlerun --headless` opens it, playing an input script (for the benchmarks).
//
//   engine::Engine engine;
//   if (!StartPlayScene(engine, script)) state.SkipWithError("cannot open the scene \"Game\"");
#include "content/Scenes.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/input/VirtualInput.h"

inline bool StartPlayScene(engine::Engine& engine, const engine::InputScript& script) {
    game::RegisterGameScenes(engine);
    engine.GetSystem<engine::Audio>().UseDefaultBackend(true);
    engine.GetSystem<engine::VirtualInput>().PlayScript(script);
    return engine.LoadSceneNow("Game");
}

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
#include "platform/settings/SettingsStore.h"

#include <memory>
#include <string>

inline bool StartPlayScene(engine::Engine& engine, const engine::InputScript& script) {
    game::RegisterGameScenes(engine);
    engine.GetSystem<engine::Audio>().UseDefaultBackend(true);
    engine.GetSystem<engine::VirtualInput>().PlayScript(script);
    return engine.LoadSceneNow("Game");
}

// tests/data/run_right.txt (hold right, jump now and then), read once.
inline const engine::InputScript& RunRight() {
    static const engine::InputScript script =
        engine::InputScript::Load(std::string(CASTLE_SOURCE_DIR) + "/tests/data/run_right.txt");
    return script;
}

// Saved progress kept in memory while it lives, in place of the player's; each play scene it
// starts opens level 1.
class LevelOneProgress {
public:
    LevelOneProgress()
        : store_(engine::SettingsStore::OpenInMemory()), previous_(engine::SettingsStore::SetInstance(store_.get())) {}
    ~LevelOneProgress() { engine::SettingsStore::SetInstance(previous_); }
    LevelOneProgress(const LevelOneProgress&) = delete;
    LevelOneProgress& operator=(const LevelOneProgress&) = delete;

    bool Start(engine::Engine& engine, const engine::InputScript& script) {
        store_->SetInt("CurrentLevel", 1);
        return StartPlayScene(engine, script);
    }

private:
    std::unique_ptr<engine::SettingsStore> store_;
    engine::SettingsStore* previous_;
};

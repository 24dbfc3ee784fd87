#pragma once
// What the screen suites share: an in-memory settings store and the game's configuration installed
// for the test and put back after it, the log collected, and a tap on an on-screen button by name.
//
//   ScreenSettings settings;   // declare it before the engine: it must outlive it
//   EXPECT_TRUE(TapButton(engine, "Play"));
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/settings/Config.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/EventSystem.h"

struct ScreenSettings {
    ScreenSettings() : store(engine::SettingsStore::OpenInMemory()) {
        previousStore_ = engine::SettingsStore::SetInstance(store.get());
        previousConfig_ = engine::Config::SetInstance(&config);
        previousSink_ = engine::Log::SetSink([this](engine::LogLevel, const std::string& line) { log += line + "\n"; });
    }
    ~ScreenSettings() {
        engine::SettingsStore::SetInstance(previousStore_);
        engine::Config::SetInstance(previousConfig_);
        engine::Log::SetSink(previousSink_);
    }
    ScreenSettings(const ScreenSettings&) = delete;
    ScreenSettings& operator=(const ScreenSettings&) = delete;

    engine::Config config = engine::Config::ForGame();
    std::unique_ptr<engine::SettingsStore> store;
    std::string log;

private:
    engine::SettingsStore* previousStore_ = nullptr;
    engine::Config* previousConfig_ = nullptr;
    engine::Log::Sink previousSink_;
};

// Presses the button as a tap would, then runs one frame; false when it cannot be pressed now.
inline bool TapButton(engine::Engine& engine, const std::string& name) {
    bool pressed = engine.GetSystem<engine::EventSystem>().TapButton(name);
    engine.Step(1.0 / 60);
    return pressed;
}

#include "common/GameTables.h"

#include <utility>

#include "common/Layers.h"
#include "platform/input/InputNames.h"
#include "platform/physics/LayerMask.h"

namespace game {

void InstallGameTables() {
    engine::LayerMask::InstallNames({
        {"Default", layers::Default},
        {"Platforms", layers::Platforms},
        {"Player", layers::Player},
        {"OneWayPlatforms", layers::OneWayPlatforms},
        {"MovingOneWayPlatforms", layers::MovingOneWayPlatforms},
        {"Enemies", layers::Enemies},
        {"EnemyProjectiles", layers::EnemyProjectiles},
        {"MovingPlatforms", layers::MovingPlatforms},
        {"EnemyWalls", layers::EnemyWalls},
    });

    engine::InputTable input;
    input.axes = {"Horizontal", "Vertical"};
    input.buttons = {"Run", "Jump", "Down", "Fire", "Pause"};
    input.stickX = "Horizontal";
    input.stickY = "Vertical";
    input.stickDownButton = "Down";
    // By key position: the same keys on every keyboard layout.
    input.keys = {
        {"Left", "Horizontal", -1}, {"A", "Horizontal", -1}, {"Right", "Horizontal", 1}, {"D", "Horizontal", 1},
        {"Up", "Vertical", 1},      {"W", "Vertical", 1},    {"Down", "Vertical", -1},   {"S", "Vertical", -1},
        {"Space", "Jump"},          {"Z", "Jump"},           {"K", "Jump"},
        {"Left Shift", "Run"},      {"X", "Run"},            {"J", "Run"},
        {"F", "Fire"},              {"C", "Fire"},           {"L", "Fire"},
        {"Down", "Down"},           {"S", "Down"},
        {"Escape", "Pause"},        {"P", "Pause"},
    };
    input.pad = {{"a", "Jump"}, {"x", "Run"}, {"b", "Fire"}, {"start", "Pause"}, {"dpdown", "Down"}};
    // Movement at the lower left, actions at the lower right, under the main ground of a 16:9
    // screen held sideways; TouchButtons lays them out for the screen it finds.
    input.touchZones = {
        {"left", {0.016f, 0.792f, 0.109f, 0.194f}, "Horizontal", -1, "", false},
        {"right", {0.136f, 0.792f, 0.109f, 0.194f}, "Horizontal", 1, "", false},
        {"down", {0.256f, 0.831f, 0.088f, 0.156f}, "Vertical", -1, "Down", false},
        {"fire", {0.656f, 0.831f, 0.088f, 0.156f}, "", 0, "Fire", false},
        {"run", {0.755f, 0.792f, 0.109f, 0.194f}, "", 0, "Run", false},
        {"jump", {0.875f, 0.792f, 0.109f, 0.194f}, "", 0, "Jump", false},
    };
    // Every button of the screens, by the name input scripts press it with (the README lists them).
    input.uiButtons = {
        "Agree", "OptOut", "Play", "Sound", "Options", "Quit", "QuitYes", "QuitNo",           // home
        "Fullscreen", "KeyJump", "KeyRun", "KeyFire", "KeyDown", "KeyPause", "DefaultKeys",  // options
        "SoundOption", "ButtonSize", "LeftHanded",                                            // options, touch
        "Level#", "PrevPage", "NextPage", "Back",                                            // level pages
        "Pause", "Home", "Replay", "Resume", "GiveUp", "Continue", "Next",                   // play and dialogs
        "AdClose",                                                                            // house-ad poster
    };
    engine::InputTable::Install(std::move(input));
}

}  // namespace game

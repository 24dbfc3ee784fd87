#include "player/InputManager.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/EventSystem.h"
#include "player/CharacterBehavior.h"
#include "player/CharacterShoot.h"

namespace game {

namespace {

// The flower's shots go through the character's shooter.
void Fire(CharacterBehavior& character, bool down, bool held) {
    CharacterShoot* shooter = character.GetComponent<CharacterShoot>();
    if (!shooter) return;
    if (down) shooter->ShootOnce();
    if (held) shooter->ShootStart();
}

}  // namespace

namespace {
engine::EngineLocal<engine::Ref<CharacterBehavior>> player;
}  // namespace

engine::Ref<CharacterBehavior>& InputManager::_player = player.value;

void InputManager::Awake() {
    if (engine::GameObject* tagged = scene().FindWithTag("Player")) Player = tagged->GetComponent<CharacterBehavior>();
    if (Player) _player = Player;
}

void InputManager::Update() {
    // A replaced scene took the shared character with it: take this scene's one.
    if (!_player) {
        if (!Player) return;
        _player = Player;
    }
    CharacterBehavior& player = *_player;
    engine::Engine& engine = scene().engine();
    const engine::VirtualInput& raw = engine.GetSystem<engine::VirtualInput>();
    const engine::EventSystem* events = engine.FindSystem<engine::EventSystem>();
    const bool dialogKey = events && events->keyUsedThisFrame();
    for (const char* name : {"Run", "Jump", "Down", "Fire"}) {
        if (dialogKey && raw.GetButtonDown(name)) dialogHeld_.insert(name);
        else if (!raw.GetButton(name)) dialogHeld_.erase(name);
    }
    // The readings with the dialog's buttons left out.
    struct {
        const engine::VirtualInput& raw;
        const std::set<std::string>& mask;
        float GetAxis(const char* name) const { return raw.GetAxis(name); }
        bool mine(const char* name) const { return mask.count(name) == 0; }
        bool GetButton(const char* name) const { return mine(name) && raw.GetButton(name); }
        bool GetButtonDown(const char* name) const { return mine(name) && raw.GetButtonDown(name); }
        std::vector<bool> GetButtonChanges(const char* name) const {
            return mine(name) ? raw.GetButtonChanges(name) : std::vector<bool>{};
        }
    } input{raw, dialogHeld_};

    player.SetHorizontalMove(input.GetAxis("Horizontal"));
    player.SetVerticalMove(input.GetAxis("Vertical"));
    // Every press and release of this frame in the order they came, so a tap or a quick re-press
    // between two frames is not lost.
    std::vector<bool> run = input.GetButtonChanges("Run");
    for (bool pressed : run) pressed ? player.RunStart() : player.RunStop();
    // Every held frame, so a run asked for in the air starts on landing.
    if (run.empty() && input.GetButton("Run")) player.RunStart();
    for (bool pressed : input.GetButtonChanges("Jump")) pressed ? player.JumpStart() : player.JumpStop();
    for (bool pressed : input.GetButtonChanges("Down"))
        if (pressed) player.GoEnter();
    if (player.currentState == CharacterBehavior::FLOWER) Fire(player, input.GetButtonDown("Fire"), input.GetButton("Fire"));
}

}  // namespace game

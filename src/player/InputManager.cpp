#include "player/InputManager.h"

#include "platform/core/Engine.h"
#include "platform/input/VirtualInput.h"
#include "player/CharacterBehavior.h"

namespace game {

namespace {
// The passage entry lands with the character's power-up and passage handling.
template <class C> void GoEnter(C& character) {
    if constexpr (requires { character.GoEnter(); }) character.GoEnter();
}
}  // namespace

engine::Ref<CharacterBehavior> InputManager::_player;

void InputManager::Awake() {
    if (engine::GameObject* tagged = scene().FindWithTag("Player")) Player = tagged->GetComponent<CharacterBehavior>();
    if (Player) _player = Player;
}

void InputManager::Update() {
    if (!_player) {
        if (!Player) return;
        _player = Player;
    }
    CharacterBehavior& player = *_player;
    const engine::VirtualInput& input = scene().engine().GetSystem<engine::VirtualInput>();

    player.SetHorizontalMove(input.GetAxis("Horizontal"));
    player.SetVerticalMove(input.GetAxis("Vertical"));
    if (input.GetButtonDown("Run") || input.GetButton("Run")) player.RunStart();
    if (input.GetButtonUp("Run")) player.RunStop();
    if (input.GetButtonDown("Jump")) player.JumpStart();
    if (input.GetButtonUp("Jump")) player.JumpStop();
    if (input.GetButtonDown("Down")) GoEnter(player);
    if (player.currentState == CharacterBehavior::FLOWER) {
        // Shooting comes with the flower power's projectiles.
    }
}

}  // namespace game

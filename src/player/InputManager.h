#pragma once
// The one place where player input enters the game: once per frame it reads the virtual axes and
// buttons and calls the matching operations of the player character. The character decides what
// applies (no jump while dead, no passage outside a passage zone, ...).
// A key or pad button that pressed a dialog button in this frame (the pad's A confirms and B
// goes back, and they also jump and fire) stays the dialog's: the character ignores that button
// until it is let go.
#include <set>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class CharacterBehavior;

class InputManager : public engine::Component {
public:
    engine::Ref<CharacterBehavior> Player;  // the character found at creation
    // The character that receives the calls, shared by every instance; refreshed from Player
    // when the scene that held it is gone.
    static engine::Ref<CharacterBehavior>& _player;  // engine-local (InputManager.cpp)

    void Awake() override;
    void Update() override;

private:
    std::set<std::string> dialogHeld_;  // buttons whose press went to a dialog, until released
};

}  // namespace game

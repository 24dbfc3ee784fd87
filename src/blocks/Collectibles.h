#pragma once
// Things the player character picks up by touching them: the level's coins and the power-up
// items blocks release. A touch by the character (its CharacterBehavior) collects the thing: its
// effect, its sound, and the thing's object goes inactive, so each is collected once. Every other
// collider entering the trigger is ignored.
#include "platform/core/Component.h"

namespace engine {
class Collider2D;
}

namespace game {

class CharacterBehavior;

// One more coin in this attempt (a touched coin, or one a block released).
void CountCoin();

class Collectible : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override;

protected:
    virtual void Collect(CharacterBehavior& character) = 0;  // effect and sound
};

class Coin : public Collectible {
protected:
    void Collect(CharacterBehavior& character) override;
};

class Star : public Collectible {
protected:
    void Collect(CharacterBehavior& character) override;
};

class Flower : public Collectible {
protected:
    void Collect(CharacterBehavior& character) override;
};

// The mushroom item gives the mushroom power; it walks with a SimpleWalk on its own motor, turning
// at walls (and, with AvoidFalling, at ledges) by mirroring its picture's object.
class Mushroom : public Collectible {
protected:
    void Collect(CharacterBehavior& character) override;
};

}  // namespace game

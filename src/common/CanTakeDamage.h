#pragma once
// Anything that can be hurt: the character, enemy health, shells. Projectiles call it on whatever they hit.

namespace engine {
class GameObject;
}

namespace game {

class CanTakeDamage {
public:
    virtual ~CanTakeDamage() = default;
    // instigator: the object that dealt the damage (may be null).
    virtual void TakeDamage(int damage, engine::GameObject* instigator) = 0;
};

}  // namespace game

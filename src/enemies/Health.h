#pragma once
// An enemy's hit points. The player's projectiles and stomps hand it damage; it flashes red on
// each hit it survives, and at zero it shuts the enemy down, plays "Die" and removes it 2 s later
// (or lets its FallDown drop it out of the level). A boss's end clears the level.
#include <cstdint>

#include "common/CanTakeDamage.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class Animator;
}

namespace game {

class Health : public engine::Component, public CanTakeDamage {
public:
    int32_t InitialHealth = 1;  // template data
    int32_t CurrentHealth = 1;  // may go below zero
    engine::Color _initialColor = engine::Color::White();
    engine::Ref<engine::Animator> _animator;
    bool isBoss = false;  // template data: its end clears the level, or opens the boss hall's wall

    void Start() override;
    void OnEnable() override;

    void TakeDamage(int damage, engine::GameObject* instigator) override;
    virtual engine::Routine Flicker(engine::Color initialColor, engine::Color flickerColor, float flickerSpeed);
    virtual void DestroyObject();

private:
    engine::Routine DeactivateLater(float seconds);
    bool destroyed_ = false;
};

}  // namespace game

#include "enemies/Beetle.h"

#include <cmath>

#include "common/AudioManager.h"
#include "enemies/Health.h"
#include "enemies/StompTest.h"
#include "platform/core/GameObject.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"

namespace game {

void Beetle::Start() {
    _boxCollider = GetComponent<engine::BoxCollider2D>();
    _health = GetComponent<Health>();
}

void Beetle::Update() { CastRaysAbove(); }

void Beetle::CastRaysAbove() {
    engine::BoxCollider2D* box = _boxCollider.get();
    Health* health = _health.get();
    if (!box || !health) return;
    engine::CharacterMotor* stomper = StompTest(*box, NumberOfRays, PlayerMask);
    if (!stomper) return;
    // The bounce replaces the fall: added to a fast landing it would leave him falling onto the
    // enemy again next frame, a second stomp from one landing.
    stomper->SetVerticalForce(KnockbackForce);
    if (health->isBoss) stomper->AddHorizontalForce(-KnockbackForce * transform().localScale().x);
    health->TakeDamage(DamagePerStomp, &gameObject());
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCharacterStomp();
}

}  // namespace game

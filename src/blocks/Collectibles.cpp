#include "blocks/Collectibles.h"

#include <cmath>

#include "blocks/Mushroom.h"
#include "common/AudioManager.h"
#include "common/GameManager.h"
#include "common/MMAnimator.h"
#include "common/MMDebug.h"
#include "platform/core/GameObject.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "player/CharacterBehavior.h"

namespace game {

void CountCoin() {
    // The HUD reads the count from here; this is the one place a coin is added.
    GameManager::_gotCoin += 1;
}

void Collectible::OnTriggerEnter2D(engine::Collider2D& other) {
    auto* character = other.gameObject().GetComponent<CharacterBehavior>();
    if (!character) return;
    Collect(*character);
    gameObject().SetActive(false);
}

void Coin::Collect(CharacterBehavior& /*character*/) {
    CountCoin();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCharacterHitCoin();
}

namespace {
void PlayPowerUp() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayHitMushRoom();
}
}  // namespace

void Star::Collect(CharacterBehavior& character) {
    character.GetShield();
    PlayPowerUp();
}

void Flower::Collect(CharacterBehavior& character) {
    character.GetFlower();
    PlayPowerUp();
}

void Mushroom::Collect(CharacterBehavior& character) {
    character.GetMushRoom();
    PlayPowerUp();
}

// --- The walking mushroom ----------------------------------------------------------------

void Mushroom::Awake() {
    _controller = GetComponent<engine::CharacterMotor>();
    _direction = GoesRightInitially ? engine::Vector2{1, 0} : engine::Vector2{-1, 0};
    _animator = gameObject().GetComponentInChildren<engine::Animator>();
    auto* sprite = gameObject().GetComponentInChildren<engine::SpriteRenderer>();
    _look = sprite ? &sprite->gameObject() : &gameObject();
}

void Mushroom::Update() {
    if (engine::CharacterMotor* motor = _controller.get()) motor->SetHorizontalForce(_direction.x * Speed);
    CheckForWalls();
    if (AvoidFalling) CheckForHoles();
    if (_animator) UpdateAnimator();
}

void Mushroom::UpdateAnimator() {
    if (_animator && _controller) MMAnimator::UpdateAnimatorFloat(*_animator, "Speed", std::fabs(_controller->Speed().x));
}

void Mushroom::CheckForWalls() {
    engine::CharacterMotor* motor = _controller.get();
    if (!motor) return;
    if ((_direction.x < 0 && motor->State().IsCollidingLeft) || (_direction.x > 0 && motor->State().IsCollidingRight))
        ChangeDirection();
}

void Mushroom::CheckForHoles() {
    engine::CharacterMotor* motor = _controller.get();
    engine::BoxCollider2D* box = motor ? motor->BoxCollider() : nullptr;
    if (!box) return;
    // From the middle of the box: objects stand at their cell's corner, the box in the cell.
    engine::Rect bounds = box->Bounds();
    engine::Vector3 at = transform().position();
    float x = bounds.center().x + _direction.x * (HoleDetectionOffset.x + std::fabs(bounds.width) * 0.5f);
    float y = at.y + HoleDetectionOffset.y - transform().localScale().y * 0.5f;
    engine::RaycastHit2D ground = MMDebug::RayCast({x, y}, engine::Vector2::Down(), HoleDetectionRaycastLength,
                                                   engine::LayerMask::GetMask({"Platforms"}));
    if (!ground) ChangeDirection();
}

void Mushroom::ChangeDirection() {
    _direction = _direction * -1.0f;
    engine::GameObject* look = _look ? _look.get() : &gameObject();
    engine::Vector3 s = look->transform().localScale();
    look->transform().SetLocalScale({-s.x, s.y, s.z});
}

}  // namespace game

#include "blocks/Block.h"

#include <cmath>

#include "blocks/Collectibles.h"
#include "common/AudioManager.h"
#include "common/MMAnimator.h"
#include "common/MMDebug.h"
#include "common/MMMoveObject.h"
#include "enemies/GiveDamageToPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/motor/MovingPlatform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

using engine::Vector3;

void Block::Start() {
    _animator = GetComponent<engine::Animator>();
    _restPosition = transform().position();
    GetSpawnItem();
    GetEffectGenerate();
    numberOfHitsLeft = NumberOfAllowedHits;
    if (currentBlockType == BLOCK_TYPE::BONUS_BLOCK) {
        if (_animator) MMAnimator::UpdateAnimatorBool(*_animator, "Off", NumberOfAllowedHits < 1);
    } else {
        SetSprite();
    }
}

void Block::GetSpawnItem() {
    // One draw per block: every release of this block is the same item.
    int r = scene().engine().random().Range(0, 4);
    switch (currentItemGenerateType) {
        case ITEM_GENERATE_TYPE::COIN: SpawnedObject = itemGenerate[0]; break;
        case ITEM_GENERATE_TYPE::STAR: SpawnedObject = itemGenerate[1]; break;
        case ITEM_GENERATE_TYPE::MUSHROOM: SpawnedObject = itemGenerate[r < 3 ? 2 : 3]; break;
        case ITEM_GENERATE_TYPE::FLOWER: SpawnedObject = itemGenerate[3]; break;
        case ITEM_GENERATE_TYPE::NONE: SpawnedObject = {}; break;
    }
}

void Block::GetEffectGenerate() {
    int type = static_cast<int>(currentBlockSpriteType);
    effectGenerate = type >= 0 && type < 3 ? effectGenerateArr[type] : engine::Template{};
}

void Block::SetSprite() {
    if (_animator) _animator->SetEnabled(false);
    int type = static_cast<int>(currentBlockSpriteType);
    if (type < 0 || type > 2) return;
    if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->sprite = blockSprite[type];
}

void Block::SetSpriteOff() {
    int type = static_cast<int>(currentBlockSpriteType);
    if (type < 0 || type > 2) return;
    if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->sprite = blockSpriteOff[type];
}

namespace {

// A body standing on the ground, not jumping and not lifted by its platform, has not come up into
// the block: it was put under it (level start, respawn), walked in under it, or the block came back
// down onto it from a bump. Its head rests in the trigger, which lies in the block's bottom edge.
bool LiftedByPlatform(const engine::CharacterMotor& motor) {
    engine::GameObject* ground = motor.StandingOn();
    auto* platform = ground ? ground->GetComponent<engine::IMovingPlatform>() : nullptr;
    return motor.State().IsGrounded && platform && platform->PlatformVelocity().y > 0;
}

bool RestsUnder(const engine::CharacterMotor& motor) {
    return motor.State().IsGrounded && motor.Speed().y <= 0 && !LiftedByPlatform(motor);
}

}  // namespace

void Block::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& hitter = other.gameObject();
    auto* motor = hitter.GetComponent<engine::CharacterMotor>();
    if (!motor) return;
    Vector3 at = transform().position();
    Vector3 from = hitter.transform().position();
    if (std::fabs(at.x - from.x) > delta) return;
    if (numberOfHitsLeft == 0) return;
    if (!(from.y < at.y)) return;
    if (RestsUnder(*motor)) return;
    // The head stops at the block: rising on, it would follow the bump up and be met (and
    // counted again) by the block coming back down. A body lifted by its platform lets go of it.
    if (motor->Speed().y > 0) motor->SetVerticalForce(0);
    if (LiftedByPlatform(*motor)) motor->LeaveMovingPlatform();
    if (currentItemGenerateType == ITEM_GENERATE_TYPE::NONE) {
        if (currentBlockType == BLOCK_TYPE::DESTROYABLE_BLOCK) Shatter();
        else Bounce();  // a bonus block without item only bumps, and never wears out
        return;
    }
    Release();
}

void Block::Shatter() {
    CheckEnemyUp();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCharacterDestroyBlock();
    Vector3 at = transform().position();
    scene().Instantiate(effectGenerate, {at.x, at.y + 2.5f, at.z}, transform().rotation());
    StartCoroutine(DisableSprite());
}

void Block::Release() {
    numberOfHitsLeft -= 1;
    Vector3 at = _restPosition;
    engine::GameObject* item = scene().Instantiate(SpawnedObject, at, 0);
    Bounce();
    engine::Collider2D* itemCollider = item ? item->GetComponent<engine::Collider2D>() : nullptr;
    if (itemCollider) itemCollider->SetEnabled(false);
    AudioManager* audio = AudioManager::Instance();
    if (currentItemGenerateType == ITEM_GENERATE_TYPE::COIN) {
        if (audio) {
            audio->PlayCharacterHitCoin();
            audio->PlayCharacterHitBlock();
        }
        CountCoin();  // counted here: the coin only shows itself, it is never touched
        if (item) StartCoroutine(MMMoveObject::BounceObject(item->transform(), at, {at.x, at.y + 8, 0}, 0.25f));
    } else {
        if (audio) {
            audio->PlayCharacterHitBlock();
            audio->PlayMushRoomAppear();
        }
        engine::BoxCollider2D* box = SolidBox();
        float rise = box ? std::fabs(box->size().y) : 1;
        // The block's kind decides the speed, also for the flower a mushroom block drew.
        float time = currentItemGenerateType == ITEM_GENERATE_TYPE::MUSHROOM ? 0.05f : 0.15f;
        if (item) StartCoroutine(MMMoveObject::MoveObject(item->transform(), at, {at.x, at.y + rise, 0}, time));
    }
    if (currentBlockType == BLOCK_TYPE::BONUS_BLOCK && numberOfHitsLeft == 0 && _animator)
        MMAnimator::UpdateAnimatorBool(*_animator, "Off", true);
}

void Block::Bounce() {
    // From where the block rests, not where it is: a hit during a bump would leave it raised.
    Vector3 at = _restPosition;
    StartCoroutine(MMMoveObject::BounceObject(transform(), at, {at.x, at.y + 0.5f, 0}, 0.05f));
    if (currentBlockType == BLOCK_TYPE::DESTROYABLE_BLOCK) StartCoroutine(ChangeSprite());
}

engine::Routine Block::ChangeSprite() {
    co_await engine::WaitForSeconds{0.05f};
    SetSpriteOff();
}

engine::Routine Block::DisableSprite() {
    if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->SetEnabled(false);
    co_await engine::WaitForSeconds{0.15f};
    scene().Destroy(&gameObject());
}

void Block::CheckEnemyUp() {
    // Up the middle of the block: positions are cell corners, an enemy stands on the cell's centre.
    engine::BoxCollider2D* box = SolidBox();
    Vector3 at = transform().position();
    engine::Vector2 origin = box ? engine::Vector2{box->Bounds().center().x, at.y} : at.xy();
    engine::RaycastHit2D hit =
        MMDebug::RayCast(origin, engine::Vector2::Up(), 50, engine::LayerMask::GetMask({"Enemies"}));
    if (!hit) return;
    if (auto* enemy = hit.gameObject->GetComponent<GiveDamageToPlayer>()) enemy->Die();
}

engine::BoxCollider2D* Block::SolidBox() const {
    for (engine::BoxCollider2D* box : gameObject().GetComponentsInChildren<engine::BoxCollider2D>())
        if (!box->isTrigger) return box;
    return nullptr;
}

}  // namespace game

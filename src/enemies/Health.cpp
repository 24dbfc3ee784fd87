#include "enemies/Health.h"

#include "common/GameManager.h"
#include "common/Hud.h"
#include "common/MMAnimator.h"
#include "enemies/EnemyContact.h"
#include "enemies/EnemyEffects.h"
#include "enemies/ScriptComponents.h"
#include "platform/core/GameObject.h"
#include "enemies/BossWall.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

void Health::Start() {
    CurrentHealth = InitialHealth;
    if (auto* renderer = GetComponent<engine::SpriteRenderer>()) _initialColor = renderer->color;
    _animator = GetComponent<engine::Animator>();
}

void Health::OnEnable() { CurrentHealth = InitialHealth; }

void Health::TakeDamage(int damage, engine::GameObject* /*instigator*/) {
    if (LoseHitPoints(gameObject(), CurrentHealth, damage)) DestroyObject();
    else StartCoroutine(Flicker(_initialColor, kHurtColor, kHurtFlickerSpeed));
}

engine::Routine Health::Flicker(engine::Color initialColor, engine::Color flickerColor, float flickerSpeed) {
    return HurtFlicker(GetComponent<engine::SpriteRenderer>(), initialColor, flickerColor, flickerSpeed);
}

void Health::DestroyObject() {
    // One end only: a second lethal hit in the same moment (two shots, a shot and a stomp) must not
    // clear the level again or start a second removal.
    if (destroyed_) return;
    destroyed_ = true;
    engine::GameObject& o = gameObject();
    DisableScripts(o);
    if (o.transform().Find("Net") && o.transform().childCount() > 0) o.transform().GetChild(0)->gameObject().SetActive(false);
    if (auto* collider = o.GetComponent<engine::Collider2D>()) {
        collider->SetEnabled(false);  // no contact for the rest of this frame either
        scene().Destroy(collider);
    }
    // In a boss hall its end opens the wall to the castle gate (BossWall); elsewhere it clears the level.
    if (isBoss && !scene().FindComponent<BossWall>())
        if (Hud* hud = GameManager::_UIManager.get()) hud->LevelClear();
    // Without a fallen look (the flyers) it would hang in the air unchanged: it vanishes at once.
    engine::Animator* fallen = FallenLook(o);
    if (!fallen) {
        Vanish(o);
        return;
    }
    MMAnimator::UpdateAnimatorBool(*fallen, "Die", true);
    EnemyEffects::Play(o, &EnemyEffects::defeat);
    if (!StartFall(o)) StartCoroutine(DeactivateLater(2));
}

engine::Routine Health::DeactivateLater(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    gameObject().SetActive(false);
}

}  // namespace game

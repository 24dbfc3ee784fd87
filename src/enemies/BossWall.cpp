/*
 * Decides on each physics step whether a wall cell is solid and visible. The bosses and the player
 * are looked up once at the start; after that their current state is read afresh, so nothing has
 * to tell the wall about a death or a respawn.
 */
#include "enemies/BossWall.h"

#include "enemies/GiveDamageToPlayer.h"
#include "enemies/Health.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "player/CharacterBehavior.h"

namespace game {

std::vector<engine::Ref<Health>> BossWall::Bosses(const engine::Scene& scene) {
    std::vector<engine::Ref<Health>> bosses;
    for (Health* health : scene.FindComponents<Health>())
        if (health->isBoss) bosses.emplace_back(health);
    return bosses;
}

// An empty list gives false, so without bosses both kinds stay open. Destroyed or inactive bosses
// count as fallen.
bool BossWall::BossStanding(const std::vector<engine::Ref<Health>>& bosses) {
    for (const engine::Ref<Health>& ref : bosses) {
        Health* health = ref.get();
        if (!health || !health->gameObject().activeInHierarchy() || health->CurrentHealth <= 0) continue;
        // A knocked-out boss may still have hit points, so the health test alone would keep the
        // wall shut.
        auto* contact = health->GetComponent<GiveDamageToPlayer>();
        if (contact && contact->knockedOut()) continue;
        return true;
    }
    return false;
}

void BossWall::Start() {
    bosses_ = Bosses(scene());
    if (engine::GameObject* o = scene().FindWithTag("Player")) player_ = o->GetComponent<CharacterBehavior>();
    SetClosed(!closesBehind && BossStanding(bosses_));
}

void BossWall::FixedUpdate() {
    bool standing = BossStanding(bosses_);
    // A dead player is never past, so the door opens again when he dies.
    SetClosed(standing && (!closesBehind || PlayerPast()));
}

// The player's whole body beyond the door's cell (the cell spans [x, x + 1]), alive: closing on a
// body still in the doorway would shut him inside the wall.
bool BossWall::PlayerPast() const {
    CharacterBehavior* player = player_.get();
    if (!player || player->BehaviorState.IsDead || !player->gameObject().activeInHierarchy()) return false;
    auto* body = player->GetComponent<engine::Collider2D>();
    float left = body ? body->Bounds().xMin() : player->transform().position().x;
    // With the door at x = 10 his left edge must be beyond 11; exactly 11 still counts as inside.
    return left > transform().position().x + 1;
}

void BossWall::SetClosed(bool closed) {
    closed_ = closed;
    // Only the components are switched, as the object must stay active to get its next physics
    // step.
    for (engine::Collider2D* c : gameObject().GetComponents<engine::Collider2D>()) c->SetEnabled(closed);
    if (auto* look = GetComponent<engine::SpriteRenderer>()) look->SetEnabled(closed);
}

}  // namespace game

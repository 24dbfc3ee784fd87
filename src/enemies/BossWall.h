#pragma once
// The walls of a boss hall, two kinds of one component, each a solid cell on the ground layer:
//   gate (closesBehind = false)  stands from the start until every boss of the level has fallen;
//   door (closesBehind = true)   stands open until the player is wholly past it, then closes behind
//                                him while a boss stands; a respawn on its near side finds it open.
// A boss has fallen when its hit points are gone or it was knocked out (a star, a kicked shell).
//   auto* wall = o.AddComponent<BossWall>();  // on a 1x1 solid collider and a sprite
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class CharacterBehavior;
class Health;

class BossWall : public engine::Component {
public:
    bool closesBehind = false;

    void Start() override;
    void FixedUpdate() override;

    bool closed() const { return closed_; }
    // Some boss of the scene still stands.
    static bool BossStanding(const std::vector<engine::Ref<Health>>& bosses);
    static std::vector<engine::Ref<Health>> Bosses(const engine::Scene& scene);

private:
    void SetClosed(bool closed);
    bool PlayerPast() const;

    engine::Ref<CharacterBehavior> player_;  // the one tagged "Player"
    std::vector<engine::Ref<Health>> bosses_;  // found once: the level is whole when walls start
    bool closed_ = true;
};

}  // namespace game

#pragma once
// The mushroom item: walks along the ground on its own motor, turns at walls and, with
// AvoidFalling, at ledges; a touch by the player character gives the mushroom power.
//
// The object carries a CharacterMotor, its trigger (first collider: the one a releasing block
// switches off during the rise), its solid box and optionally an animator (float "Speed"). Its
// picture may sit on a child centred in the cell: turning mirrors that child, so the body stays in
// its cell (mirroring the whole object would swing the body across the object's corner).
#include "blocks/Collectibles.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class Animator;
class CharacterMotor;
class GameObject;
}  // namespace engine

namespace game {

class Mushroom : public Collectible {
public:
    float Speed = 0;
    bool GoesRightInitially = true;
    bool AvoidFalling = false;
    engine::Vector3 HoleDetectionOffset{0, 0, 0};
    float HoleDetectionRaycastLength = 1;
    engine::Ref<engine::CharacterMotor> _controller;
    engine::Vector2 _direction{1, 0};
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::GameObject> _look;  // what turns: the sprite's object

    void Awake() override;
    void Update() override;

    virtual void UpdateAnimator();
    virtual void CheckForWalls();
    virtual void CheckForHoles();
    virtual void ChangeDirection();

protected:
    void Collect(CharacterBehavior& character) override;
};

}  // namespace game

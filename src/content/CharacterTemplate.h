#pragma once
// The player character of the play scene and its effects.
//
// The character object stands at the top-left corner of its map cell like every level object:
// its position is the top of a one-cell body, so on the ground of the shipped levels (top at
// y = -14) it walks at y = -13. The look (small, big, flower outfit) is chosen by the animator
// from "Mushroom" and "Flower"; the body box is one cell tall for the small outfit and grows to the
// big outfits' figure (two cells less the helmet's top margin) with them.
#include <memory>

#include "platform/core/Template.h"
#include "platform/render/Animator.h"

namespace engine {
class GameObject;
}

namespace game::content {

// Tuning of the character template.
struct CharacterTuning {
    static constexpr float Gravity = -35;        // units per second squared
    static constexpr float JumpHeight = 4.2f;    // clears a 4-cell wall
    static constexpr float WalkSpeed = 8;
    static constexpr float RunSpeed = 16;
    static constexpr float CrouchSpeed = 4;
    static constexpr float WallJumpPush = 4;     // sideways speed away from the wall
    static constexpr float WallJumpHeight = 2.5f; // height the wall jump's upward speed reaches
    static constexpr float BodyWidth = 0.75f;
    static constexpr float BodyHeight = 0.96f;
    static constexpr float BigBodyHeight = 1.875f;  // the 64-pixel frames' figure starts 4 pixels down
    // The flower's fire: a shot per press, and about three a second while the button is held.
    static constexpr float FireRate = 0.3f;
    static constexpr float ShotSpeed = 14;       // plus the runner's own speed
    static constexpr int ShotDamage = 1;         // one shot fells the common enemies
    static constexpr float ShotTimeToLive = 1.1f; // about half a view at walking pace
};

// Fills `player` (an empty scene object) with the character: tag "Player", layer "Player",
// CharacterMotor, body box, head probe, sprite, animator, CharacterBehavior and PlayerBounds.
void BuildCharacter(engine::GameObject& player);

// The animation state machine: every parameter the character feeds, states per outfit.
std::shared_ptr<engine::AnimatorController> CharacterAnimator();

// Landing dust at the feet and circling stars at a hit; both remove themselves.
engine::Template TouchTheGroundEffect();
engine::Template HurtEffect();
// The flower's fireball and the embers it leaves where it goes out.
engine::Template FireballShot();
engine::Template ShotBurstEffect();

}  // namespace game::content

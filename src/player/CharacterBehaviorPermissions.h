#pragma once
// Ability switches of the player character.

namespace game {

struct CharacterBehaviorPermissions {
    bool RunEnabled = true;
    bool DashEnabled = true;
    bool JetpackEnabled = true;      // no jetpack in this game
    bool JumpEnabled = true;         // jumping and the jump cut
    bool CrouchEnabled = true;
    bool ShootEnabled = true;        // shooting is gated by the power level instead
    bool WallJumpEnabled = true;     // the wall jump follows from WallClinging alone
    bool WallClingingEnabled = true;
    bool MeleeAttackEnabled = true;  // no melee in this game
    bool DanglingEnabled = true;     // the ledge test
};

}  // namespace game

#pragma once
// The flower's shooter on the player character. The input calls it while the flower power is held;
// the shots themselves arrive with the projectiles, until then both calls do nothing.
#include "platform/core/Component.h"

namespace game {

class CharacterShoot : public engine::Component {
public:
    void ShootOnce() {}   // one shot at once, with sound
    void ShootStart() {}  // automatic fire while the button is held
};

}  // namespace game

#pragma once
// The trigger objects that steer a level, each acting on every entry of the player (an object
// carrying a CharacterBehavior) and on nothing else:
//   CheckPoint  the next respawn is here (the last one touched wins, wherever it is);
//   Finish      the camera stops and the flag slides 9 units down in a second;
//   CastleGate  the player leaves the level: he is switched off, the HUD shows the level clear.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class GameObject;
}

namespace game {

class CheckPoint : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

class Finish : public engine::Component {
public:
    static constexpr float kFlagDrop = 9;       // units
    static constexpr float kFlagSeconds = 1;

    engine::Ref<engine::GameObject> flagObj;  // lowered on every touch, from wherever it is then

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    // Slides the flag from startPos to endPos in `time` seconds, one step per frame.
    engine::Routine MoveFlag(engine::Vector3 startPos, engine::Vector3 endPos, float time);
};

class CastleGate : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game

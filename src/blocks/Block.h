#pragma once
// A block that reacts to hits from below: a breakable block shatters, a bonus block (or a
// breakable block with an item) releases its item until its hits are used up. The level loader
// sets its kind, look and item from the map before its first frame.
//
// The object carries a sprite renderer, an animator (bonus blocks: bool "Off" shows the spent
// look), its solid box (a child on the "Platforms" layer; its height is how far released items
// rise) and the trigger through which hits arrive.
#include <array>

#include "common/BlockKind.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/render/Sprite.h"

namespace engine {
class Animator;
class BoxCollider2D;
class Collider2D;
}  // namespace engine

namespace game {

class Block : public BlockKind {
public:
    int32_t NumberOfAllowedHits = 3;  // items released before the block is spent
    engine::Ref<engine::Animator> _animator;
    int32_t numberOfHitsLeft = 0;
    engine::Template SpawnedObject;   // the item this block releases (drawn once at setup)
    engine::Template effectGenerate;  // the break effect of its look
    std::array<engine::Sprite, 3> blockSprite;     // normal look per sprite type
    std::array<engine::Sprite, 3> blockSpriteOff;  // spent look per sprite type
    std::array<engine::Template, 4> itemGenerate;  // coin, star, mushroom, flower
    std::array<engine::Template, 3> effectGenerateArr;  // break effect per sprite type
    float delta = 1.0f;  // largest sideways distance of a hitter that counts

    void Start() override;  // setup on the first frame
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    virtual void CheckEnemyUp();

    void GetSpawnItem();
    void GetEffectGenerate();
    void SetSprite();
    void SetSpriteOff();
    void Bounce();
    engine::Routine ChangeSprite();
    engine::Routine DisableSprite();

private:
    void Shatter();
    void Release();
    engine::BoxCollider2D* SolidBox() const;

    engine::Vector3 _restPosition{0, 0, 0};  // where the block stands when not bumped
};

}  // namespace game

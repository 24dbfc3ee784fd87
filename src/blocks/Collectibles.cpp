#include "blocks/Collectibles.h"

#include <cstdint>
#include <limits>

#include "common/AudioManager.h"
#include "common/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "player/CharacterBehavior.h"

namespace game {

void CountCoin() {
    // The HUD reads the count from here; this is the one place a coin is added. A total from a
    // tampered save stops at the largest the store can hold.
    if (GameManager::_gotCoin < std::numeric_limits<int32_t>::max()) GameManager::_gotCoin += 1;
}

void Collectible::OnTriggerEnter2D(engine::Collider2D& other) {
    auto* character = other.gameObject().GetComponent<CharacterBehavior>();
    if (!character) return;
    Collect(*character);
    gameObject().SetActive(false);
}

void Coin::Collect(CharacterBehavior& /*character*/) {
    CountCoin();
    // The count is already raised, so with no audio manager the coin still counts and only its
    // sound is skipped.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCharacterHitCoin();
}

namespace {
void PlayPowerUp() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayHitMushRoom();
}
}  // namespace

void Star::Collect(CharacterBehavior& character) {
    character.GetShield();
    PlayPowerUp();
}

void Flower::Collect(CharacterBehavior& character) {
    character.GetFlower();
    PlayPowerUp();
}

void Mushroom::Collect(CharacterBehavior& character) {
    character.GetMushRoom();
    PlayPowerUp();
}

}  // namespace game

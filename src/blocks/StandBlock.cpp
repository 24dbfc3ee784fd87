/*
 * Runs the crumble as a coroutine started on the block itself, so the trigger handler returns at
 * once and the waits play out over later frames.
 */
#include "blocks/StandBlock.h"

#include "platform/core/GameObject.h"
#include "platform/motor/CharacterController2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "player/CharacterBehavior.h"

namespace game {

void StandBlock::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& o = other.gameObject();
    if (o.GetComponent<CharacterBehavior>() || o.GetComponent<engine::CharacterController2D>()) StartCoroutine(Break());
}

engine::Routine StandBlock::Break() {
    auto show = [this](int i) {
        if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->sprite = frame[i];
    };
    // With _timeToBreak at 0.5 the look changes after about 0.5 and 1 seconds, and the block goes
    // at 1.5.
    co_await engine::WaitForSeconds{_timeToBreak};
    show(1);
    co_await engine::WaitForSeconds{_timeToBreak};
    show(2);
    co_await engine::WaitForSeconds{_timeToBreak};
    gameObject().SetActive(false);
}

}  // namespace game

/*
 * Helpers for taking an enemy out of play, working on whatever components the object happens to
 * have.
 */
#include "enemies/ScriptComponents.h"

#include "common/MMAnimator.h"
#include "level/FallDown.h"
#include "level/LevelFloor.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

namespace {

// A list of what to keep: a component type not named here is switched off by DisableScripts.
// FallDown has to stay on, since its FixedUpdate does the actual falling.
bool StaysOnAtDeath(engine::Component* c) {
    return dynamic_cast<engine::Collider2D*>(c) || dynamic_cast<engine::Animator*>(c) ||
           dynamic_cast<engine::SpriteRenderer*>(c) || dynamic_cast<engine::ParticleSystem*>(c) ||
           dynamic_cast<engine::AudioSource*>(c) || dynamic_cast<FallDown*>(c) || dynamic_cast<SwitchOffBelowLevel*>(c);
}

}  // namespace

void DisableScripts(engine::GameObject& object) {
    for (engine::Component* c : object.GetComponents<engine::Component>())
        if (!StaysOnAtDeath(c)) c->SetEnabled(false);
}

// The parameter's type is checked too, so a "Die" that is not a bool gives null.
engine::Animator* FallenLook(const engine::GameObject& object) {
    auto* animator = object.GetComponent<engine::Animator>();
    bool canFall = animator && MMAnimator::HasParameterOfType(*animator, "Die", engine::AnimatorParameterType::Bool);
    return canFall ? animator : nullptr;
}

// False leaves the removal of the object to the caller.
bool StartFall(engine::GameObject& object) {
    auto* fall = object.GetComponent<FallDown>();
    if (fall) fall->Fall();
    return fall != nullptr;
}

}  // namespace game

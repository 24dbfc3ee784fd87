/*
 * Each setter first scans the animator's parameter list through HasParameterOfType and forwards
 * the value only on a match. The guard costs a linear search per call, and a skipped set leaves no
 * trace for the caller.
 */
#include "common/MMAnimator.h"

namespace game {

using engine::AnimatorParameterType;

bool MMAnimator::HasParameterOfType(const engine::Animator& self, const std::string& name,
                                    AnimatorParameterType type) {
    // The cheap kind test comes first, so strings are compared only for parameters of that kind. A
    // "Speed" declared as Float does not match a request for Bool, and an empty list gives false.
    for (const engine::AnimatorParameter& p : self.parameters())
        if (p.type == type && p.name == name) return true;
    return false;
}

void MMAnimator::UpdateAnimatorBool(engine::Animator& animator, const std::string& parameterName, bool value) {
    if (HasParameterOfType(animator, parameterName, AnimatorParameterType::Bool)) animator.SetBool(parameterName, value);
}

void MMAnimator::UpdateAnimatorFloat(engine::Animator& animator, const std::string& parameterName, float value) {
    if (HasParameterOfType(animator, parameterName, AnimatorParameterType::Float))
        animator.SetFloat(parameterName, value);
}

void MMAnimator::UpdateAnimatorInteger(engine::Animator& animator, const std::string& parameterName, int value) {
    if (HasParameterOfType(animator, parameterName, AnimatorParameterType::Int))
        animator.SetInteger(parameterName, value);
}

void MMAnimator::SetAnimatorTrigger(engine::Animator& animator, const std::string& parameterName) {
    if (HasParameterOfType(animator, parameterName, AnimatorParameterType::Trigger)) animator.SetTrigger(parameterName);
}

}  // namespace game

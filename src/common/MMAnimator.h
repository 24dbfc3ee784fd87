#pragma once
// Guarded animator setters: a parameter is set only if the state machine has one of exactly
// that name and kind, so a template whose animator lacks a parameter just ignores the call.
#include <string>

#include "platform/render/Animator.h"

namespace game {

class MMAnimator {
public:
    // Exact, case-sensitive name and the same kind.
    static bool HasParameterOfType(const engine::Animator& self, const std::string& name,
                                   engine::AnimatorParameterType type);

    static void UpdateAnimatorBool(engine::Animator& animator, const std::string& parameterName, bool value);
    static void UpdateAnimatorFloat(engine::Animator& animator, const std::string& parameterName, float value);
    static void UpdateAnimatorInteger(engine::Animator& animator, const std::string& parameterName, int value);
    static void SetAnimatorTrigger(engine::Animator& animator, const std::string& parameterName);
};

}  // namespace game

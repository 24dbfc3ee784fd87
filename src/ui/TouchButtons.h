#pragma once
// Shows the touch zones of the input module; a pressed zone is drawn brighter. Goes on a
// full-screen canvas of any scene that takes touch input.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class UIImage;
}

namespace game {

class TouchButtons : public engine::Component {
public:
    void Awake() override;
    void Update() override;

private:
    std::vector<engine::Ref<engine::UIImage>> images_;
};

}  // namespace game

#pragma once
// Builds the ad wrapper when its object is created and keeps it for the whole run: the object
// survives scene loads. Game code finds it by searching the loaded scene for this component.
#include <memory>

#include "ads/AdsManager.h"
#include "platform/core/Component.h"

namespace game {

class AdsControl : public engine::Component {
public:
    std::unique_ptr<AdsManager> adsManager;

    void Awake() override;

    // The first one in the loaded scene, or null.
    static AdsControl* Find(engine::Scene& scene);
};

}  // namespace game

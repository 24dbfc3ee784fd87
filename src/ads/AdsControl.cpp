/*
 * Turns the ad unit identifiers from the settings into one AdsManager, and keeps the object that
 * owns it across scene loads.
 */
#include "ads/AdsControl.h"

#include "platform/core/Scene.h"
#include "platform/settings/Config.h"

namespace game {

void AdsControl::Awake() {
    const engine::Config& settings = engine::Config::Instance();
    // Fields not filled in below, the app identifier among them, stay empty strings.
    AdsConfiguration configuration;
    configuration.Android_BannerID = settings.bannerAdUnitId();
    configuration.Android_InterstitialID = settings.interstitialAdUnitId();
    configuration.Android_VideoRewordID = settings.rewardedAdUnitId();
    adsManager = std::make_unique<AdsManager>(configuration);
    adsManager->RequestAllAds();
    scene().DontDestroyOnLoad(&gameObject());
}

AdsControl* AdsControl::Find(engine::Scene& scene) { return scene.FindComponent<AdsControl>(); }

}  // namespace game

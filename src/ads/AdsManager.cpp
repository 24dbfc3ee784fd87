/*
 * Copies the Android identifiers, starts the ad SDK and then builds the three ad objects.
 * Initialize comes first because an ad object with a unit identifier already requests an ad while
 * it is being built.
 */
#include "ads/AdsManager.h"

#include "platform/core/Log.h"

namespace game {

AdsManager::AdsManager(const AdsConfiguration& configuration)
    : appID(configuration.Android_AppID),
      banner_ID(configuration.Android_BannerID),
      interstitial_ID(configuration.Android_InterstitialID),
      showRewardVideo_key(configuration.Android_VideoRewordID) {
    engine::ads::Initialize(appID);
    adsBanner = std::make_unique<AdsBanner>(banner_ID, engine::ads::AdSize::SmartBanner, engine::ads::AdPosition::Top);
    adsInterstitial = std::make_unique<AdsInterstitial>(interstitial_ID);
    adsRewardedVideo = std::make_unique<AdsRewardedVideo>(showRewardVideo_key);
    if (banner_ID.empty()) engine::Log::Info("ads: no banner unit identifier, banners are off");
    if (interstitial_ID.empty()) engine::Log::Info("ads: no interstitial unit identifier, interstitials are off");
}

void AdsManager::RequestAllAds() {
    // No tests are needed: the constructor makes all three objects, and one that is switched off
    // ignores the request.
    adsBanner->RequestAds();
    adsInterstitial->RequestInterstitial();
    adsRewardedVideo->RequestRewardVideoAds();
}

}  // namespace game

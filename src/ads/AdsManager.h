#pragma once
// Owns one banner (smart size, top of the screen), one interstitial and one rewarded video, built
// from the Android entries of a configuration.
#include <memory>
#include <string>

#include "ads/AdsConfiguration.h"
#include "ads/AdsFormats.h"

namespace game {

class AdsManager {
public:
    explicit AdsManager(const AdsConfiguration& configuration);

    // Requests a banner, an interstitial and a rewarded video, in this order.
    void RequestAllAds();

    std::string appID, banner_ID, interstitial_ID, showRewardVideo_key;
    std::unique_ptr<AdsBanner> adsBanner;
    std::unique_ptr<AdsInterstitial> adsInterstitial;
    std::unique_ptr<AdsRewardedVideo> adsRewardedVideo;
};

}  // namespace game

#pragma once
// The three kinds of ad, each owning its SDK object and its request builder, each forwarding the
// SDK's events to optional class-wide listeners (the game registers none). A kind built with an
// empty unit identifier is switched off: it makes no SDK object and its calls do nothing.
#include <functional>
#include <memory>
#include <string>

#include "ads/AdsRequest.h"
#include "platform/ads/AdsSdk.h"

namespace game {

class AdsBanner {
public:
    inline static std::function<void()> onAdLoaded;
    inline static std::function<void(const std::string&)> onAdFailedToLoad;
    inline static std::function<void()> onAdOpening, onAdClosed, onAdLeavingApplication;

    // Makes the view and requests a first ad.
    AdsBanner(const std::string& adUnitId, engine::ads::AdSize size, engine::ads::AdPosition position);

    void RequestAds();
    void ShowBanner();  // loads a fresh ad, then shows the view
    void HideBanner();
    bool on() const { return bannerView != nullptr; }

    std::unique_ptr<engine::ads::BannerView> bannerView;
    AdsRequest adsRequest;

private:
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& reason);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
};

class AdsInterstitial {
public:
    inline static std::function<void()> onAdLoaded;
    inline static std::function<void(const std::string&)> onAdFailedToLoad;
    inline static std::function<void()> onAdOpening, onAdClosed, onAdLeavingApplication;

    explicit AdsInterstitial(const std::string& adUnitId);

    void RequestInterstitial();
    bool IsLoaded() const;
    // Shows a loaded ad; without one it requests one and shows nothing.
    void ShowInterstitial();
    bool on() const { return interstitial != nullptr; }

    std::unique_ptr<engine::ads::InterstitialAd> interstitial;
    AdsRequest adsRequest;

private:
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& reason);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
};

class AdsRewardedVideo {
public:
    inline static std::function<void()> onVideoLoaded;
    inline static std::function<void(const std::string&)> onVideoFailedToLoad;
    inline static std::function<void()> onVideoOpened, onVideoStarted, onVideoClosed, onVideoLeftApplication;
    inline static std::function<void(const engine::ads::Reward&)> onVideoRewarded;

    explicit AdsRewardedVideo(const std::string& adUnitId);
    ~AdsRewardedVideo();
    AdsRewardedVideo(const AdsRewardedVideo&) = delete;
    AdsRewardedVideo& operator=(const AdsRewardedVideo&) = delete;

    void RequestRewardVideoAds();
    bool IsLoaded() const;
    void ShowRewardVideoAds();  // shows a loaded video, else requests one
    bool on() const { return rewardBasedVideo != nullptr; }

    engine::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the SDK's shared object
    std::string adUnitId;
    AdsRequest adsRequest;

private:
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& reason);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const engine::ads::Reward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();
};

}  // namespace game

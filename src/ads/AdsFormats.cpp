/*
 * Connects the SDK's ad events to member handlers, which pass them on to static listeners shared
 * by the whole class. Each constructor sets the callbacks before it requests an ad, so the outcome
 * of the first load is not missed. Interstitials and rewarded videos are shown only once loaded,
 * and otherwise a show call asks for a load; a banner loads on every show. The callbacks capture
 * this, so an ad object has to stay at the address where it was built, which holding it through a
 * unique_ptr ensures.
 */
#include "ads/AdsFormats.h"

namespace game {

namespace {
// Calling an empty std::function throws std::bad_function_call, so a listener nobody has set is
// skipped.
template <class Fn, class... Args> void Forward(const Fn& listener, const Args&... args) {
    if (listener) listener(args...);
}
}  // namespace

// ---- banner ----

AdsBanner::AdsBanner(const std::string& adUnitId, engine::ads::AdSize size, engine::ads::AdPosition position) {
    // Leaving the view null is what switches the banner off: on() and the other methods test that
    // pointer.
    if (adUnitId.empty()) return;
    bannerView = std::make_unique<engine::ads::BannerView>(adUnitId, size, position);
    engine::ads::AdEvents& e = bannerView->events;
    e.onLoaded = [this] { HandleAdLoaded(); };
    e.onFailedToLoad = [this](const std::string& reason) { HandleAdFailedToLoad(reason); };
    e.onOpening = [this] { HandleAdOpened(); };
    e.onClosed = [this] { HandleAdClosed(); };
    e.onLeavingApplication = [this] { HandleAdLeftApplication(); };
    RequestAds();
}

void AdsBanner::RequestAds() {
    if (bannerView) bannerView->LoadAd(adsRequest.CreateAdRequest());
}

void AdsBanner::ShowBanner() {
    RequestAds();
    if (bannerView) bannerView->Show();
}

void AdsBanner::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdsBanner::HandleAdLoaded() { Forward(onAdLoaded); }
void AdsBanner::HandleAdFailedToLoad(const std::string& reason) { Forward(onAdFailedToLoad, reason); }
void AdsBanner::HandleAdOpened() { Forward(onAdOpening); }
void AdsBanner::HandleAdClosed() { Forward(onAdClosed); }
void AdsBanner::HandleAdLeftApplication() { Forward(onAdLeavingApplication); }

// ---- interstitial ----

AdsInterstitial::AdsInterstitial(const std::string& adUnitId) {
    if (adUnitId.empty()) return;
    // Unlike the rewarded video, this SDK object belongs to the wrapper and is destroyed with it.
    interstitial = std::make_unique<engine::ads::InterstitialAd>(adUnitId);
    engine::ads::AdEvents& e = interstitial->events;
    e.onLoaded = [this] { HandleInterstitialLoaded(); };
    e.onFailedToLoad = [this](const std::string& reason) { HandleInterstitialFailedToLoad(reason); };
    e.onOpening = [this] { HandleInterstitialOpened(); };
    e.onClosed = [this] { HandleInterstitialClosed(); };
    e.onLeavingApplication = [this] { HandleInterstitialLeftApplication(); };
    RequestInterstitial();
}

void AdsInterstitial::RequestInterstitial() {
    if (interstitial) interstitial->LoadAd(adsRequest.CreateAdRequest());
}

// The null test comes first, so an ad that is switched off counts as not loaded.
bool AdsInterstitial::IsLoaded() const { return interstitial && interstitial->IsLoaded(); }

void AdsInterstitial::ShowInterstitial() {
    // IsLoaded() is true only with a non-null pointer, so Show needs no test of its own. Otherwise
    // the request prepares an ad for a later call, or does nothing when the ad is off.
    if (IsLoaded()) interstitial->Show();
    else RequestInterstitial();
}

void AdsInterstitial::HandleInterstitialLoaded() { Forward(onAdLoaded); }
void AdsInterstitial::HandleInterstitialFailedToLoad(const std::string& reason) { Forward(onAdFailedToLoad, reason); }
void AdsInterstitial::HandleInterstitialOpened() { Forward(onAdOpening); }
void AdsInterstitial::HandleInterstitialClosed() { Forward(onAdClosed); }
void AdsInterstitial::HandleInterstitialLeftApplication() { Forward(onAdLeavingApplication); }

// ---- rewarded video ----

AdsRewardedVideo::AdsRewardedVideo(const std::string& id) : adUnitId(id) {
    if (adUnitId.empty()) return;
    // The SDK's shared object is borrowed, not owned. Setting its events replaces those of an
    // earlier wrapper, so only the wrapper built last hears from it.
    rewardBasedVideo = &engine::ads::RewardBasedVideoAd::Instance();
    engine::ads::VideoEvents& e = rewardBasedVideo->events;
    e.onLoaded = [this] { HandleRewardBasedVideoLoaded(); };
    e.onFailedToLoad = [this](const std::string& reason) { HandleRewardBasedVideoFailedToLoad(reason); };
    e.onOpened = [this] { HandleRewardBasedVideoOpened(); };
    e.onStarted = [this] { HandleRewardBasedVideoStarted(); };
    e.onRewarded = [this](const engine::ads::Reward& reward) { HandleRewardBasedVideoRewarded(reward); };
    e.onClosed = [this] { HandleRewardBasedVideoClosed(); };
    e.onLeftApplication = [this] { HandleRewardBasedVideoLeftApplication(); };
    RequestRewardVideoAds();
}

// The shared object outlives this wrapper: it must not call back into it.
AdsRewardedVideo::~AdsRewardedVideo() {
    // One assignment of an empty value clears all seven callbacks.
    if (rewardBasedVideo) rewardBasedVideo->events = {};
}

void AdsRewardedVideo::RequestRewardVideoAds() {
    // The unit identifier goes along with each load, which is why this class keeps it; the other
    // two kinds hand it over once, when their SDK object is made.
    if (rewardBasedVideo) rewardBasedVideo->LoadAd(adsRequest.CreateAdRequest(), adUnitId);
}

bool AdsRewardedVideo::IsLoaded() const { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void AdsRewardedVideo::ShowRewardVideoAds() {
    if (IsLoaded()) rewardBasedVideo->Show();
    else RequestRewardVideoAds();
}

void AdsRewardedVideo::HandleRewardBasedVideoLoaded() { Forward(onVideoLoaded); }
void AdsRewardedVideo::HandleRewardBasedVideoFailedToLoad(const std::string& reason) { Forward(onVideoFailedToLoad, reason); }
void AdsRewardedVideo::HandleRewardBasedVideoOpened() { Forward(onVideoOpened); }
void AdsRewardedVideo::HandleRewardBasedVideoStarted() { Forward(onVideoStarted); }
// Passing the reward on is all that happens to it here: with no listener set, it is dropped.
void AdsRewardedVideo::HandleRewardBasedVideoRewarded(const engine::ads::Reward& reward) { Forward(onVideoRewarded, reward); }
void AdsRewardedVideo::HandleRewardBasedVideoClosed() { Forward(onVideoClosed); }
void AdsRewardedVideo::HandleRewardBasedVideoLeftApplication() { Forward(onVideoLeftApplication); }

}  // namespace game

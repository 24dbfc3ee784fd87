#pragma once
// The local stand-in behind the ads SDK: it serves our own house ads (a strip across the top of
// the screen, a full-screen poster whose close button appears after a short delay) and reports
// loaded, failed, opened and closed events at the start of later frames. Tests and headless runs
// can make its loads fail or wait, and read what it has shown.
//
//   auto& ads = engine.GetSystem<engine::ads::AdsStandIn>();
//   ads.failLoads = true;          // every load from now on fails with ads.failReason
//   ads.interstitialsShown();      // posters opened so far
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdsSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

namespace engine::ads {

class AdsStandIn : public EngineSystem {
public:
    explicit AdsStandIn(Engine& engine);
    ~AdsStandIn() override;

    // Controls.
    double loadSeconds = 0.25;         // real seconds a load takes
    bool failLoads = false;            // loads fail with failReason
    bool holdLoads = false;            // loads wait until this is cleared again
    std::string failReason = "no fill";
    double closeButtonSeconds = 1.5;   // the poster's close button appears after this long

    // What the player has seen.
    bool bannerShown() const;          // a banner ad is on screen now
    int interstitialsShown() const { return interstitialsShown_; }
    bool interstitialOpen() const { return open_ != nullptr; }
    bool closeButtonShown() const;
    // Every SDK call in order: "init APP", "banner.load UNIT", "banner.show", "banner.hide",
    // "interstitial.load UNIT", "interstitial.show", "video.load UNIT", "video.show".
    const std::vector<std::string>& calls() const { return calls_; }
    const AdRequest& lastRequest() const { return lastRequest_; }

    // The close button of the poster.
    void CloseInterstitial();
    RewardBasedVideoAd& video() { return *video_; }

    void BeforeUpdate() override;

private:
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardBasedVideoAd;
    friend void Initialize(const std::string&);

    enum class Kind { Banner, Interstitial, Video };
    struct Pending {
        Kind kind;
        void* target;
        double due;
    };
    void Call(std::string what) { calls_.push_back(std::move(what)); }
    void Load(Kind kind, void* target, const AdRequest& request);
    void Forget(void* target);
    void Finish(const Pending& p);
    void ShowPoster(InterstitialAd& ad);
    void ShowVideo();
    void SyncOverlay();
    void BuildOverlay();

    Engine& engine_;
    std::unique_ptr<RewardBasedVideoAd> video_;
    std::vector<BannerView*> banners_;
    std::vector<Pending> pending_;
    std::vector<std::string> calls_;
    AdRequest lastRequest_;
    InterstitialAd* open_ = nullptr;
    double openedAt_ = 0;
    int interstitialsShown_ = 0;
    bool videoShowPending_ = false;
    Ref<GameObject> overlay_, banner_, poster_, close_;
};

}  // namespace engine::ads

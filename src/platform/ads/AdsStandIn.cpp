/*
 * Turns ad requests into timed local loads, events and a full-screen overlay. The SDK objects find
 * the engine's AdsStandIn when they are made, record their calls in it and queue loads there as
 * raw pointers, so their destructors must take those pointers back. BeforeUpdate does the waiting
 * work in a fixed order: due loads are finished, then a requested video is run, then SyncOverlay
 * matches the scene objects to the flags. The loaded flags live in the SDK objects but are written
 * here.
 */
#include "platform/ads/AdsStandIn.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteSheet.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGraphic.h"

namespace engine::ads {

namespace {
constexpr int kOverlayOrder = 1000;  // above every canvas of the game
constexpr float kBannerHeight = 60;  // canvas units
}  // namespace

// ---- SDK objects ----

void Initialize(const std::string& appId) { Engine::Current().GetSystem<AdsStandIn>().Call("init " + appId); }

BannerView::BannerView(std::string adUnitId, AdSize, AdPosition position)
    : service_(Engine::Current().GetSystem<AdsStandIn>()), adUnitId_(std::move(adUnitId)), position_(position) {
    // Kept as a raw pointer so that bannerShown can look at each living banner; the destructor
    // takes it out again.
    service_.banners_.push_back(this);
}
BannerView::~BannerView() {
    // Drops a load still waiting for this view, since Finish would otherwise write to a destroyed
    // object.
    service_.Forget(this);
    auto& list = service_.banners_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
void BannerView::LoadAd(const AdRequest& request) {
    service_.Call("banner.load " + adUnitId_);
    service_.Load(AdsStandIn::Kind::Banner, this, request);
}
void BannerView::Show() {
    service_.Call("banner.show");
    // Only the flag changes here; the strip itself appears or goes at the next SyncOverlay.
    visible_ = true;
}
void BannerView::Hide() {
    service_.Call("banner.hide");
    visible_ = false;
}

InterstitialAd::InterstitialAd(std::string adUnitId)
    : service_(Engine::Current().GetSystem<AdsStandIn>()), adUnitId_(std::move(adUnitId)) {}
InterstitialAd::~InterstitialAd() {
    service_.Forget(this);
    // An open poster goes away with its ad: no onClosed is sent, and the next SyncOverlay hides
    // the objects.
    if (service_.open_ == this) service_.open_ = nullptr;
}
void InterstitialAd::LoadAd(const AdRequest& request) {
    service_.Call("interstitial.load " + adUnitId_);
    service_.Load(AdsStandIn::Kind::Interstitial, this, request);
}
bool InterstitialAd::IsLoaded() const { return loaded_; }
void InterstitialAd::Show() {
    service_.Call("interstitial.show");
    // A call without a loaded ad is still recorded but has no other effect.
    if (loaded_) service_.ShowPoster(*this);
}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() { return Engine::Current().GetSystem<AdsStandIn>().video(); }
void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    adUnitId_ = adUnitId;
    service_.Call("video.load " + adUnitId);
    service_.Load(AdsStandIn::Kind::Video, this, request);
}
bool RewardBasedVideoAd::IsLoaded() const { return loaded_; }
void RewardBasedVideoAd::Show() {
    service_.Call("video.show");
    if (loaded_) service_.ShowVideo();
}

// ---- the stand-in ----

AdsStandIn::AdsStandIn(Engine& engine) : engine_(engine), video_(std::make_unique<RewardBasedVideoAd>(*this)) {}

AdsStandIn::~AdsStandIn() = default;

bool AdsStandIn::bannerShown() const {
    // One view with both flags set is enough. An ad that loaded while its view was hidden does not
    // count until Show is called.
    for (const BannerView* b : banners_)
        if (b->visible_ && b->loaded_) return true;
    return false;
}

// Measured in unscaled time, so slowing or pausing the game does not delay the button. A poster
// opened at 10.0 with the default 1.5 seconds can be closed from 11.5 on.
bool AdsStandIn::closeButtonShown() const { return open_ && engine_.time().unscaledTime() >= openedAt_ + closeButtonSeconds; }

void AdsStandIn::Load(Kind kind, void* target, const AdRequest& request) {
    lastRequest_ = request;
    // A new load replaces one still under way for the same object.
    Forget(target);
    // The due time is fixed now, so a later change of loadSeconds leaves this load alone. At 10.0
    // with the default 0.25 it falls due at 10.25.
    pending_.push_back({kind, target, engine_.time().unscaledTime() + loadSeconds});
}

void AdsStandIn::Forget(void* target) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.target == target; }),
                   pending_.end());
}

void AdsStandIn::Finish(const Pending& p) {
    // Generic because banners and interstitials use AdEvents and the video uses VideoEvents. The
    // loaded flag is set before the event, so an onLoaded handler can call Show straight away.
    // Success is decided here, by failLoads at finishing time, not when the load was asked for.
    auto failOrLoad = [&](auto& ad, auto& events) {
        ad.loaded_ = !failLoads;
        if (failLoads) {
            if (events.onFailedToLoad) events.onFailedToLoad(failReason);
        } else if (events.onLoaded) {
            events.onLoaded();
        }
    };
    switch (p.kind) {
        case Kind::Banner: {
            auto* b = static_cast<BannerView*>(p.target);
            // Remembered first because failOrLoad overwrites the flag. Interstitials and the video
            // have no such step: a failed reload costs them the ad they had.
            bool had = b->loaded_;
            failOrLoad(*b, b->events);
            b->loaded_ = b->loaded_ || had;  // a failed refresh keeps the ad already shown
            break;
        }
        case Kind::Interstitial: {
            auto* i = static_cast<InterstitialAd*>(p.target);
            failOrLoad(*i, i->events);
            break;
        }
        case Kind::Video: failOrLoad(*video_, video_->events); break;
    }
}

void AdsStandIn::ShowPoster(InterstitialAd& ad) {
    if (open_) return;  // one poster at a time
    ad.loaded_ = false;  // used up
    // The state is complete before onOpening runs, so a handler already finds interstitialOpen
    // true and the count raised.
    open_ = &ad;
    openedAt_ = engine_.time().unscaledTime();
    ++interstitialsShown_;
    if (ad.events.onOpening) ad.events.onOpening();
    SyncOverlay();
}

void AdsStandIn::CloseInterstitial() {
    InterstitialAd* ad = open_;
    if (!ad) return;
    // Cleared before onClosed, so that a handler may show another loaded interstitial without
    // being turned away by the check in ShowPoster.
    open_ = nullptr;
    SyncOverlay();
    if (ad->events.onClosed) ad->events.onClosed();
}

void AdsStandIn::ShowVideo() {
    // Used up at the request, so a second Show before the next BeforeUpdate does nothing. The
    // events wait for BeforeUpdate.
    video_->loaded_ = false;
    videoShowPending_ = true;
}

void AdsStandIn::BeforeUpdate() {
    if (!holdLoads) {
        double now = engine_.time().unscaledTime();
        // Due loads are copied out and removed before any event runs, because a handler may call
        // LoadAd and change pending_ during the loop. A load queued that way waits for a later
        // BeforeUpdate, even with loadSeconds at 0.
        std::vector<Pending> due;
        for (const Pending& p : pending_)
            if (p.due <= now) due.push_back(p);
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.due <= now; }),
                       pending_.end());
        for (const Pending& p : due) Finish(p);
    }
    // Comes after the loads, so a Show made in the video's onLoaded handler plays in this same
    // pass.
    if (videoShowPending_) {
        // The house video is over at once: it opens, plays, pays and closes in one frame.
        videoShowPending_ = false;
        VideoEvents& e = video_->events;
        if (e.onOpened) e.onOpened();
        if (e.onStarted) e.onStarted();
        if (e.onRewarded) e.onRewarded({"coins", 1});
        if (e.onClosed) e.onClosed();
    }
    SyncOverlay();
}

void AdsStandIn::SyncOverlay() {
    bool banner = bannerShown();
    // The overlay is built only when there is first something to show; runs without visible ads
    // add nothing to the scene.
    if (!overlay_ && !banner && !open_) return;
    if (!overlay_) BuildOverlay();
    if (GameObject* o = banner_.get()) o->SetActive(banner);
    if (GameObject* o = poster_.get()) o->SetActive(open_ != nullptr);
    if (GameObject* o = close_.get()) o->SetActive(closeButtonShown());
}

void AdsStandIn::BuildOverlay() {
    Scene& scene = engine_.scene();
    auto ads = SpriteSheet::Load(engine_.resources().Path("ui/ads"));
    auto ui = SpriteSheet::Load(engine_.resources().Path("ui/ui"));
    // Gives an empty Sprite when the sheet or the name is missing, so the overlay can be built
    // without its art.
    auto picture = [](const std::shared_ptr<SpriteSheet>& sheet, const char* name) {
        return sheet && sheet->Has(name) ? sheet->Get(name) : Sprite{};
    };

    GameObject* root = scene.CreateObject("HouseAds");
    root->AddComponent<Canvas>()->sortingOrder = kOverlayOrder;
    root->AddComponent<RectTransform>()->Stretch();
    scene.DontDestroyOnLoad(root);
    overlay_ = root;

    GameObject* banner = scene.CreateObject("AdBanner", root);
    // Anchored to both top corners: width 0 adds nothing to the full span, and the top pivot makes
    // the strip hang 60 units down.
    banner->AddComponent<RectTransform>()->Anchor({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, kBannerHeight});
    auto* strip = banner->AddComponent<UIImage>();
    strip->sprite = picture(ads, "house_banner");
    // Without a texture the strip is a plain blue bar instead of a white one.
    strip->color = strip->sprite.texture ? Color::White() : Color{0.23f, 0.56f, 0.88f, 1};
    banner_ = banner;

    GameObject* poster = scene.CreateObject("AdInterstitial", root);
    poster->AddComponent<RectTransform>()->Stretch();
    poster->AddComponent<UIPanel>()->color = {0.06f, 0.04f, 0.1f, 0.92f};  // takes every press under it
    GameObject* art = scene.CreateObject("AdPicture", poster);
    // Negative sizes shrink the stretched area: 160 units less in width and 80 less in height than
    // the poster.
    art->AddComponent<RectTransform>()->Stretch().Size({-160, -80});
    auto* image = art->AddComponent<UIImage>();
    image->sprite = picture(ads, "house_poster");
    image->preserveAspect = true;
    poster_ = poster;

    // A child of the poster, so it is hidden along with it whatever its own active state.
    GameObject* close = scene.CreateObject("AdClose", poster);
    close->AddComponent<RectTransform>()->Anchor({1, 1}).Pivot({1, 1}).Position({-24, -24}).Size({72, 72});
    close->AddComponent<UIImage>()->sprite = picture(ui, "btn_close");
    auto* button = close->AddComponent<UIButton>();
    button->onClick = [this] { CloseInterstitial(); };
    button->cancel = true;  // the back key closes the poster
    close_ = close;
}

}  // namespace engine::ads

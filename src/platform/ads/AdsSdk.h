#pragma once
// The mobile ads SDK: a banner view, interstitials and the one shared rewarded video. Each loads
// with an immutable request and reports what happens through its events, which arrive at the
// start of a later frame (never inside the call that caused them).
//
//   engine::ads::BannerView banner("castlerun-house-banner", engine::ads::AdSize::SmartBanner,
//                                  engine::ads::AdPosition::Top);
//   banner.events.onLoaded = [] { ... };
//   banner.LoadAd(engine::ads::AdRequest::Builder().AddKeyword("game").Build());
//
// This build serves our own house ads through a local stand-in (AdsStandIn.h): no network, no
// tracking. Its loads succeed after a short delay unless a test tells it to fail or wait.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::ads {

class AdsStandIn;

enum class Gender { Unknown, Male, Female };
enum class AdSize { SmartBanner };  // the full width of the screen
enum class AdPosition { Top, Bottom };

struct Date {
    int year = 0, month = 0, day = 0;
    bool operator==(const Date&) const = default;
};

class AdRequestBuilder;

class AdRequest {
public:
    using Builder = AdRequestBuilder;

    const std::vector<std::string>& testDevices() const { return testDevices_; }
    const std::vector<std::string>& keywords() const { return keywords_; }
    Gender gender() const { return gender_; }
    Date birthday() const { return birthday_; }
    bool childDirectedTagged() const { return childDirectedTagged_; }
    bool childDirected() const { return childDirected_; }
    const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }

private:
    friend class AdRequestBuilder;
    std::vector<std::string> testDevices_;
    std::vector<std::string> keywords_;
    Gender gender_ = Gender::Unknown;
    Date birthday_;
    bool childDirectedTagged_ = false;
    bool childDirected_ = false;
    std::vector<std::pair<std::string, std::string>> extras_;
};

// Requests are made with a builder and cannot be changed once built.
class AdRequestBuilder {
public:
    AdRequestBuilder& AddTestDevice(std::string id) { r_.testDevices_.push_back(std::move(id)); return *this; }
    AdRequestBuilder& AddKeyword(std::string word) { r_.keywords_.push_back(std::move(word)); return *this; }
    AdRequestBuilder& SetGender(Gender g) { r_.gender_ = g; return *this; }
    AdRequestBuilder& SetBirthday(Date d) { r_.birthday_ = d; return *this; }
    AdRequestBuilder& TagForChildDirectedTreatment(bool childDirected) {
        r_.childDirectedTagged_ = true;
        r_.childDirected_ = childDirected;
        return *this;
    }
    AdRequestBuilder& AddExtra(std::string key, std::string value) {
        r_.extras_.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    AdRequest Build() const { return r_; }

private:
    AdRequest r_;
};

// Events of a banner view and of an interstitial.
struct AdEvents {
    std::function<void()> onLoaded;
    std::function<void(const std::string& reason)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
    std::function<void()> onLeavingApplication;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct VideoEvents {
    std::function<void()> onLoaded;
    std::function<void(const std::string& reason)> onFailedToLoad;
    std::function<void()> onOpened;
    std::function<void()> onStarted;
    std::function<void(const Reward&)> onRewarded;
    std::function<void()> onClosed;
    std::function<void()> onLeftApplication;
};

void Initialize(const std::string& appId);

// SDK objects belong to the engine that is current when they are made and must not outlive it.
class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();  // the view becomes visible; it shows its ad once one has loaded
    void Hide();

    const std::string& adUnitId() const { return adUnitId_; }
    AdPosition position() const { return position_; }
    AdEvents events;

private:
    friend class AdsStandIn;
    AdsStandIn& service_;
    std::string adUnitId_;
    AdPosition position_;
    bool loaded_ = false, visible_ = false;
};

class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();  // full screen until the player closes it; a shown ad is used up

    const std::string& adUnitId() const { return adUnitId_; }
    AdEvents events;

private:
    friend class AdsStandIn;
    AdsStandIn& service_;
    std::string adUnitId_;
    bool loaded_ = false;
};

// One object for the whole run (per engine).
class RewardBasedVideoAd {
public:
    static RewardBasedVideoAd& Instance();
    explicit RewardBasedVideoAd(AdsStandIn& service) : service_(service) {}
    RewardBasedVideoAd(const RewardBasedVideoAd&) = delete;
    RewardBasedVideoAd& operator=(const RewardBasedVideoAd&) = delete;

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const;
    void Show();

    VideoEvents events;

private:
    friend class AdsStandIn;
    AdsStandIn& service_;
    std::string adUnitId_;
    bool loaded_ = false;
};

}  // namespace engine::ads

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsControl.h"
#include "ads/AdsRequest.h"
#include "platform/ads/AdsStandIn.h"
#include "platform/core/Engine.h"
#include "platform/settings/Config.h"
#include "platform/ui/UIButton.h"

using namespace engine;
using namespace game;
using ads::AdsStandIn;

namespace {

using Calls = std::vector<std::string>;

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = Config::SetInstance(&config);
        engine.RegisterScene("Any", [this](Scene& s) {
            // A kept ads object from the previous scene is found here, so a second load adds none.
            if (!AdsControl::Find(s)) s.CreateObject("Ads")->AddComponent<AdsControl>();
        });
    }
    void TearDown() override {
        Config::SetInstance(previous);
        // These callbacks are static and capture locals of the test by reference; left set, they
        // would dangle in the next test.
        AdsInterstitial::onAdClosed = nullptr;
        AdsInterstitial::onAdFailedToLoad = nullptr;
    }
    AdsManager& Start() {
        // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(engine.LoadSceneNow("Any"));
        return *AdsControl::Find(engine.scene())->adsManager;
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest step, so 0.5 s is 30 steps even if the product falls a
        // hair short.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.Step(1.0 / 60);
    }
    AdsStandIn& service() { return engine.GetSystem<AdsStandIn>(); }
    // Taking the log's size before an action and passing it here leaves the start-up requests out
    // of the comparison.
    Calls CallsSince(size_t from) { return Calls(service().calls().begin() + static_cast<long>(from), service().calls().end()); }

    Config config = Config::ForGame();
    Config* previous = nullptr;
    Engine engine;
};

TEST_F(AdsTest, RequestCarriesTheFixedFields) {
    ads::AdRequest r = AdsRequest().CreateAdRequest();
    EXPECT_EQ(r.testDevices(), (Calls{"SIMULATOR", ""}));
    EXPECT_EQ(r.keywords(), Calls{"game"});
    EXPECT_EQ(r.gender(), ads::Gender::Male);
    EXPECT_EQ(r.birthday(), (ads::Date{1985, 1, 1}));
    // Two separate facts: the request carries the child-directed tag, and the tag's value is
    // false.
    EXPECT_TRUE(r.childDirectedTagged());
    EXPECT_FALSE(r.childDirected());
    ASSERT_EQ(r.extras().size(), 1u);
    EXPECT_EQ(r.extras()[0].first, "color_bg");
    EXPECT_EQ(r.extras()[0].second, "9B30FF");
}

TEST_F(AdsTest, StartUpRequestsEachKindTwiceAndSurvivesSceneLoads) {
    // The shipped settings leave the rewarded video off, so it needs an identifier here to appear
    // in the log.
    config.LoadText("[ads]\nrewarded = castlerun-house-video\n", "test.ini");
    Start();
    EXPECT_EQ(service().calls(), (Calls{"init ", "banner.load castlerun-house-banner",
                                        "interstitial.load castlerun-house-interstitial",
                                        "video.load castlerun-house-video", "banner.load castlerun-house-banner",
                                        "interstitial.load castlerun-house-interstitial",
                                        "video.load castlerun-house-video"}));
    AdsControl* first = AdsControl::Find(engine.scene());
    ASSERT_TRUE(engine.LoadSceneNow("Any"));
    EXPECT_EQ(AdsControl::Find(engine.scene()), first);  // kept, and no second wrapper built
    // Still the one init and two rounds of three loads: the second scene load requested nothing.
    EXPECT_EQ(service().calls().size(), 7u);
}

TEST_F(AdsTest, AnEmptyUnitIdentifierSwitchesThatKindOff) {
    config.LoadText("[ads]\nbanner =\n", "test.ini");
    AdsManager& m = Start();
    EXPECT_FALSE(m.adsBanner->on());
    m.adsBanner->ShowBanner();
    // Gives a load sent by mistake the time to finish, so the check below would notice it.
    Seconds(1);
    EXPECT_FALSE(service().bannerShown());
    for (const std::string& call : service().calls()) EXPECT_EQ(call.find("banner"), std::string::npos) << call;
    EXPECT_FALSE(m.adsRewardedVideo->on());  // the shipped setting leaves it empty
}

TEST_F(AdsTest, BannerLoadsAFreshAdAtEachShowAndStays) {
    AdsManager& m = Start();
    Seconds(0.5);
    EXPECT_FALSE(service().bannerShown());  // loaded but never shown
    size_t before = service().calls().size();
    m.adsBanner->ShowBanner();
    EXPECT_EQ(CallsSince(before), (Calls{"banner.load castlerun-house-banner", "banner.show"}));
    Seconds(0.5);
    EXPECT_TRUE(service().bannerShown());
    ASSERT_TRUE(engine.LoadSceneNow("Any"));
    Seconds(0.1);
    EXPECT_TRUE(service().bannerShown());
    EXPECT_NE(engine.scene().Find("AdBanner"), nullptr);
}

TEST_F(AdsTest, InterstitialShowsWhenLoadedElseOnlyRequests) {
    AdsManager& m = Start();
    int closed = 0;
    AdsInterstitial::onAdClosed = [&] { ++closed; };
    // No step has run since Start(), so the start-up loads are still pending, and holding them
    // keeps the first show without an ad.
    service().holdLoads = true;
    size_t before = service().calls().size();
    m.adsInterstitial->ShowInterstitial();  // nothing loaded yet
    EXPECT_EQ(CallsSince(before), Calls{"interstitial.load castlerun-house-interstitial"});
    EXPECT_FALSE(service().interstitialOpen());

    service().holdLoads = false;
    Seconds(0.5);
    ASSERT_TRUE(m.adsInterstitial->IsLoaded());
    m.adsInterstitial->ShowInterstitial();
    EXPECT_TRUE(service().interstitialOpen());
    EXPECT_EQ(service().interstitialsShown(), 1);
    EXPECT_FALSE(m.adsInterstitial->IsLoaded());  // used up, and nothing requests a new one
    Seconds(0.5);
    // The close button comes with a delay: absent after 0.5 s, present after 2 s in all.
    EXPECT_FALSE(service().closeButtonShown());
    Seconds(1.5);
    ASSERT_TRUE(service().closeButtonShown());
    GameObject* close = engine.scene().Find("AdClose");
    ASSERT_NE(close, nullptr);
    close->GetComponent<UIButton>()->onClick();
    EXPECT_FALSE(service().interstitialOpen());
    EXPECT_EQ(closed, 1);

    before = service().calls().size();
    m.adsInterstitial->ShowInterstitial();
    EXPECT_EQ(CallsSince(before), Calls{"interstitial.load castlerun-house-interstitial"});
}

TEST_F(AdsTest, FailedLoadsReachTheListenerAndAreNotRepeated) {
    // Set before Start(), or the start-up loads would not be sure to fail.
    service().failLoads = true;
    service().failReason = "no fill";
    std::vector<std::string> reasons;
    AdsInterstitial::onAdFailedToLoad = [&](const std::string& why) { reasons.push_back(why); };
    AdsManager& m = Start();
    Seconds(1);
    // Two loads at start-up, the second replacing the first: one failure.
    EXPECT_EQ(reasons, Calls{"no fill"});
    EXPECT_FALSE(m.adsInterstitial->IsLoaded());
    // One init plus two rounds of banner and interstitial; the video is off by default.
    EXPECT_EQ(service().calls().size(), 5u);  // no retry
}

}  // namespace

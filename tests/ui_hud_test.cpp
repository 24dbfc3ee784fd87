#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsControl.h"
#include "common/AudioManager.h"
#include "common/GameManager.h"
#include "content/HudLayout.h"
#include "platform/ads/AdsStandIn.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/input/VirtualInput.h"
#include "platform/settings/Config.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGraphic.h"
#include "player/CameraController.h"
#include "player/CharacterBehavior.h"
#include "session/LevelManager.h"
#include "screens_fixture.h"
#include "ui/GameEndPanel.h"
#include "ui/UIManager.h"
#include "shipped_levels.h"

using namespace engine;
using namespace game;

namespace {

// The play scene's session objects and the real HUD with its dialogs; "Home" is empty.
class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.RegisterScene("Home", [](Scene&) {});
        // Runs at every load of "Game", also the ones that Replay and Next cause, so `character`,
        // `manager` and `hud` always belong to the scene loaded last.
        engine.RegisterScene("Game", [this](Scene& s) {
            GameObject* player = s.CreateObject("Player");
            player->tag = "Player";
            character = player->AddComponent<CharacterBehavior>();
            s.CreateObject("Main Camera")->AddComponent<CameraController>();
            GameObject* sound = s.CreateObject("AudioManager");
            auto* audio = sound->AddComponent<AudioManager>();
            audio->mainMusic = sound->AddComponent<AudioSource>();
            audio->characterSound = sound->AddComponent<AudioSource>();
            s.CreateObject("GameManager")->AddComponent<GameManager>();
            manager = s.CreateObject("LevelManager")->AddComponent<LevelManager>();
            content::BuildHud(s);
            content::KeepAdsControl(s);
            hud = s.FindComponent<UIManager>();
        });
    }
    void Start(int level = 1, int coins = 0) {
        // Both values have to be in the store before the load, because the session starts from
        // them.
        store->SetInt("CurrentLevel", level);
        store->SetInt("Coin", coins);
        ASSERT_TRUE(engine.LoadSceneNow("Game"));
        engine.Step(1.0 / 60);
    }
    void Seconds(double s) {
        // The 0.5 rounds to the nearest step. A product that lands just under a whole number, as
        // 2.05 * 60 may, would otherwise lose a step: this way it gives 123.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.Step(1.0 / 60);
    }
    bool Tap(const std::string& name) { return TapButton(engine, name); }
    ads::AdsStandIn& ads() { return engine.GetSystem<ads::AdsStandIn>(); }
    std::vector<std::string> AdCallsSince(size_t from) {
        // `from` is the size of the call list noted before the action, so the result holds just
        // the calls the action caused, in order.
        return {ads().calls().begin() + static_cast<long>(from), ads().calls().end()};
    }
    AudioSource* music() { return AudioManager::Instance()->mainMusic.get(); }

    // Comes before the engine so that the store is still there while the engine is destroyed.
    ScreenSettings settings;
    std::unique_ptr<SettingsStore>& store = settings.store;
    Engine engine;
    CharacterBehavior* character = nullptr;
    LevelManager* manager = nullptr;
    UIManager* hud = nullptr;
};

TEST(HudRules, StarsByTimeLeftAndHeartIcons) {
    // With 300 s in all, the limits themselves still earn the higher rating: 225 gives three stars
    // and 224.9 two, 150 gives two and 149.9 one. Running down to 0 never drops below one star.
    struct { float left; int stars; } stars[] = {{300, 3}, {225, 3}, {224.9f, 2}, {150, 2}, {149.9f, 1}, {0, 1}};
    for (auto c : stars) EXPECT_EQ(UIManager::StarsFor(c.left, 300), c.stars) << c.left;
}

TEST_F(HudTest, HeartIconsFollowTheCount) {
    Start();
    // Counts outside 0 to 3 show no heart at all: 4 is not cut down to 3.
    struct { int hearts; std::vector<bool> shown; } cases[] = {
        {3, {true, true, true}}, {2, {true, true, false}}, {1, {true, false, false}},
        {0, {false, false, false}}, {4, {false, false, false}}, {-1, {false, false, false}}};
    for (auto& c : cases) {
        hud->SetHeart(c.hearts);
        std::vector<bool> shown;
        for (auto& h : hud->heart) shown.push_back(h->activeSelf());
        EXPECT_EQ(shown, c.shown) << c.hearts;
    }
}

TEST_F(HudTest, PauseShowsTheBannerFreezesTheTimerAndSilencesTheMusic) {
    Start();
    Seconds(1);
    float before = hud->currentTimer;
    size_t calls = ads().calls().size();
    ASSERT_TRUE(Tap("Pause"));
    EXPECT_EQ(AdCallsSince(calls), (std::vector<std::string>{"banner.load castlerun-house-banner", "banner.show"}));
    EXPECT_EQ(hud->dialog(), "pause");
    EXPECT_EQ(music()->volume(), 0);
    EXPECT_FALSE(Tap("Pause"));  // under the mask now
    Seconds(3);
    // Exact equality is meant: three seconds of steps under the pause dialog may not take anything
    // off the timer.
    EXPECT_EQ(hud->currentTimer, before);
    EXPECT_TRUE(ads().bannerShown());
    ASSERT_TRUE(Tap("Resume"));
    EXPECT_EQ(hud->dialog(), "");
    EXPECT_EQ(music()->volume(), 1);
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_TRUE(ads().bannerShown());  // the banner stays
    EXPECT_EQ(hud->timerText->text, "299");
}

TEST_F(HudTest, PressesAreRecordedByNameForTheReplay) {
    Start();
    std::string path = testing::TempDir() + "hud_presses.txt";
    auto& input = engine.GetSystem<VirtualInput>();
    ASSERT_TRUE(input.StartRecording(path));
    // Pause is expected at the current frame count and Resume one later. With the count at 10,
    // `frame` is 11, and the two presses are recorded at 10 and 11.
    unsigned long long frame = engine.time().frameCount() + 1;
    Tap("Pause");
    engine.GetSystem<EventSystem>().Back();  // the back key presses Resume
    engine.Step(1.0 / 60);
    // The recording ends before the script is loaded, as the events are read back from the file.
    input.StopRecording();
    InputScript script = InputScript::Load(path);
    ASSERT_TRUE(script.ok());
    // A script may hold other input too; only entries with a button name are UI presses.
    std::vector<InputEvent> taps;
    for (const InputEvent& e : script.events())
        if (!e.uiButton.empty()) taps.push_back(e);
    EXPECT_EQ(taps, (std::vector<InputEvent>{{frame - 1, "ui", 0, false, "Pause"}, {frame, "ui", 0, false, "Resume"}}));
}

TEST_F(HudTest, FocusLossAndThePauseKeyPauseAndTheBackKeyResumes) {
    Start();
    // Losing the focus opens the dialog no later than the next step, so the step has to come
    // before the check.
    engine.GetSystem<VirtualInput>().LoseFocus();
    engine.Step(1.0 / 60);
    EXPECT_EQ(hud->dialog(), "pause");
    auto& events = engine.GetSystem<EventSystem>();
    EXPECT_TRUE(events.Back());
    engine.Step(1.0 / 60);
    EXPECT_EQ(hud->dialog(), "");
    auto& input = engine.GetSystem<VirtualInput>();
    input.PressButton("Pause");
    engine.Step(1.0 / 60);
    EXPECT_EQ(hud->dialog(), "pause");
    input.ReleaseButton("Pause");
    engine.Step(1.0 / 60);
    // Keys walk the dialog's buttons left to right; confirm presses the focused one.
    events.MoveFocus(EventSystem::Move::Next);
    EXPECT_EQ(events.focused()->gameObject().name, "Home");
    events.MoveFocus(EventSystem::Move::Right);
    events.MoveFocus(EventSystem::Move::Right);
    EXPECT_EQ(events.focused()->gameObject().name, "Resume");
    events.MoveFocus(EventSystem::Move::Right);  // nothing further right
    EXPECT_EQ(events.focused()->gameObject().name, "Resume");
    EXPECT_TRUE(events.Confirm());
    engine.Step(1.0 / 60);
    EXPECT_EQ(hud->dialog(), "");
}

// A pad player walks with the d-pad and jumps with A, which are also the keys that move the
// focus and confirm: in play they must not reach the HUD's pause button.
TEST_F(HudTest, WalkingAndJumpingOnThePadDoNotPressThePauseButton) {
    Start();
    auto& events = engine.GetSystem<EventSystem>();
    for (auto move : {EventSystem::Move::Right, EventSystem::Move::Left, EventSystem::Move::Down})
        events.MoveFocus(move);
    // Without a dialog no HUD button accepts the focus, and Confirm() reports that it pressed
    // nothing.
    EXPECT_EQ(events.focused(), nullptr);
    EXPECT_FALSE(events.Confirm());
    engine.Step(1.0 / 60);
    EXPECT_EQ(hud->dialog(), "");
    EXPECT_TRUE(Tap("Pause"));  // a tap still pauses
    engine.Step(1.0 / 60);
    EXPECT_EQ(hud->dialog(), "pause");
    events.MoveFocus(EventSystem::Move::Right);  // and the dialog's buttons take the focus
    ASSERT_NE(events.focused(), nullptr);
    EXPECT_EQ(events.focused()->gameObject().name, "Home");
}

TEST_F(HudTest, WithTheSoundSwitchOffTheMusicStaysSilentAlsoWhenTheRunStartsInALevel) {
    // 1 is the switch's "off". It is stored before the scene loads, so the mute has to come from
    // the start of the level and not from a tap on the switch.
    store->SetInt("Sound", 1);
    Start();
    EXPECT_TRUE(music()->mute());
    EXPECT_TRUE(AudioManager::Instance()->characterSound->mute());
    manager->KillPlayer();
    // Hearts are left, so this death ends in a respawn, which is over within 2.1 s.
    Seconds(2.1);
    EXPECT_FALSE(character->BehaviorState.IsDead);
    EXPECT_TRUE(music()->mute());  // the respawn ends only the time-out's mute
}

TEST_F(HudTest, GameOverWithTooFewCoinsSavesThemAndShowsTheAds) {
    // One coin short of the price of 50, so the dialog is "gameOver" and not the "retrieve" offer.
    Start(1, 49);
    Seconds(0.5);  // the ads load
    // Set after Start(), as the last heart: the next death ends the game instead of respawning the
    // player.
    GameManager::_heart = 1;
    // Noted after the ads have loaded, so that their loading does not appear in the list compared
    // below.
    size_t calls = ads().calls().size();
    manager->KillPlayer();
    // Brackets the delay from both sides: nothing at 2.9 s after the death, the dialog at 3.1 s.
    Seconds(2.9);
    EXPECT_EQ(hud->dialog(), "");
    Seconds(0.2);
    EXPECT_EQ(hud->dialog(), "gameOver");
    EXPECT_EQ(store->GetInt("Coin"), 49);
    EXPECT_EQ(AdCallsSince(calls), (std::vector<std::string>{"banner.load castlerun-house-banner", "banner.show",
                                                              "interstitial.show"}));
    EXPECT_TRUE(ads().interstitialOpen());
    EXPECT_FALSE(Tap("Replay"));  // the poster covers the dialog until it is closed
    Seconds(1.5);
    ASSERT_TRUE(Tap("AdClose"));
    ASSERT_TRUE(Tap("Replay"));
    EXPECT_EQ(engine.scene().name(), "Game");
}

// The coins collected in the attempt are saved when the game is over: at once when a continue is
// out of reach, or when the player gives up the offer.
TEST_F(HudTest, GameOverSavesTheCoinsCollectedInTheAttempt) {
    struct Case {
        int stored;
        bool givesUp;
    } cases[] = {{10, false}, {60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Start(1, c.stored);
        GameManager::_gotCoin += 3;  // collected on the way
        GameManager::_heart = 1;
        manager->KillPlayer();
        Seconds(3.1);
        if (c.givesUp) {
            ASSERT_EQ(hud->dialog(), "retrieve");
            EXPECT_EQ(store->GetInt("Coin"), c.stored) << "saved before the player chose";
            if (ads().interstitialOpen()) ads().CloseInterstitial();
            ASSERT_TRUE(Tap("GiveUp"));
        }
        ASSERT_EQ(hud->dialog(), "gameOver");
        EXPECT_EQ(store->GetInt("Coin"), c.stored + 3);
    }
}

TEST_F(HudTest, ContinueCostsTheCoinsAndRespawnsAtTheCheckpoint) {
    Start(1, 50);
    manager->currentCheckPoint = {12, -4, 0};
    GameManager::_heart = 1;
    manager->KillPlayer();
    Seconds(3.1);
    ASSERT_EQ(hud->dialog(), "retrieve");
    if (ads().interstitialOpen()) ads().CloseInterstitial();
    ASSERT_TRUE(Tap("Continue"));
    EXPECT_EQ(GameManager::_gotCoin, 0);
    EXPECT_EQ(GameManager::CoinsThisAttempt(), 0) << "paying is not collecting";
    EXPECT_EQ(GameManager::_heart, 1);
    EXPECT_EQ(hud->dialog(), "");
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_FALSE(character->BehaviorState.IsDead);
    EXPECT_EQ(character->transform().position(), Vector3(12.5f, -4, 0));
    EXPECT_EQ(store->GetInt("Coin"), 50);  // saved at the next game over or clear
}

TEST_F(HudTest, TimeOutPlaysOnceOpensTheOfferAndAContinueBuysTheTimeBack) {
    Start(1, 60);
    // Two seconds left, so the 123 steps that follow run the timer out with three steps to spare.
    hud->currentTimer = 2;
    Seconds(2.05);
    EXPECT_TRUE(GameManager::isGameOver);
    EXPECT_TRUE(music()->mute());  // the time-out clip silences the music
    // A time-out ends the game without killing the player, which is why the hearts are still at 3
    // after Continue.
    EXPECT_FALSE(character->BehaviorState.IsDead);
    EXPECT_EQ(hud->timerText->text, "0");
    Seconds(1);
    ASSERT_EQ(hud->dialog(), "retrieve");
    ads().CloseInterstitial();
    ASSERT_TRUE(Tap("Continue"));
    EXPECT_EQ(GameManager::_heart, 3);
    // 60 coins less the price of 50.
    EXPECT_EQ(GameManager::_gotCoin, 10);
    EXPECT_EQ(GameManager::CoinsThisAttempt(), 0);
    EXPECT_FALSE(GameManager::isGameOver);
    EXPECT_FALSE(music()->mute());
    EXPECT_GT(hud->currentTimer, 299);
}

// The last heart lost a moment before the time runs out, or the other way round, or two deaths
// on the last hearts: one game over, one offer; after the continue the player plays on, at the
// checkpoint, with no second offer and no second respawn.
TEST_F(HudTest, OneGameOverPerAttemptWhenTheTimeAndTheHeartsRunOutTogether) {
    struct Case {
        const char* name;
        float timeLeft;     // on the timer when the first death comes
        float secondDeath;  // seconds after the first, or 0 for none
        int hearts;         // before the first death
        int heartsAfter;    // after the continue
    } cases[] = {
        {"the last heart 1.5 s before the time-out", 1.5f, 0, 1, 1},
        {"the last heart 0.5 s after the time-out", -0.5f, 0, 1, 1},
        {"two deaths 0.5 s apart on the last two hearts", 100, 0.5f, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(1, 200);
        manager->currentCheckPoint = {12, -4, 0};
        GameManager::_heart = c.hearts;
        size_t calls = ads().calls().size();
        if (c.timeLeft < 0) {
            hud->currentTimer = 0.01f;
            Seconds(-c.timeLeft);
        } else {
            hud->currentTimer = c.timeLeft;
        }
        manager->KillPlayer();
        if (c.secondDeath > 0) {
            Seconds(c.secondDeath);
            manager->KillPlayer();
        }
        Seconds(4);
        ASSERT_EQ(hud->dialog(), "retrieve");
        if (ads().interstitialOpen()) ads().CloseInterstitial();
        ASSERT_TRUE(Tap("Continue"));
        character->transform().SetPosition({20, -4, 0});  // he walks on
        Seconds(5);
        EXPECT_EQ(hud->dialog(), "") << "the offer opened again";
        EXPECT_EQ(GameManager::_gotCoin, 150) << "paid once";
        EXPECT_EQ(GameManager::_heart, c.heartsAfter);
        EXPECT_FALSE(character->BehaviorState.IsDead);
        EXPECT_EQ(character->transform().position().x, 20) << "taken back to the checkpoint a second time";
        size_t banners = 0;  // each game-over sequence shows it
        for (const std::string& call : AdCallsSince(calls)) banners += call == "banner.show";
        EXPECT_EQ(banners, 1u);
    }
}

TEST_F(HudTest, ClearUnlocksOnlyTheLevelReachedAndSavesStarsAndCoins) {
    // Clearing level 3 when 3 is the highest reached unlocks 4 and moves CurrentLevel there at
    // once. Clearing level 2 when 4 is reached changes neither value, and CurrentLevel becomes 3
    // only through Next.
    struct Case { int level, reached, expectLevel, expectCurrent, expectNext; } cases[] = {{3, 3, 4, 4, 4},
                                                                                          {2, 4, 4, 2, 3}};
    for (const Case& c : cases) {
        store->SetInt("Level", c.reached);
        Start(c.level, 12);
        // 160 of 300 s lies between the limits 150 and 225 and so earns two stars, whose picture
        // is starSpr[1].
        hud->currentTimer = 160;
        hud->LevelClear();
        Seconds(1.1);
        ASSERT_EQ(hud->dialog(), "levelClear");
        EXPECT_EQ(store->GetInt("Level"), c.expectLevel);
        EXPECT_EQ(store->GetInt("CurrentLevel"), c.expectCurrent);
        EXPECT_EQ(store->GetInt("Star" + std::to_string(c.level)), 2);
        EXPECT_EQ(store->GetInt("Coin"), 12);
        EXPECT_EQ(hud->coinResultValue->text, "12");
        EXPECT_EQ(hud->starImg->sprite, hud->starSpr[1]);
        ASSERT_TRUE(Tap("Next"));
        EXPECT_EQ(engine.scene().name(), "Game");
        EXPECT_EQ(store->GetInt("CurrentLevel"), c.expectNext);  // the level after the one cleared
    }
}

// The dialog shows the stars of this clear; the store keeps the best the level ever got.
TEST_F(HudTest, AClearStoresTheBestStarsTheLevelEverGot) {
    struct Case { int stored; float timeLeft; int shown, kept; } cases[] = {
        {0, 160, 2, 2}, {3, 100, 1, 3}, {1, 250, 3, 3}, {2, 160, 2, 2}, {2, 100, 1, 2}, {99, 100, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", " << c.timeLeft << " s left");
        store->SetInt("Level", 5);
        store->SetInt("Star2", c.stored);
        Start(2);
        hud->currentTimer = c.timeLeft;
        hud->LevelClear();
        Seconds(1.1);
        ASSERT_EQ(hud->dialog(), "levelClear");
        EXPECT_EQ(hud->starImg->sprite, hud->starSpr[static_cast<size_t>(c.shown - 1)]);
        EXPECT_EQ(store->GetInt("Star2"), c.kept);
    }
}

// "Level" never stored (a first launch straight into a level) or below 1 counts as 1, as on the
// level pages: clearing level 1 opens level 2; clearing a later one opens nothing.
TEST_F(HudTest, AClearWithoutAStoredLevelCountsItAsOne) {
    struct Case { int stored; bool write; int level, expectLevel, expectCurrent; } cases[] = {
        {0, false, 1, 2, 2}, {-5, true, 1, 2, 2}, {0, true, 1, 2, 2}, {0, false, 3, 0, 3}, {-5, true, 2, -5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Level " << (c.write ? std::to_string(c.stored) : "never stored") << ", level "
                                        << c.level);
        store->DeleteKey("Level");
        if (c.write) store->SetInt("Level", c.stored);
        Start(c.level);
        hud->LevelClear();
        Seconds(1.1);
        ASSERT_EQ(hud->dialog(), "levelClear");
        EXPECT_EQ(store->GetInt("Level"), c.expectLevel);
        EXPECT_EQ(store->GetInt("CurrentLevel"), c.expectCurrent);
    }
}

// Replay on the level-clear dialog plays the level again, also when the clear unlocked the next.
TEST_F(HudTest, ReplayAfterAClearPlaysTheClearedLevelAgain) {
    store->SetInt("Level", 3);
    Start(3);
    hud->LevelClear();
    Seconds(1.1);
    ASSERT_EQ(hud->dialog(), "levelClear");
    EXPECT_EQ(store->GetInt("Level"), 4);
    ASSERT_TRUE(Tap("Replay"));
    // The clear had already moved CurrentLevel on to 4, so Replay has to set it back to the level
    // just played.
    EXPECT_EQ(store->GetInt("CurrentLevel"), 3);
    EXPECT_EQ(store->GetInt("Level"), 4);  // the unlock stays
}

TEST_F(HudTest, ProgressOfAClearSurvivesARestart) {
    char tmpl[] = "/tmp/castle_progress_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    store = SettingsStore::Open(tmpl);
    // The global instance is a plain pointer, and the store it pointed to was destroyed by the
    // assignment above. It has to be set again each time the store is opened anew.
    SettingsStore::SetInstance(store.get());
    store->SetInt("Level", 1);
    Start(1, 7);
    hud->LevelClear();
    Seconds(1.1);
    store.reset();  // the program ends
    // Opened from the same folder, the new store knows only what the first one wrote to disk.
    store = SettingsStore::Open(tmpl);
    SettingsStore::SetInstance(store.get());
    EXPECT_EQ(store->GetInt("Level"), 2);
    EXPECT_EQ(store->GetInt("CurrentLevel"), 2);
    // The timer was left alone, so nearly all of the time remained: three stars.
    EXPECT_EQ(store->GetInt("Star1"), 3);
    EXPECT_EQ(store->GetInt("Coin"), 7);
    std::filesystem::remove_all(tmpl);
}

// After the last shipped level, Next opens the closing screen: every shipped level with the stars
// of its last clear (a value the game never stores shows as none), and the one way on is home.
TEST_F(HudTest, ClearingTheLastShippedLevelShowsTheStarsOfAllThenGoesHome) {
    const int last = ShippedLevels().back();
    store->SetInt("Level", last);
    store->SetInt("Star1", 2);
    store->SetInt("Star2", 7);
    Start(last);
    hud->LevelClear();
    Seconds(1.1);
    EXPECT_EQ(store->GetInt("CurrentLevel"), last + 1);
    ASSERT_TRUE(Tap("Next"));
    EXPECT_EQ(engine.scene().name(), "Game");
    EXPECT_EQ(hud->dialog(), "end");
    auto* end = hud->endPanel->GetComponent<GameEndPanel>();
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(end->levels.size(), ShippedLevels().size());
    auto shows = [&](int level, int stars) {
        return end->levels[static_cast<size_t>(level - 1)]->sprite.name == end->starBg[static_cast<size_t>(stars)].name;
    };
    EXPECT_TRUE(shows(1, 2));
    EXPECT_TRUE(shows(2, 0));
    EXPECT_TRUE(shows(last, 3));
    EXPECT_EQ(end->totalText->text, "STARS 5/" + std::to_string(3 * ShippedLevels().size()));
    ASSERT_TRUE(Tap("Home"));
    EXPECT_EQ(engine.scene().name(), "Home");
}

}  // namespace

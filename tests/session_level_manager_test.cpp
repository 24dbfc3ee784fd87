/*
 * Builds a small play scene around the level manager and checks how deaths, hearts, respawns and
 * view edges play out in simulated time. The fixture's SetUp puts an in-memory store and a log
 * catcher in place and registers the scene; Start() then loads it, and tests step the engine in
 * hundredths of a second. Results are read from the statics of GameManager, from object positions
 * and from the log, where a respawn leaves one "ratio " line. Flags that shape the scene have to
 * be set before Start().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/settings/SettingsStore.h"
#include "player/CameraController.h"
#include "player/CharacterBehavior.h"
#include "common/GameManager.h"
#include "session/LevelManager.h"
#include "session/PlayerBounds.h"
#include "common/AudioManager.h"
#include "ui/UIManager.h"

using namespace engine;
using namespace game;

namespace {

// The session objects of a play scene: player, camera, HUD with three heart icons, managers.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = SettingsStore::OpenInMemory();
        store->SetInt("Coin", 7);
        previousStore = SettingsStore::SetInstance(store.get());
        previousSink = Log::SetSink([this](LogLevel, const std::string& line) { log.push_back(line); });
        // The builder runs at each load of "Game", not here. A reload therefore points player,
        // manager and the rest at the new scene's objects, and copies a test took earlier are
        // stale.
        engine.RegisterScene("Game", [this](Scene& s) {
            player = s.CreateObject("Player");
            player->tag = "Player";
            character = player->AddComponent<CharacterBehavior>();
            camera = s.CreateObject("Main Camera")->AddComponent<CameraController>();
            camera->transform().SetPosition({5, 3, -10});
            if (withHud) {
                GameObject* hud = s.CreateObject("HUD");
                ui = hud->AddComponent<UIManager>();
                for (int i = 0; i < 3; ++i) ui->heart[i] = s.CreateObject("heart" + std::to_string(i), hud);
            }
            GameObject* sound = s.CreateObject("AudioManager");
            sound->AddComponent<AudioManager>()->mainMusic = sound->AddComponent<AudioSource>();
            s.CreateObject("GameManager")->AddComponent<GameManager>();
            manager = s.CreateObject("LevelManager")->AddComponent<LevelManager>();
            if (withBounds) bounds = player->AddComponent<PlayerBounds>();
        });
    }
    // The engine is declared first and so destroyed last, after the store and the log list. The
    // globals must be given back here, before those members go.
    void TearDown() override {
        Log::SetSink(previousSink);
        SettingsStore::SetInstance(previousStore);
    }
    // Needed once per attempt. The view box spans x -5 to 15 and y -18.5 to 24.5 around the
    // camera's own position, and the zero-length step runs a first frame without using up game
    // time.
    void Start() {
        ASSERT_TRUE(engine.LoadSceneNow("Game"));
        camera->CameraBounds = Bounds::FromCenterSize({5, 3, 0}, {20, 43, 0});
        camera->FollowsPlayer = false;  // keep the view still unless a test lets it follow
        engine.Step(0);
    }
    // Adding 0.5 rounds to the nearest step, so a product just under a whole number loses none:
    // 1.9 gives 190 steps. This is real time; with the time scale at 0 the game's own clock stands
    // still.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 100 + 0.5); ++i) engine.Step(0.01);
    }
    // Counts whole lines equal to "ratio ", trailing space included. The list is not emptied
    // between loads, so the count runs over the whole test.
    int Ratios() const { return static_cast<int>(std::count(log.begin(), log.end(), "ratio ")); }
    // Needs the HUD: with withHud false, ui stays null.
    std::vector<bool> Hearts() const {
        std::vector<bool> out;
        for (auto& h : ui->heart) out.push_back(h->activeSelf());
        return out;
    }

    Engine engine;
    std::unique_ptr<SettingsStore> store;
    SettingsStore* previousStore = nullptr;
    Log::Sink previousSink;
    std::vector<std::string> log;
    // Both flags are read by the scene builder, so changing them after Start() has no effect until
    // the next load.
    bool withBounds = false;
    bool withHud = true;
    GameObject* player = nullptr;
    CharacterBehavior* character = nullptr;
    CameraController* camera = nullptr;
    UIManager* ui = nullptr;
    LevelManager* manager = nullptr;
    PlayerBounds* bounds = nullptr;
};

TEST_F(SessionTest, SceneStartResetsTheAttemptAndRegistersEveryone) {
    // Leftovers of a lost game. These are statics that outlive a scene, so the scene's start has
    // to reset them.
    GameManager::_heart = 0;
    GameManager::isGameOver = true;
    Start();
    EXPECT_FALSE(GameManager::isGameOver);
    // The 7 is the "Coin" value SetUp put in the store.
    EXPECT_EQ(GameManager::_gotCoin, 7);
    EXPECT_EQ(GameManager::_heart, 3);
    EXPECT_EQ(Hearts(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(LevelManager::Instance.get(), manager);
    EXPECT_EQ(manager->_player.get(), character);
    EXPECT_EQ(GameManager::_camera.get(), camera);
    EXPECT_EQ(GameManager::_UIManager.get(), ui);
    EXPECT_EQ(engine.time().targetFrameRate(), 60);
}

TEST_F(SessionTest, DeathCostsAHeartThenRespawnsAtTheCheckpointAfterTwoSeconds) {
    Start();
    manager->currentCheckPoint = {12, 4, 0};
    AudioSource* music = AudioManager::Instance()->mainMusic.get();
    music->SetMute(true);  // as the time-out sound leaves it
    manager->KillPlayer();
    EXPECT_EQ(GameManager::_heart, 2);
    EXPECT_EQ(Hearts(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(character->BehaviorState.IsDead);
    EXPECT_FALSE(camera->FollowsPlayer);
    // the wait counts game time: a pause holds it
    engine.time().SetTimeScale(0);
    Seconds(5);
    EXPECT_TRUE(character->BehaviorState.IsDead);
    engine.time().SetTimeScale(1);
    // 1.9 and then 0.2 seconds bracket the two-second mark, so the test does not hang on the exact
    // frame of the respawn.
    Seconds(1.9);
    EXPECT_TRUE(character->BehaviorState.IsDead);
    EXPECT_EQ(Ratios(), 0);
    Seconds(0.2);
    EXPECT_FALSE(character->BehaviorState.IsDead);
    EXPECT_EQ(player->transform().position(), Vector3(12.5f, 4, 0)) << "in the middle of the cell";
    EXPECT_EQ(character->currentState, CharacterBehavior::NORMAL);
    EXPECT_TRUE(camera->FollowsPlayer);
    EXPECT_FALSE(music->mute());
    EXPECT_EQ(Ratios(), 1);
}

TEST_F(SessionTest, LastHeartLostStartsGameOverInsteadOfRespawn) {
    Start();
    for (int death = 1; death <= 3; ++death) {
        manager->KillPlayer();
        // Outlasts the two-second wait, so each death is settled before the next. After the third,
        // the game-over sequence has begun but time still runs.
        Seconds(2.1);
    }
    EXPECT_EQ(GameManager::_heart, 0);
    EXPECT_EQ(Hearts(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(character->BehaviorState.IsDead);  // no respawn after the third death
    EXPECT_EQ(Ratios(), 2);
    EXPECT_EQ(engine.time().timeScale(), 1);
    Seconds(1.0);  // the game-over sequence opens its dialog a second later
    EXPECT_EQ(engine.time().timeScale(), 0);
}

TEST_F(SessionTest, WithoutAGameOverScreenTheLastHeartStartsTheLevelAgain) {
    withHud = false;
    Start();
    // Kept only to compare addresses with the manager of the reloaded scene; character below is
    // already the new attempt's, set by the builder.
    LevelManager* first = manager;
    for (int death = 1; death <= 3; ++death) {
        manager->KillPlayer();
        Seconds(2.1);
    }
    // never a dead character falling with no way out: a fresh attempt with three hearts
    EXPECT_NE(LevelManager::Instance.get(), first);
    EXPECT_EQ(GameManager::_heart, 3);
    EXPECT_FALSE(character->BehaviorState.IsDead);
}

TEST_F(SessionTest, TwoKillsWithinTwoSecondsCostTwoHeartsAndRunTwoRoutines) {
    Start();
    manager->KillPlayer();
    Seconds(0.5);
    // The player is still dead here, yet the kill counts again: 3 hearts become 1. The respawns
    // fall due at 2.0 and 2.5 seconds, and the checks at 2.1 and 2.6 see one and then two.
    manager->KillPlayer();
    EXPECT_EQ(GameManager::_heart, 1);
    EXPECT_EQ(manager->runningRoutines(), 2);
    Seconds(1.6);
    EXPECT_EQ(Ratios(), 1);
    Seconds(0.5);
    EXPECT_EQ(Ratios(), 2);
    EXPECT_EQ(manager->runningRoutines(), 0);
}

TEST_F(SessionTest, SpawnPlayerPutsTheRespawnPoint2Point4UnitsRightOfTheViewsLeftEdge) {
    Start();
    manager->currentCheckPoint = {10, 0, 0};
    camera->transform().SetPosition({0, 3, -10});
    manager->SpawnPlayer();
    Vector3 at = camera->transform().position();
    // The view is 20 wide, so its centre is 10 right of its left edge: 10 - 2.4 + 10 = 17.6. The
    // sum takes the checkpoint itself, not the cell's middle at 10.5 where the player stands.
    EXPECT_NEAR(at.x, 17.6f, 1e-4);
    EXPECT_EQ(at.y, 3);
    EXPECT_EQ(at.z, -10);
    EXPECT_EQ(player->transform().position(), Vector3(10.5f, 0, 0));
    EXPECT_EQ(Ratios(), 1);
    // A respawn point less than 2.4 units into the level: the view starts at the level's edge.
    manager->currentCheckPoint = {2, 0, 0};
    manager->SpawnPlayer();
    // 2 - 2.4 + 10 would be 9.6, with the left edge at -0.4; the view is held at 10, where its
    // edge is 0.
    EXPECT_NEAR(camera->transform().position().x, 10, 1e-4);
}

TEST_F(SessionTest, PlayerBoundsHoldOrKillPerSide) {
    using B = PlayerBounds::BoundsBehavior;
    withBounds = true;
    // Camera box centred at (5, 3), 20 x 43: x in [-5, 15], y in [-18.5, 24.5]; the player box is 1 x 2.
    // The edges follow the camera (cameraX): the player is held or killed at the view as it is now.
    struct Case { B above, below, left, right; float cameraX; Vector3 from; Vector3 expected; int hearts; } cases[] = {
        {B::Nothing, B::Nothing, B::Constrain, B::Nothing, 5, {-6, 0, 3}, {-4.5f, 0, 0}, 3},
        {B::Nothing, B::Nothing, B::Constrain, B::Nothing, 25, {12, 0, 0}, {15.5f, 0, 0}, 3},
        {B::Nothing, B::Nothing, B::Nothing, B::Constrain, 5, {16, 1, 0}, {14.5f, 1, 0}, 3},
        {B::Nothing, B::Nothing, B::Nothing, B::Constrain, 25, {36, 1, 0}, {34.5f, 1, 0}, 3},
        {B::Constrain, B::Nothing, B::Nothing, B::Nothing, 5, {2, 30, 0}, {2, 23.5f, 0}, 3},
        {B::Constrain, B::Nothing, B::Nothing, B::Constrain, 5, {16, 30, 0}, {14.5f, 23.5f, 0}, 3},  // both corrections
        {B::Nothing, B::Kill, B::Nothing, B::Nothing, 5, {2, -30, 0}, {2, -17.5f, 0}, 2},
        {B::Nothing, B::Nothing, B::Nothing, B::Nothing, 5, {-60, -60, 0}, {-60, -60, 0}, 3},
        {B::Nothing, B::Nothing, B::Constrain, B::Nothing, 5, {-4.5f, 0, 0}, {-4.5f, 0, 0}, 3},  // touching is inside
    };
    for (const Case& c : cases) {
        // A fresh scene for each case brings the hearts back to 3 and gives new player and bounds
        // objects.
        Start();
        player->AddComponent<BoxCollider2D>(Vector2{1, 2});
        bounds->Above = c.above;
        bounds->Below = c.below;
        bounds->Left = c.left;
        bounds->Right = c.right;
        bounds->_bounds = camera->CameraBounds;
        // Started by hand because the collider, the sides and the box are set only after the scene
        // has already been stepped once.
        bounds->Start();
        camera->transform().SetPosition({c.cameraX, 3, -10});
        camera->FollowsPlayer = false;
        player->transform().SetPosition(c.from);
        // Five steps are 0.05 seconds, far short of the respawn wait, so the position checked is
        // the one the edge gave.
        for (int i = 0; i < 5; ++i) engine.Step(0.01);  // killed once: the dead are left alone
        EXPECT_EQ(player->transform().position(), c.expected) << static_cast<int>(c.left) << static_cast<int>(c.below);
        EXPECT_EQ(GameManager::_heart, c.hearts);
    }
}

TEST_F(SessionTest, PlayerBoundsWithoutACameraAtFirstEnableNeverAct) {
    withBounds = true;
    engine.RegisterScene("Bare", [this](Scene& s) {
        player = s.CreateObject("Player");
        player->tag = "Player";
        player->AddComponent<CharacterBehavior>();
        player->AddComponent<BoxCollider2D>(Vector2{1, 2});
        bounds = player->AddComponent<PlayerBounds>();
        // Kill on two sides, with the player far out at -100, would show in both the position and
        // the hearts if the bounds acted.
        bounds->Left = bounds->Below = PlayerBounds::BoundsBehavior::Kill;
        manager = s.CreateObject("LevelManager")->AddComponent<LevelManager>();
    });
    ASSERT_TRUE(engine.LoadSceneNow("Bare"));
    // This scene has no GameManager to reset the hearts, so the static is set by hand.
    GameManager::_heart = 3;
    player->transform().SetPosition({-100, -100, 0});
    for (int i = 0; i < 5; ++i) engine.Step(0.01);
    EXPECT_EQ(player->transform().position(), Vector3(-100, -100, 0));
    EXPECT_EQ(GameManager::_heart, 3);
}

}  // namespace

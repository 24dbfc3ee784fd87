// The objects that steer a level, played as a player meets them: checkpoints and the respawn,
// the finish flag, the castle gate, water.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/LevelControl.h"
#include "game_fixture.h"
#include "play_fixture.h"
#include "level/LevelLoad.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "player/CameraController.h"
#include "session/LevelGoals.h"
#include "session/LevelManager.h"
#include "session/Water.h"
#include "ui/BackgroundManager.h"
#include "ui/UIManager.h"

namespace {

using namespace game_test;
using engine::Vector3;

class Goals : public GameWorld {
protected:
    // Ground, the player at column 2, checkpoints at 8 (A) and 14 (B), the finish at 20 (its gate
    // six cells further), all in the first view, which stays where it is.
    void PlayLevel() {
        Play(TestMap(60).Ground().Point("checkpoint", 8, 13).Point("checkpoint", 14, 13).Point("finish", 20, 13).Text());
        game::GameManager::_camera->FollowsPlayer = false;
    }
    // Puts the player standing at column x of the ground and lets the triggers see him there.
    void StandAt(float x) {
        player->transform().SetPosition({x, -12.99f, 0});  // the feet on the ground (its top is y = -14)
        player->controller()->SetForce({0, 0});
        Frames(3);
    }
    Vector3 Respawn() const { return game::LevelManager::Instance->currentCheckPoint; }
    // A body that is not the player (an enemy, an item) passing through a spot.
    void Visit(float x) {
        engine::GameObject* o = engine.scene().CreateObject("visitor");
        o->transform().SetPosition({x, -13.5f, 0});
        o->AddComponent<engine::BoxCollider2D>(engine::Vector2{0.8f, 0.8f})->SetMoving(true);
        Frames(3);
        engine.scene().Destroy(o);
        Frames(1);
    }
};

TEST_F(Goals, TheLastCheckpointTouchedIsWhereTheNextDeathRespawns) {
    PlayLevel();
    EXPECT_EQ(Respawn(), Vector3(2, -13, 0));  // the map's start
    Visit(8.5f);
    EXPECT_EQ(Respawn(), Vector3(2, -13, 0));
    StandAt(14.5f);  // B
    EXPECT_EQ(Respawn(), Vector3(14, -13, 0));
    StandAt(8.5f);  // back to A, further left: it wins
    EXPECT_EQ(Respawn(), Vector3(8, -13, 0));
    StandAt(12);
    game::LevelControl::Instance()->KillPlayer();
    Seconds(2.2);
    EXPECT_FALSE(player->BehaviorState.IsDead);
    EXPECT_NEAR(At().x, 8.5, 0.01f);
    EXPECT_NEAR(At().y, -13, 0.05f);
}

// A checkpoint hanging one cell over the ground, touched with a jump; then off the ground's end
// into the void, walking or in a jump. He comes back at the checkpoint at rest and drops the one
// cell as from a standstill, not at the speed of his death plunge, and not in the jump he died in.
struct AirRespawnCase {
    const char* name;
    bool jumpsOff;
};

class AirRespawn : public Goals, public ::testing::WithParamInterface<AirRespawnCase> {};

TEST_P(AirRespawn, RespawningAtACheckpointInTheAirIsAFreshStartFromRest) {
    Play(TestMap(40).Rect("physics", 0, 14, 20, 4).Point("player", 2, 13).Point("checkpoint", 8, 12).Text());
    StandAt(8.5f);
    Press("Jump");
    Frames(20);
    Release("Jump");
    Seconds(1);
    ASSERT_EQ(Respawn(), Vector3(8, -12, 0)) << "the jump missed the checkpoint";

    Walk(1);
    if (GetParam().jumpsOff) {
        ASSERT_TRUE(FramesUntil([&] { return At().x > 18; }, 300));
        Press("Jump");
    }
    ASSERT_TRUE(FramesUntil([&] { return player->BehaviorState.IsDead; }, 600)) << "never fell";
    Walk(0);
    Release("Jump");
    ASSERT_TRUE(FramesUntil([&] { return !player->BehaviorState.IsDead; }, 300)) << "no respawn";
    EXPECT_NEAR(At().x, 8.5, 0.01f);
    EXPECT_FALSE(player->BehaviorState.Jumping);

    // One cell from rest under a gravity of 30: about a quarter of a second, landing at 7.7 units a second.
    auto* motor = player->controller();
    float fastest = 0;
    int frames = 0;
    while (!motor->State().IsGrounded && frames < 120) {
        Frames(1);
        ++frames;
        fastest = std::max(fastest, -motor->Speed().y);
    }
    EXPECT_TRUE(motor->State().IsGrounded);
    EXPECT_GE(frames, 12) << "dropped the cell at " << fastest << " units a second";
    EXPECT_LT(fastest, 9);
    EXPECT_NEAR(At().y, -13, 0.05f);  // on the ground, under the checkpoint
    EXPECT_FALSE(player->BehaviorState.IsDead);
}

INSTANTIATE_TEST_SUITE_P(Cases, AirRespawn,
                         ::testing::Values(AirRespawnCase{"WalkedOff", false}, AirRespawnCase{"JumpedOff", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Goals, TheFinishStopsTheCameraAndLowersTheFlagNineUnitsInASecond) {
    PlayLevel();
    auto* finish = FirstLive("finishPre")->GetComponent<game::Finish>();
    engine::GameObject* flag = finish->flagObj.get();
    ASSERT_NE(flag, nullptr);
    float top = flag->transform().position().y;
    game::GameManager::_camera->FollowsPlayer = true;
    Visit(20.5f);
    EXPECT_TRUE(game::GameManager::_camera->FollowsPlayer);
    EXPECT_FLOAT_EQ(flag->transform().position().y, top);

    StandAt(20.5f);
    EXPECT_FALSE(game::GameManager::_camera->FollowsPlayer);
    Frames(40);  // two thirds of the way
    EXPECT_GT(flag->transform().position().y, top - 9);
    EXPECT_LT(flag->transform().position().y, top - 4);
    Frames(25);
    EXPECT_FLOAT_EQ(flag->transform().position().y, top - 9);  // the last step lands on the end
    Frames(30);
    EXPECT_FLOAT_EQ(flag->transform().position().y, top - 9);
    // Every touch lowers it again, from where it is.
    StandAt(17);
    StandAt(20.5f);
    Frames(70);
    EXPECT_FLOAT_EQ(flag->transform().position().y, top - 18);
}

TEST_F(Goals, TheCastleGateSwitchesThePlayerOffAndClearsTheLevel) {
    PlayLevel();
    auto* hud = dynamic_cast<game::UIManager*>(game::GameManager::_UIManager.get());
    ASSERT_NE(hud, nullptr);
    Visit(26);
    EXPECT_FALSE(hud->cleared());
    // Walking right from before the finish: the flag, then the gate's door.
    StandAt(18);
    Walk(1);
    ASSERT_TRUE(FramesUntil([&] { return !player->gameObject().activeSelf(); }, 300));
    Walk(0);
    EXPECT_NEAR(At().x, 26, 1.0f);
    ASSERT_TRUE(FramesUntil([&] { return hud->cleared(); }, 120));
    EXPECT_EQ(hud->dialog(), "levelClear");
    EXPECT_GT(store->GetInt("Star1"), 0);  // the level-clear sequence saved the stars
}

// Once the time has run out the level is lost: walking into the castle gate during the game-over
// second clears nothing, and the game over goes on.
TEST_F(Goals, TheCastleGateClearsNothingOnceTheGameIsOver) {
    PlayLevel();
    auto* hud = dynamic_cast<game::UIManager*>(game::GameManager::_UIManager.get());
    ASSERT_NE(hud, nullptr);
    StandAt(24);
    hud->currentTimer = 0.05f;
    Frames(5);
    ASSERT_TRUE(game::GameManager::isGameOver) << "the time ran out";
    Walk(1);
    Seconds(0.5);
    Walk(0);
    EXPECT_GT(At().x, 27) << "never went through the gate";
    EXPECT_TRUE(player->gameObject().activeSelf());
    Seconds(1.5);
    EXPECT_FALSE(hud->cleared());
    EXPECT_EQ(hud->dialog(), "gameOver");
    EXPECT_EQ(store->GetInt("Star1"), 0);
}

TEST_F(Goals, APlayerJumpingOverTheGatesDoorAtFullSpeedIsTakenByTheGateToo) {
    PlayLevel();
    auto* hud = dynamic_cast<game::UIManager*>(game::GameManager::_UIManager.get());
    ASSERT_NE(hud, nullptr);
    // Running from just past the flag and jumping high, he passes the doorway column well above the door.
    StandAt(16);
    Press("Run");
    Walk(1);
    ASSERT_TRUE(FramesUntil([&] { return At().x > 20.5f; }, 300));
    Press("Jump");
    ASSERT_TRUE(FramesUntil([&] { return !player->gameObject().activeSelf() || At().x > 27; }, 300));
    EXPECT_FALSE(player->gameObject().activeSelf()) << "passed the gate at " << At().x << "," << At().y;
    Release("Jump");
    Walk(0);
    ASSERT_TRUE(FramesUntil([&] { return hud->cleared(); }, 120));
}

class InWater : public Goals {
protected:
    game::Water* water = nullptr;
    // A pool over columns 26 to 30 (the sea level's water template), the player standing left of it.
    void PlayPool() {
        PlayLevel();
        game::LevelLoad* load = game::GameManager::_levelLoad.get();
        engine::GameObject* pool = engine.scene().Instantiate(load->waterTemplate, {28, -12, 0});
        pool->transform().SetLocalScale({4, 4, 0});
        water = pool->GetComponent<game::Water>();
        ASSERT_NE(water, nullptr);
        StandAt(24);
    }
    int Splashes() { return Live("WaterEntryEffect"); }
};

TEST_F(InWater, LeavingGivesBackTheJumpsOfTheEntryPlusOneAndAPushUp) {
    struct Case {
        int jumpsOnEntry, jumpsInside;
        float exitForce;
        int jumpsOnLeaving;
        float push;
    };
    for (const Case& c : {Case{0, 0, 8, 1, 8}, Case{2, 0, 8, 3, 8}, Case{1, 5, -5, 2, 5}}) {
        SCOPED_TRACE(testing::Message() << c.jumpsOnEntry << " jumps on entry, exit force " << c.exitForce);
        PlayPool();
        water->WaterExitForce = c.exitForce;
        player->BehaviorState.NumberOfJumpsLeft = c.jumpsOnEntry;
        StandAt(28);
        EXPECT_EQ(Splashes(), 1);
        player->BehaviorState.NumberOfJumpsLeft = c.jumpsInside;  // jumps used up (or not) while swimming
        player->transform().SetPosition({24, -12.99f, 0});
        // The push is given in the step that notices him out; that step's gravity comes after.
        ASSERT_TRUE(FramesUntil([&] { return Splashes() == 2; }, 5));
        EXPECT_EQ(player->BehaviorState.NumberOfJumpsLeft, c.jumpsOnLeaving);
        EXPECT_LE(player->controller()->Velocity().y, c.push);
        EXPECT_GT(player->controller()->Velocity().y, c.push - 1.5f);
        EXPECT_EQ(Splashes(), 2);
    }
}

TEST_F(InWater, OnlyThePlayerSplashes) {
    PlayPool();
    water->_numberOfJumpsSaved = 7;
    Visit(28);
    EXPECT_EQ(Splashes(), 0);
    EXPECT_EQ(water->_numberOfJumpsSaved, 7);
}

}  // namespace

namespace {

class SeaLevel : public play_test::PlayScene {};
using STYLE = game::BackgroundManager::BACKGROUND_STYLE;

// Level 4's bonus room is under water: down the pipe the player splashes in, swims, and is
// thrown up out of the water on the way back; the background goes under the sea and back.
TEST_F(SeaLevel, DownThePipeIntoTheWaterAndBackOut) {
    Play(4);
    auto* background = dynamic_cast<game::BackgroundManager*>(game::GameManager::_background.get());
    ASSERT_NE(background, nullptr);
    game::LevelLoad* load = game::GameManager::_levelLoad.get();
    ASSERT_TRUE(load->isSea);
    auto splashes = [&] {
        int n = 0;
        for (const auto& o : engine.scene().objects())
            if (o->templateName == "WaterEntryEffect" && o->activeInHierarchy()) ++n;
        return n;
    };
    auto goDown = [&] {
        input.PressButton("Down");
        Frames(1);
        input.ReleaseButton("Down");
        ASSERT_TRUE(FramesUntil([&] { return !character->goThrough; }, 200));
    };
    PlaceAt(26, -10);  // on the entrance pipe
    Frames(10);
    goDown();
    ASSERT_TRUE(character->inBonusArea());
    Frames(2);
    EXPECT_EQ(splashes(), 1);
    EXPECT_TRUE(character->BehaviorState.Diving);  // swimming
    EXPECT_EQ(background->ShownStyle(), STYLE::UNDER);

    character->BehaviorState.NumberOfJumpsLeft = 0;
    PlaceAt(load->exitPosition.x, load->exitPosition.y);  // on the exit pipe
    Frames(10);
    goDown();
    ASSERT_FALSE(character->inBonusArea());
    Frames(1);
    EXPECT_FALSE(character->BehaviorState.Diving);
    EXPECT_EQ(splashes(), 1);  // the way out's (the first one has long faded)
    EXPECT_GT(motor->Velocity().y, 5);  // thrown up out of the water
    EXPECT_EQ(background->ShownStyle(), STYLE::SEASIDE);  // level 5 is by the sea
}

}  // namespace

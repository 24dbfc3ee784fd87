// Level 1 played to its end as a player would: running right, jumping over pits, traps, walls
// and enemies, through the finish into the castle gate; and a death past the checkpoint. Levels
// 1 to 5 each played to their end, with their enemies, by a player who also minds where a jump
// comes down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/Layers.h"
#include "common/LevelControl.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "play_fixture.h"
#include "program_run.h"
#include "session/LevelManager.h"
#include "ui/UIManager.h"

namespace {

using namespace play_test;

class LevelOne : public PlayScene {
protected:
    // One frame of a player who holds right and run, and jumps (holding the button for a high
    // jump) when a wall, a pit, a trap or an enemy is just ahead. A careful one also steers back
    // while coming down towards a pit or a trap, and jumps no more once the finish is touched
    // (he could hop over the gate's door).
    void PilotFrame() {
        float axis = 1;
        if (careful_ && !motor->State().IsGrounded && motor->Speed().y < 0) {
            float vx = motor->Speed().x;
            if (!LandsSafely(vx) && LandsSafely(0)) axis = vx > 0.5f ? -1.0f : 0.0f;
        }
        input.SetAxis("Horizontal", axis);
        input.PressButton("Run");
        if (jumpFrames_ > 0 && --jumpFrames_ == 0) input.ReleaseButton("Jump");
        bool finished = careful_ && !camera->FollowsPlayer;
        if (jumpFrames_ == 0 && motor->State().IsGrounded && !finished && SomethingAhead()) {
            input.PressButton("Jump");
            jumpFrames_ = 18;
        }
        Frames(1);
    }
    bool SomethingAhead() const {
        Vector3 at = At();
        float feet = Feet();
        if (motor->State().IsCollidingRight) return true;
        int ground = LayerMask::GetMask({"Platforms", "OneWayPlatforms"});
        // Far enough ahead: at a run the feet rise one cell in about two.
        for (float ahead : {0.8f, 1.6f, 2.4f}) {
            RaycastHit2D below = Physics2D::Raycast({at.x + ahead, feet + 1.1f}, Vector2::Down(), 2.6f, ground);
            if (!below || IsTrap(*below.collider)) return true;  // a pit or spikes
            RaycastHit2D wall = Physics2D::Raycast({at.x, feet + 0.3f}, Vector2::Right(), ahead + 0.4f, ground);
            if (wall && !IsTrap(*wall.collider) && wall.normal.x < -0.5f) return true;
        }
        // Enemies come towards him: a little wider than the gaps.
        for (Collider2D* c : Physics2D::OverlapCircleAll({at.x + 2.5f, feet + 0.5f}, 2.0f, LayerMask::Bit(game::layers::Enemies)))
            if (c->gameObject().activeInHierarchy()) return true;
        return false;
    }
    // Whether flying on at `vx` (under the motor's gravity) he comes down on ground that is no trap.
    bool LandsSafely(float vx) const {
        int ground = LayerMask::GetMask({"Platforms", "OneWayPlatforms"});
        float x = At().x, feet = Feet(), vy = motor->Speed().y, gravity = motor->Parameters().Gravity;
        const float dt = static_cast<float>(character_test::kFrame);
        for (int i = 0; i < 180; ++i) {
            RaycastHit2D hit = Physics2D::Raycast({x, feet + 0.05f}, Vector2::Down(), std::fabs(vy * dt) + 0.05f, ground);
            if (hit && vy <= 0) return !IsTrap(*hit.collider);
            x += vx * dt;
            vy += gravity * dt;
            feet += vy * dt;
        }
        return false;
    }
    static bool IsTrap(const Collider2D& c) {
        GameObject* parent = c.gameObject().parent();
        return parent && parent->name == "trap";
    }

    int jumpFrames_ = 0;
    bool careful_ = false;
};

TEST_F(LevelOne, APlayerRunningAndJumpingReachesTheCastleGateAndClearsTheLevel) {
    withIntro = true;  // as the program plays it, so that what is recorded plays the same there
    careful_ = true;
    Play(1);
    auto* hud = dynamic_cast<game::UIManager*>(game::GameManager::_UIManager.get());
    ASSERT_NE(hud, nullptr);
    // What the player did, to play it again through the command line below.
    std::string dir = testing::TempDir() + "level1_clear";
    std::filesystem::create_directories(dir);
    std::string script = dir + "/input.txt";
    ASSERT_TRUE(input.StartRecording(script));
    int frames = 0;
    while (player->activeSelf() && frames < 60 * 60) {
        PilotFrame();
        ++frames;
        ASSERT_FALSE(character->BehaviorState.IsDead) << "died at x " << At().x << " after " << frames << " frames";
    }
    input.SetAxis("Horizontal", 0);
    ASSERT_FALSE(player->activeSelf()) << "stopped at x " << At().x;
    EXPECT_FALSE(camera->FollowsPlayer);  // the finish stopped the view
    ASSERT_TRUE(FramesUntil([&] { return hud->cleared(); }, 120));
    EXPECT_EQ(hud->dialog(), "levelClear");
    input.StopRecording();

    // The same input played headless by the program: its final state line says the level is cleared.
    ProgramRun run = RunCastlerun("--headless --level 1 --data-dir " + dir + " --input " + script + " --frames " +
                                  std::to_string(frames + 120));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string state = LastLine(run.out);
    EXPECT_NE(state.find("\"cleared\":true"), std::string::npos) << state;
    EXPECT_NE(state.find("\"dialog\":\"levelClear\""), std::string::npos) << state;
}

// The whole game as a person meets it, headless from one script: the home screen, the privacy
// agreement, level 1 played to its end, the stars, back home with level 2 unlocked, quit; and on
// the next start level 2 is still unlocked.
TEST_F(LevelOne, FromHomeThroughLevelOneAndBackSurvivesARestart) {
    withIntro = true;  // as the program plays it, so that what is recorded plays the same there
    careful_ = true;
    Play(1);
    std::string dir = testing::TempDir() + "home_flow";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string level = dir + "/level.txt";
    ASSERT_TRUE(input.StartRecording(level));
    int frames = 0;
    while (player->activeSelf() && frames < 60 * 60) {
        PilotFrame();
        ++frames;
    }
    input.StopRecording();
    ASSERT_FALSE(player->activeSelf()) << "stopped at x " << At().x;

    // Home takes six frames (a whole number of physics steps, so the level plays as recorded).
    constexpr int kHome = 6;
    std::ifstream recorded(level);
    std::ofstream flow(dir + "/flow.txt");
    flow << "2 ui Agree\n4 ui Play\n6 ui Level1\n";
    std::string line;
    while (std::getline(recorded, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t space = line.find(' ');
        flow << std::stoi(line.substr(0, space)) + kHome << line.substr(space) << "\n";
    }
    int clear = kHome + frames + 150;  // the dialog opens a second after the gate
    flow << clear << " ui Home\n" << clear + 2 << " ui Play\n" << clear + 4 << " ui Back\n" << clear + 6 << " ui Quit\n"
         << clear + 8 << " ui QuitYes\n";
    flow.close();
    ProgramRun run = RunCastlerun("--headless --frames " + std::to_string(clear + 100) + " --data-dir " + dir +
                                  " --input " + dir + "/flow.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("no button"), std::string::npos) << run.err;
    std::string state = LastLine(run.out);
    EXPECT_NE(state.find("\"scene\":\"Home\""), std::string::npos) << state;
    EXPECT_NE(state.find("\"frames\":" + std::to_string(clear + 8)), std::string::npos) << state;  // quit there
    // The careful player takes longer than three stars ask (the level's own time limit); whatever he
    // earned is what the level page shows.
    size_t at = state.find("\"Star1\":");
    ASSERT_NE(at, std::string::npos) << state;
    const char earned = state[at + 8];
    EXPECT_TRUE(earned >= '1' && earned <= '3') << state;
    EXPECT_NE(state.find(std::string("{\"n\":1,\"unlocked\":true,\"stars\":") + earned +
                         "},{\"n\":2,\"unlocked\":true,\"stars\":0}"),
              std::string::npos) << state;

    std::ofstream(dir + "/again.txt") << "2 ui Play\n";
    run = RunCastlerun("--headless --frames 5 --data-dir " + dir + " --input " + dir + "/again.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    state = LastLine(run.out);
    EXPECT_NE(state.find("{\"n\":2,\"unlocked\":true,\"stars\":0},{\"n\":3,\"unlocked\":false"), std::string::npos)
        << state;
}

TEST_F(LevelOne, ADeathPastTheCheckpointRespawnsThere) {
    Play(1);
    Vector3 start = game::LevelManager::Instance->currentCheckPoint;
    // Run on until the checkpoint has been passed.
    ASSERT_TRUE(FramesUntil([&] {
        PilotFrame();
        return !(game::LevelManager::Instance->currentCheckPoint == start);
    }, 60 * 60));
    Vector3 checkpoint = game::LevelManager::Instance->currentCheckPoint;
    EXPECT_GT(checkpoint.x, start.x);
    input.SetAxis("Horizontal", 0);
    input.ReleaseButton("Run");
    input.ReleaseButton("Jump");
    Frames(30);
    game::LevelControl::Instance()->KillPlayer();
    Frames(2 * 60 + 30);
    EXPECT_FALSE(character->BehaviorState.IsDead);
    EXPECT_NEAR(At().x, checkpoint.x, 0.5f);
    EXPECT_TRUE(motor->State().IsGrounded);
    EXPECT_EQ(game::GameManager::_heart, 2);
}

}  // namespace

namespace {

using namespace play_test;

class ShippedLevelPlayed : public LevelOne, public ::testing::WithParamInterface<int> {};

// The careful player clears each level with its enemies in. He may die on the way (a trap he
// misjudges) and go on from the checkpoint, but never loses the game.
TEST_P(ShippedLevelPlayed, ACarefulPlayerReachesTheGateWithTheEnemiesIn) {
    Play(GetParam());
    careful_ = true;
    auto* hud = dynamic_cast<game::UIManager*>(game::GameManager::_UIManager.get());
    ASSERT_NE(hud, nullptr);
    int frames = 0, deaths = 0;
    while (player->activeSelf() && frames < 60 * 90) {
        PilotFrame();
        ++frames;
        if (!character->BehaviorState.IsDead) continue;
        ++deaths;
        std::printf("level %d: died at x %.1f y %.1f\n", GetParam(), At().x, At().y);
        ASSERT_LT(deaths, 3) << "game over";
        input.SetAxis("Horizontal", 0);
        input.ReleaseButton("Jump");
        jumpFrames_ = 0;
        ASSERT_TRUE(FramesUntil([&] { return !character->BehaviorState.IsDead; }, 600)) << "never respawned";
    }
    ASSERT_FALSE(player->activeSelf()) << "stopped at x " << At().x << " after " << frames << " frames";
    EXPECT_TRUE(FramesUntil([&] { return hud->cleared(); }, 120));
}

// Levels 4 and 5 ask to ride a lift and to beat a boss, which this player does not set out to do:
// their replays (tests/replays) hold them.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelPlayed, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });


// A stored level without a map (maps removed since, or progress kept from a build with more
// levels) sends the player home instead of opening an empty level, and changes nothing stored.
class StoredLevelWithoutMap : public PlayWorld {};

TEST_F(StoredLevelWithoutMap, OpensHomeAndKeepsEveryStoredValue) {
    const int past = ShippedLevels().back() + 1;
    for (int level : {past, 9999, 0, -3}) {
        store->SetInt("Level", past);
        store->SetInt("Star1", 3);
        store->SetInt("Coins", 57);
        OpenPlayScene(level);
        Frames(3);
        EXPECT_EQ(engine.scene().name(), "Home") << level;
        EXPECT_EQ(store->GetInt("CurrentLevel"), level);
        EXPECT_EQ(store->GetInt("Level"), past);
        EXPECT_EQ(store->GetInt("Star1"), 3);
        EXPECT_EQ(store->GetInt("Coins"), 57);
    }
    // a level that has its map is played
    OpenPlayScene(1);
    Frames(3);
    EXPECT_EQ(engine.scene().name(), "Game");
}

}  // namespace

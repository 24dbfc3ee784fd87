// The follow camera: one-way scrolling to the right in the fixed step, a fixed height, and the
// stop for good at the level's exit point or its enemy-obstacle wall.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "player/CameraController.h"
#include "common/GameManager.h"

using namespace engine;
using game::CameraController;
using game::GameManager;
using game::LevelLoad;

namespace {

constexpr double kStep = 0.02;  // one frame = one fixed step
constexpr float kCameraY = -9, kCameraZ = -10;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The level facts without a map: the loader object stays inactive, so it never loads.
        GameObject* levelObject = engine.scene().CreateObject("LevelLoad");
        levelObject->SetActive(false);
        level = levelObject->AddComponent<LevelLoad>();
        GameManager::_levelLoad = level;

        player = engine.scene().CreateObject("Player");
        player->tag = "Player";
        player->transform().SetPosition({5, -14, 0});

        GameObject* o = engine.scene().CreateObject("Main Camera");
        o->transform().SetPosition({16, kCameraY, kCameraZ});
        camera = o->AddComponent<Camera>();
        camera->orthographicSize = 9;
        box = o->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->SetEnabled(false);
        controller = o->AddComponent<CameraController>();
    }
    void TearDown() override { GameManager::_levelLoad = nullptr; }

    Vector3 At() const { return controller->transform().position(); }
    float W() const { return camera->viewWidth(); }
    // Moves the player by (dx, dy) per step for n steps, checking after every step that the view
    // went neither left nor up or down.
    void Walk(float dx, float dy, int n) {
        for (int i = 0; i < n; ++i) {
            Vector3 before = At();
            Vector3 p = player->transform().position();
            player->transform().SetPosition({p.x + dx, p.y + dy, p.z});
            engine.Step(kStep);
            ASSERT_GE(At().x, before.x) << "scrolled left at step " << i;
            ASSERT_EQ(At().y, kCameraY) << "moved vertically at step " << i;
        }
    }

    Engine engine;
    LevelLoad* level = nullptr;
    GameObject* player = nullptr;
    Camera* camera = nullptr;
    BoxCollider2D* box = nullptr;
    CameraController* controller = nullptr;
};

TEST_F(CameraTest, CreationMeasuresTheViewAndRegisters) {
    EXPECT_EQ(GameManager::_camera.get(), controller);
    EXPECT_EQ(CameraController::Instance(), controller);
    EXPECT_FLOAT_EQ(W(), 2 * camera->aspect() * 9);
    EXPECT_FLOAT_EQ(box->size().x, W());
    EXPECT_FLOAT_EQ(box->size().y, 43);
    EXPECT_FLOAT_EQ(controller->CameraBounds.size().x, W());
    EXPECT_FLOAT_EQ(controller->CameraBounds.size().y, 43);
    EXPECT_FLOAT_EQ(controller->CameraBounds.center.x, 16);
    EXPECT_FLOAT_EQ(controller->CameraBounds.center.y, kCameraY);
    controller->FollowsPlayer = false;
    engine.Step(kStep);  // first active: following on
    EXPECT_TRUE(controller->FollowsPlayer);
}

TEST_F(CameraTest, FollowsOnlyToTheRightAndNeverVertically) {
    engine.Step(kStep);
    // Left of the view's centre the player does not move it.
    Walk(-0.1f, 0, 20);
    EXPECT_FLOAT_EQ(At().x, 16);
    // Running right, jumping up, falling down, then walking back left.
    player->transform().SetPosition({16, -14, 0});
    Walk(0.15f, 0, 60);
    float ahead = At().x;
    EXPECT_GT(ahead, 20);
    EXPECT_LE(ahead, player->transform().position().x);
    Walk(0.1f, 0.3f, 20);
    Walk(0.1f, -0.5f, 20);
    float stopped = At().x;
    Walk(-0.15f, 0, 80);
    // The ease may finish its last little step; after that the view stands.
    EXPECT_LT(At().x - stopped, 1.0f);
    float settled = At().x;
    Walk(-0.15f, 0, 20);
    EXPECT_FLOAT_EQ(At().x, settled);
    EXPECT_FLOAT_EQ(At().z, kCameraZ) << "the depth distance to the player is kept";
    EXPECT_TRUE(controller->FollowsPlayer);
}

TEST_F(CameraTest, EaseCatchesUpWithAStandingPlayerWithoutPassingIt) {
    engine.Step(kStep);
    player->transform().SetPosition({30, -14, 0});
    float last = At().x;
    for (int i = 0; i < 150; ++i) {
        engine.Step(kStep);
        ASSERT_LE(At().x, 30.0f);
        ASSERT_GE(At().x, last);
        last = At().x;
    }
    EXPECT_NEAR(At().x, 30, 0.01f);
}

struct StopCase {
    const char* name;
    float exitX, obstacleX;
    float stopAt;  // camera x at which following ends (0: never)
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }


class CameraStopTest : public CameraTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(CameraStopTest, StopsForGoodWhereTheLevelSaysSo) {
    const StopCase& c = GetParam();
    level->exitPosition = {c.exitX, -5, 0};
    level->firstEnemyObstacle = {c.obstacleX, -5, 0};
    float stopAt = c.stopAt > 0 ? c.stopAt - W() * 0.5f : 0;
    engine.Step(kStep);
    // The player runs far beyond both points.
    for (int i = 0; i < 400; ++i) {
        Vector3 p = player->transform().position();
        player->transform().SetPosition({p.x + 0.4f, p.y, p.z});
        engine.Step(kStep);
        if (stopAt > 0 && At().x < stopAt) {
            ASSERT_TRUE(controller->FollowsPlayer) << "stopped early at " << At().x;
        }
    }
    if (stopAt == 0) {
        EXPECT_TRUE(controller->FollowsPlayer);
        EXPECT_GT(At().x, 150);
        return;
    }
    EXPECT_FALSE(controller->FollowsPlayer);
    float x = At().x;
    EXPECT_GE(x, stopAt);
    EXPECT_LT(x, stopAt + 2) << "one step past the point at most";
    // Switching it back on beyond the point does not last a single step.
    controller->FollowsPlayer = true;
    engine.Step(kStep);
    EXPECT_FALSE(controller->FollowsPlayer);
    EXPECT_FLOAT_EQ(At().x, x);
}

INSTANTIATE_TEST_SUITE_P(Levels, CameraStopTest,
                         ::testing::Values(StopCase{"exit", 80, 0, 80}, StopCase{"wall", 0, 60, 60},
                                           StopCase{"wallBeforeExit", 90, 60, 60},
                                           StopCase{"exitBeforeWall", 70, 95, 70},
                                           StopCase{"neither", 0, 0, 0}, StopCase{"negative", -3, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, AfterAJumpAheadItWaitsForThePlayerToPass) {
    engine.Step(kStep);
    controller->JumpCamera({40, kCameraY, kCameraZ});
    EXPECT_FLOAT_EQ(At().x, 40);
    player->transform().SetPosition({30, -14, 0});
    Walk(0.2f, 0, 49);  // up to x = 39.8
    EXPECT_FLOAT_EQ(At().x, 40);
    Walk(0.2f, 0, 10);
    EXPECT_GT(At().x, 40);
}

}  // namespace

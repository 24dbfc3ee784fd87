// Movement on the shipped levels, played through the real play scene and its input.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "play_fixture.h"
#include "level/LevelLoad.h"
#include "platform/physics/Collider2D.h"

namespace {

using namespace play_test;

class ShippedLevel : public PlayScene, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedLevel, DownAndJumpDropsThroughEveryOneWayLedge) {
    Play(GetParam());
    GameObject* loader = engine.scene().Find("LevelLoad");
    ASSERT_NE(loader, nullptr);
    std::vector<Rect> ledges;
    if (Transform* oneway = loader->transform().Find("oneway"))
        for (Transform* t : oneway->children())
            if (auto* c = t->gameObject().GetComponent<Collider2D>()) ledges.push_back(c->Bounds());
    // Left to right: the view never scrolls back, and it holds the player inside it.
    std::sort(ledges.begin(), ledges.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
    for (const Rect& ledge : ledges) {
        SCOPED_TRACE(testing::Message() << "ledge at x " << ledge.x << ", top " << ledge.yMax());
        PlaceAt(ledge.x + ledge.width / 2, ledge.yMax());
        ASSERT_TRUE(FramesUntil([&] { return motor->State().IsGrounded; }, 60));
        ASSERT_NEAR(Feet(), ledge.yMax(), 0.05f);
        input.SetAxis("Vertical", -1);
        input.PressButton("Jump");
        Frames(1);
        input.ReleaseButton("Jump");
        Frames(30);
        input.SetAxis("Vertical", 0);
        EXPECT_LT(Feet(), ledge.yMax() - 0.5f);
    }
}

TEST_F(PlayScene, ASteadyRunMovesTheDrawnCharacterAndViewEveryFrame) {
    Play(1);
    input.SetAxis("Horizontal", 1);
    Transform& body = player->transform();
    Transform& view = camera->transform();
    ASSERT_TRUE(FramesUntil([&] { return body.position().x > view.position().x + 0.5f; }));
    Frames(20);  // the view follows at a steady pace
    float lastBody = -1e9f, lastView = -1e9f;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        float alpha = engine.time().interpolationAlpha();
        float b = body.DrawnPosition(alpha).x, v = view.DrawnPosition(alpha).x;
        EXPECT_GT(b, lastBody) << "frame " << i;
        EXPECT_GT(v, lastView) << "frame " << i;
        for (auto [drawn, t] : {std::pair{b, &body}, std::pair{v, &view}}) {
            EXPECT_GE(drawn, t->stepStartPosition().x - 1e-4f);
            EXPECT_LE(drawn, t->stepEndPosition().x + 1e-4f);
        }
        lastBody = b, lastView = v;
    }
}

// Whether the character's box lies inside the view, as far as the left and right edges go.
::testing::AssertionResult InsideTheView(const CharacterMotor& motor, const game::CameraController& camera) {
    float half = motor.BoxSize().x / 2, x = motor.ColliderBottomPosition().x;
    float left = camera.transform().position().x - camera.ViewWidth() / 2, right = left + camera.ViewWidth();
    if (x - half >= left - 0.01f && x + half <= right + 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "body " << x - half << ".." << x + half << ", view " << left << ".."
                                         << right;
}

TEST_P(ShippedLevel, AtTheLevelsEndTheCharacterStaysInTheStoppedView) {
    Play(GetParam());
    auto* level = engine.scene().Find("LevelLoad")->GetComponent<game::LevelLoad>();
    // Where the view stops: the exit or the enemy-obstacle wall at its right edge, else the map's end.
    float w = camera->ViewWidth(), stop = static_cast<float>(level->TiledMap->data.width) - w / 2;
    for (float x : {level->exitPosition.x, level->firstEnemyObstacle.x})
        if (x > 0) stop = std::min(stop, x - w / 2);
    // A little before it, with the character in the middle of the view; then run right for a while.
    camera->JumpCamera({stop - 2, camera->transform().position().y, camera->transform().position().z});
    // Past the castle gate (which would end the level), so that nothing but the view holds him.
    float x = camera->transform().position().x;
    for (const auto& o : engine.scene().objects())
        if (o->name == "Gate" && !o->isDestroyed()) x = std::max(x, o->transform().position().x + 3);
    PlaceAt(x, -1);
    input.SetAxis("Horizontal", 1);
    input.PressButton("Run");
    bool heldAtTheEdge = false;
    for (int frame = 0; frame < 480; ++frame) {
        if (frame % 40 == 0) input.PressButton("Jump");  // over what stands in the way
        if (frame % 40 == 20) input.ReleaseButton("Jump");
        Frames(1);
        if (character->BehaviorState.IsDead || character->goThrough) continue;
        ASSERT_TRUE(InsideTheView(*motor, *camera)) << "frame " << frame;
        heldAtTheEdge |= !camera->FollowsPlayer &&
                         motor->ColliderBottomPosition().x + motor->BoxSize().x / 2 >
                             camera->transform().position().x + w / 2 - 0.05f;
    }
    EXPECT_TRUE(heldAtTheEdge) << "never reached the right edge of the stopped view";
}

TEST_F(PlayScene, FallingIntoAPitEndsTheLifeAsTheCharacterLeavesTheView) {
    Play(5);  // a pit three cells wide at x 12..15, ground top at y -14, the view's bottom at -18
    const float viewBottom = camera->ViewBounds().min().y;
    input.SetAxis("Horizontal", 1);
    int belowGround = -1, frame = 0;
    ASSERT_TRUE(FramesUntil([&] {
        ++frame;
        if (belowGround < 0 && Feet() < -14.5f) belowGround = frame;
        return character->BehaviorState.IsDead;
    }, 600)) << "never died";
    ASSERT_GE(belowGround, 0);
    EXPECT_LE(frame - belowGround, 30) << "frames from below the ground to the death";
    EXPECT_GE(At().y, viewBottom);  // seen: the death hop starts at the view's bottom
    EXPECT_GT(motor->Speed().y, 0);
}

TEST_P(ShippedLevel, SpikesAndLavaHoldNobodyUpTheyKill) {
    auto traps = [&] {
        std::vector<Rect> pieces;
        if (Transform* holder = engine.scene().Find("LevelLoad")->transform().Find("trap"))
            for (Transform* t : holder->children())
                if (auto* c = t->gameObject().GetComponent<Collider2D>()) pieces.push_back(c->Bounds());
        return pieces;
    };
    Play(GetParam());
    size_t count = traps().size();
    for (size_t i = 0; i < count; ++i) {
        Play(GetParam());  // a fresh attempt for each: every death costs a heart
        Rect trap = traps()[i];
        SCOPED_TRACE(testing::Message() << "trap at x " << trap.x << ", top " << trap.yMax());
        Vector3 view = camera->transform().position();
        camera->JumpCamera({std::max(view.x, trap.center().x), view.y, view.z});
        PlaceAt(trap.center().x, trap.yMax() + 0.5f);
        bool stoodOnIt = false;
        EXPECT_TRUE(FramesUntil([&] {
            GameObject* ground = motor->State().IsGrounded ? motor->StandingOn() : nullptr;
            stoodOnIt |= ground && ground->parent() && ground->parent()->name == "trap";
            return character->BehaviorState.IsDead;
        }, 30));
        EXPECT_FALSE(stoodOnIt);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace

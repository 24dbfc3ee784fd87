// Movement on the shipped levels, played through the real play scene and its input.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "play_fixture.h"
#include "common/Layers.h"
#include "level/LevelLoad.h"
#include "platform/physics/Collider2D.h"

namespace {

using namespace play_test;

class ShippedLevel : public PlayScene, public ::testing::WithParamInterface<int> {
protected:
    // The colliders of the map's object layer `layer`, or of the objects on the physics layer
    // `physicsLayer`, in creation order.
    std::vector<Collider2D*> MapColliders(const char* layer) {
        std::vector<Collider2D*> out;
        if (Transform* holder = engine.scene().Find("LevelLoad")->transform().Find(layer))
            for (Transform* t : holder->children())
                if (auto* c = t->gameObject().GetComponent<Collider2D>()) out.push_back(c);
        return out;
    }
    std::vector<Collider2D*> CollidersOnLayer(int physicsLayer) {
        std::vector<Collider2D*> out;
        for (const auto& o : engine.scene().objects())
            if (!o->isDestroyed() && o->layer == physicsLayer)
                if (auto* c = o->GetComponent<Collider2D>()) out.push_back(c);
        return out;
    }
    // A fresh attempt (every death costs a heart) with the view over x.
    void PlayAround(float x) {
        Play(GetParam());
        Vector3 view = camera->transform().position();
        camera->JumpCamera({std::max(view.x, x), view.y, view.z});
    }
};

TEST_P(ShippedLevel, DownAndJumpDropsThroughEveryOneWayLedgeAndPlatform) {
    Play(GetParam());
    auto pieces = [&] {
        std::vector<Collider2D*> all = MapColliders("oneway");
        for (Collider2D* c : CollidersOnLayer(game::layers::MovingOneWayPlatforms)) all.push_back(c);
        return all;
    };
    const size_t ledges = MapColliders("oneway").size(), count = pieces().size();
    int dropped = 0;
    for (size_t i = 0; i < count; ++i) {
        PlayAround(pieces()[i]->Bounds().center().x);
        Collider2D* c = pieces()[i];
        SCOPED_TRACE(testing::Message() << c->gameObject().name << " at x " << c->Bounds().x);
        PlaceAt(c->Bounds().center().x, c->Bounds().yMax());
        Frames(3);  // the motor's flags are those of its last step, from before the move
        ASSERT_TRUE(FramesUntil([&] { return motor->State().IsGrounded; }, 60));
        if (motor->StandingOn() != &c->gameObject()) {
            EXPECT_GE(i, ledges) << "not on the ledge";
            continue;  // a platform that stands level with the ground just now
        }
        input.SetAxis("Vertical", -1);
        input.PressButton("Jump");
        Frames(1);
        input.ReleaseButton("Jump");
        // The lowest the feet get: below some platforms is lava, and a death there throws him up again.
        const float top = c->Bounds().yMax();
        float lowest = Feet();
        for (int frame = 0; frame < 30; ++frame) {
            Frames(1);
            lowest = std::min(lowest, Feet());
        }
        input.SetAxis("Vertical", 0);
        EXPECT_LT(lowest, top - 0.5f);
        ++dropped;
    }
    EXPECT_GE(dropped, static_cast<int>(ledges));
}

TEST_F(PlayScene, ASteadyRunMovesTheDrawnCharacterAndViewEveryFrame) {
    Play(1);
    ClearEnemies();  // an enemy met on the way throws him back
    input.SetAxis("Horizontal", 1);
    Transform& body = player->transform();
    Transform& view = camera->transform();
    float viewStart = view.position().x;
    ASSERT_TRUE(FramesUntil([&] { return body.position().x > viewStart + 0.5f && view.position().x > viewStart; }));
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
        // Into the castle gate: the level is cleared and the character gone from the level.
        if (!character->gameObject().activeSelf()) {
            heldAtTheEdge = true;
            break;
        }
        if (character->BehaviorState.IsDead || character->goThrough) continue;
        ASSERT_TRUE(InsideTheView(*motor, *camera)) << "frame " << frame;
        heldAtTheEdge |= !camera->FollowsPlayer &&
                         motor->ColliderBottomPosition().x + motor->BoxSize().x / 2 >
                             camera->transform().position().x + w / 2 - 0.05f;
    }
    EXPECT_TRUE(heldAtTheEdge) << "never reached the right edge of the stopped view (nor the castle gate)";
}

TEST_F(PlayScene, FallingIntoAPitEndsTheLifeAsTheCharacterLeavesTheView) {
    Play(4);  // a pit three cells wide at x 12..15, ground top at y -14, the view's bottom at -18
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
    Play(GetParam());
    size_t count = MapColliders("trap").size();
    for (size_t i = 0; i < count; ++i) {
        PlayAround(MapColliders("trap")[i]->Bounds().center().x);
        Rect trap = MapColliders("trap")[i]->Bounds();
        SCOPED_TRACE(testing::Message() << "trap at x " << trap.x << ", top " << trap.yMax());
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

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(ShippedLevels()));

}  // namespace

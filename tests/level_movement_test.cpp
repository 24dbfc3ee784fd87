// Movement on the shipped levels, played through the real play scene and its input.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "play_fixture.h"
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

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace

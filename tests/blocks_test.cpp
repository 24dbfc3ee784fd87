// Blocks, stand blocks, coins and the power-up items, on small maps played through the whole
// play scene: the character jumps into blocks from below, walks into items, stands on blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "blocks/Block.h"
#include "enemies/SimpleWalk.h"
#include "blocks/StandBlock.h"
#include "common/GameManager.h"
#include "common/Layers.h"
#include "enemies/GiveDamageToPlayer.h"
#include "content/BlockTemplates.h"
#include "game_fixture.h"
#include "platform/core/Random.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "session/LevelManager.h"

namespace {

using namespace game_test;
using game::BLOCK_TYPE;
using game::Block;
using game::CharacterBehavior;
using game::GameManager;
using game::ITEM_GENERATE_TYPE;

// Shared steps for tests with one block. Map rows count downwards while world y grows upwards, so
// row 10 has its top at y = -10, and a block's position is the top left corner of its cell: the
// block in column 2 spans x from 2 to 3.
class BlockTest : public GameWorld {
protected:
    // The usual ground and one block two cells above the character's head.
    void PlayWithBlock(const std::string& group, std::vector<std::string> values) {
        Play(TestMap(40).Ground().Point(group, 2, 10, values).Text());
        player->transform().SetPosition({2.5f, -13, 0});  // under the block's middle
        // Time for the character to come to rest on the ground, since a jump has to start from
        // there.
        Seconds(0.3);
        block = engine.scene().FindComponent<Block>();
        ASSERT_NE(block, nullptr);
    }
    // Takes a character standing under the block and leaves him standing there again, so calls can
    // follow one another. At 60 frames a second the button is held for a third of a second.
    void JumpIntoIt() {
        Press("Jump");
        Frames(20);  // held: a short press cuts the jump
        Release("Jump");
        Seconds(0.6);  // bump, and down again
    }
    engine::SpriteRenderer* BlockSprite() { return block->GetComponent<engine::SpriteRenderer>(); }
    // The animator's flag is how a bonus block shows that it is spent; a breakable block swaps its
    // sprite instead.
    bool Off() { return block->_animator->GetBool("Off"); }
    // Owned by the scene. Hitter places its object relative to this block, so tests with several
    // blocks point it at the current one first.
    Block* block = nullptr;
};

TEST_F(BlockTest, ABreakableBlockWithoutItemShattersOnTheFirstHit) {
    // The first value picks the block's look, here the one whose pieces are blockBreak1; the
    // second names the item, with "0" for none.
    PlayWithBlock("destroyable_blocks", {"1", "0"});
    EXPECT_EQ(Live("destroyableBlockPre"), 1);
    Press("Jump");
    // Waits for the sprite to go off, not for a fixed time: the object is removed shortly
    // afterwards, and the block must still exist when its hit count is read below.
    ASSERT_TRUE(FramesUntil([&] { return !BlockSprite()->enabled(); }, 60)) << "never hit";
    Release("Jump");
    // Shattering uses up no hit, unlike releasing an item.
    EXPECT_EQ(block->numberOfHitsLeft, block->NumberOfAllowedHits);
    EXPECT_EQ(Live("blockBreak1"), 1) << "the pieces of its own look";
    EXPECT_EQ(Live("destroyableBlockPre"), 1) << "the object lives a moment longer";
    Seconds(0.2);
    EXPECT_EQ(Live("destroyableBlockPre"), 0);
    Seconds(1);
    EXPECT_EQ(Live("blockBreak1"), 0);
}

TEST_F(BlockTest, ABreakableBlockWithAnItemReleasesItAndLooksSpentFromTheFirstHit) {
    PlayWithBlock("destroyable_blocks", {"2", "coin"});
    const int coins = GameManager::_gotCoin;
    for (int hit = 1; hit <= 4; ++hit) {
        JumpIntoIt();
        // The fourth hit finds the block spent. With three allowed hits the expected coins run 1,
        // 2, 3, 3.
        int released = std::min(hit, block->NumberOfAllowedHits);
        EXPECT_EQ(GameManager::_gotCoin, coins + released) << "hit " << hit;
        EXPECT_EQ(BlockSprite()->sprite.rect.x, block->blockSpriteOff[2].rect.x);
        EXPECT_TRUE(BlockSprite()->enabled());
    }
    EXPECT_EQ(block->numberOfHitsLeft, 0);
    EXPECT_EQ(Live("destroyableBlockPre"), 1) << "never shatters";
}

TEST_F(BlockTest, ABonusBlockGivesThreeCoinsAndThenShowsItIsSpent) {
    PlayWithBlock("bonus_blocks", {"coin"});
    ASSERT_EQ(block->NumberOfAllowedHits, 3);
    const int coins = GameManager::_gotCoin;
    for (int hit = 1; hit <= 3; ++hit) {
        // Checked before each of the three hits, so the spent look may come with the last one and
        // no earlier.
        EXPECT_FALSE(Off());
        JumpIntoIt();
    }
    EXPECT_EQ(GameManager::_gotCoin, coins + 3);
    EXPECT_TRUE(Off());
    JumpIntoIt();
    EXPECT_EQ(GameManager::_gotCoin, coins + 3);
    EXPECT_EQ(GameManager::CoinsThisAttempt(), 3);
}

// A coin total near the largest a save can hold (from outside) stops there instead of turning
// negative.
TEST_F(BlockTest, CoinsStopAtTheLargestTotalTheSaveHolds) {
    // Must be stored before the scene opens, because the running total is read from the store at
    // that point.
    store->SetInt("Coin", INT32_MAX - 1);
    PlayWithBlock("bonus_blocks", {"coin"});
    ASSERT_EQ(GameManager::_gotCoin, INT32_MAX - 1);
    // Of three released coins one still fits under the limit. The attempt's own count must agree
    // with that and show 1, not 3.
    for (int hit = 1; hit <= 3; ++hit) JumpIntoIt();
    EXPECT_EQ(GameManager::_gotCoin, INT32_MAX);
    EXPECT_EQ(GameManager::CoinsThisAttempt(), 1);
}

TEST_F(BlockTest, ABonusBlockWithoutItemBumpsForever) {
    PlayWithBlock("bonus_blocks", {"none"});
    const float y = block->transform().position().y;
    for (int hit = 0; hit < 4; ++hit) {
        Press("Jump");
        // A bump shows as the block rising more than 0.1 above its resting height. The second that
        // follows lets the block settle and the character land before the next jump.
        EXPECT_TRUE(FramesUntil([&] { return block->transform().position().y > y + 0.1f; }, 60)) << "hit " << hit;
        Release("Jump");
        Seconds(1);
        EXPECT_NEAR(block->transform().position().y, y, 1e-4);
    }
    // With nothing to release, bumps cost no hits, so this block can never become spent.
    EXPECT_EQ(block->numberOfHitsLeft, block->NumberOfAllowedHits);
    EXPECT_FALSE(Off());
}

// ---- the hit rule, called directly ----

class HitRuleTest : public BlockTest {
protected:
    // Makes an object with a motor at an offset from the block, for handing straight to
    // OnTriggerEnter2D. Motor and box are switched off so that the engine neither moves the object
    // nor reports a contact of its own; the hit passed by the test is then the only one. The
    // object stays in the scene, and a new one is made on each call.
    engine::Collider2D& Hitter(float dx, float dy) {
        engine::GameObject* o = engine.scene().CreateObject("hitter");
        o->AddComponent<engine::CharacterMotor>()->SetEnabled(false);
        auto* box = o->AddComponent<engine::BoxCollider2D>(engine::Vector2{0.1f, 0.1f});
        box->SetEnabled(false);
        engine::Vector3 at = block->transform().position();
        o->transform().SetPosition({at.x + dx, at.y + dy, 0});
        return *box;
    }
};

TEST_F(HitRuleTest, OnlyAMotorStrictlyBelowAndWithinDeltaSideways) {
    PlayWithBlock("bonus_blocks", {"coin"});
    ASSERT_FLOAT_EQ(block->delta, 1.0f);
    struct Case {
        float dx, dy;
        bool counts;
    };
    // The sideways limit of 1 is itself allowed, so 1.0 counts and 1.01 does not. Height is
    // strict: a hitter level with the block is already too high.
    const Case cases[] = {
        {0, -1, true}, {1.0f, -1, true}, {-1.0f, -1, true}, {1.01f, -1, false}, {-1.01f, -1, false},
        {0, 0, false},  // at the block's height
        {0, 0.5f, false},
    };
    for (const Case& c : cases) {
        int before = block->numberOfHitsLeft;
        // The first three cases use up all three hits. Refilling here makes the later misses mean
        // that the position was refused, not that the block was spent.
        if (before == 0) block->numberOfHitsLeft = before = 3;
        block->OnTriggerEnter2D(Hitter(c.dx, c.dy));
        EXPECT_EQ(block->numberOfHitsLeft, c.counts ? before - 1 : before) << c.dx << ", " << c.dy;
    }
    // Something without a motor never hits.
    engine::GameObject* plain = engine.scene().CreateObject("plain");
    // The same offset that counted in the first case, so the missing motor is the one thing that
    // can make the difference.
    plain->transform().SetPosition(block->transform().position() + engine::Vector3{0, -1, 0});
    auto* box = plain->AddComponent<engine::BoxCollider2D>();
    box->SetEnabled(false);
    int before = block->numberOfHitsLeft;
    block->OnTriggerEnter2D(*box);
    EXPECT_EQ(block->numberOfHitsLeft, before);
}

TEST_F(HitRuleTest, AMushroomBlockDrawsOnceAndAlwaysReleasesTheSameItem) {
    std::set<std::string> drawn;
    TestMap map(40);
    map.Ground();
    // Sixteen blocks make it likely that both items turn up: at one flower in four draws, the odds
    // of sixteen mushrooms are 0.75 to the 16th power, about one in a hundred.
    for (int i = 0; i < 16; ++i) map.Point("bonus_blocks", 4 + 2 * i, 6, {"mush"});
    Play(map.Text());
    for (Block* b : engine.scene().FindComponents<Block>()) {
        // Hitter measures from this member, so it has to follow the loop.
        block = b;
        std::set<std::string> released;
        for (int hit = 0; hit < 3; ++hit) {
            b->OnTriggerEnter2D(Hitter(0, -1));
            Frames(1);
        }
        // Searched a few frames after the first hit, while the items are still in the block's own
        // column. The height test leaves out anything more than half a cell below the block. As a
        // set, released has one name only if all three hits gave the same item.
        for (const auto& o : engine.scene().objects())
            if (o->templateName == "mushroomPre" || o->templateName == "flowerPre")
                if (std::fabs(o->transform().position().x - b->transform().position().x) < 0.01f &&
                    o->transform().position().y > b->transform().position().y - 0.5f)
                    released.insert(o->templateName);
        EXPECT_EQ(released.size(), 1u);
        drawn.insert(released.begin(), released.end());
        Seconds(0.3);
    }
    EXPECT_EQ(drawn.size(), 2u) << "one draw in four gives the flower";
}

TEST_F(HitRuleTest, ABonusBlockWithNoHitsShowsSpentFromTheStartAndNeverReacts) {
    Play(TestMap(40).Ground().Text());
    engine::GameObject* o = engine.scene().Instantiate(game::content::BlockTemplate("destroyableBlockPre"), {5, -10, 0});
    block = o->GetComponent<Block>();
    // The block is built from the breakable template and turned into a bonus block here. The
    // fields must be set before its first frame, since the spent look asked for below already
    // shows after that single frame.
    block->currentBlockType = BLOCK_TYPE::BONUS_BLOCK;
    block->currentItemGenerateType = ITEM_GENERATE_TYPE::COIN;
    block->NumberOfAllowedHits = 0;
    Frames(1);
    EXPECT_TRUE(Off());
    const int coins = GameManager::_gotCoin;
    block->OnTriggerEnter2D(Hitter(0, -1));
    EXPECT_EQ(GameManager::_gotCoin, coins);
}

TEST_F(BlockTest, AReleasedCoinShootsUpEightCellsAndFallsBackInHalfASecond) {
    PlayWithBlock("bonus_blocks", {"coin"});
    Press("Jump");
    Frames(20);
    Release("Jump");
    ASSERT_TRUE(FramesUntil([&] { return FirstLive("coinPopPre") != nullptr; }, 60));
    engine::GameObject* coin = FirstLive("coinPopPre");
    const float y = block->transform().position().y;
    // The highest point seen and the last height before the coin vanished; both go on being used
    // after the object is gone.
    float top = y, last = coin->transform().position().y;
    // 30 frames are the half second the flight takes. The collider is checked on the way because
    // the coin was already counted at the hit and must not be collected again.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        if (!FirstLive("coinPopPre")) break;  // removed (and freed) at the end of that frame
        last = coin->transform().position().y;
        top = std::max(top, last);
        EXPECT_FALSE(coin->GetComponent<engine::Collider2D>()->enabled());
    }
    // The height is sampled once a frame. Eight cells up and eight down in 30 frames is about 0.53
    // a frame on average, so the samples can miss the true top by about that much.
    EXPECT_NEAR(top, y + 8, 0.6f);
    EXPECT_NEAR(last, y, 0.01f) << "back at the block";
    Seconds(0.2);
    EXPECT_EQ(Live("coinPopPre"), 0) << "gone once it has fallen back";
}

// ---- stand blocks ----

TEST_F(BlockTest, AStandBlockCrumblesUnderTheCharacterAndIsGoneAfterThreeSteps) {
    // A bridge of stand blocks over a pit; the character lands on the middle one.
    Play(TestMap(40).Rect("physics", 0, 14, 5, 4).Rect("physics", 8, 14, 32, 4).Point("player", 2, 13)
             .Point("stand_destroy_blocks", 5, 14).Point("stand_destroy_blocks", 6, 14)
             .Point("stand_destroy_blocks", 7, 14).Text());
    // Read from the game's tuning, so the waits below follow if the step time is changed.
    const float step = game::content::BlockTuning::StandBlockTimeToBreak;
    player->transform().SetPosition({6.5f, -12, 0});
    ASSERT_TRUE(FramesUntil([&] { return player->controller()->State().IsGrounded; }, 60));
    EXPECT_EQ(Live("standDestroyPre"), 3);
    // Counted from the landing: just short of three steps all blocks must still stand, and 0.1 s
    // later the limit has passed.
    Seconds(3 * step - 0.05);
    EXPECT_EQ(Live("standDestroyPre"), 3);
    EXPECT_FALSE(player->BehaviorState.IsDead);
    Seconds(0.1);
    // At most two, not exactly two, leaves room for a neighbour crumbling as well.
    EXPECT_LE(Live("standDestroyPre"), 2) << "the one stood on is gone";
    Seconds(0.5);
    EXPECT_LT(At().y, -14) << "falls into the pit";
}

TEST_F(BlockTest, StandBlockTimingFollowsItsStepTime) {
    Play(TestMap(40).Ground().Point("stand_destroy_blocks", 10, 10).Text());
    auto* stand = engine.scene().FindComponent<game::StandBlock>();
    ASSERT_NE(stand, nullptr);
    // Changed before the character lands, so that the first step already uses it. Three steps of
    // 0.5 s make 1.5 s: at 1.45 s the third look is showing, and at 1.55 s the block is gone.
    stand->_timeToBreak = 0.5f;
    player->transform().SetPosition({10.5f, -8.5f, 0});
    ASSERT_TRUE(FramesUntil([&] { return player->controller()->State().IsGrounded; }, 60));
    Seconds(1.45);
    EXPECT_TRUE(stand->gameObject().activeSelf());
    EXPECT_EQ(stand->GetComponent<engine::SpriteRenderer>()->sprite.rect.x, stand->frame[2].rect.x);
    Seconds(0.1);
    EXPECT_FALSE(stand->gameObject().activeSelf());
}

// ---- coins and items on the ground ----

TEST_F(HitRuleTest, PowerUpsRiseOutOfTheBlockAndAreTakenOnceFromItsTop) {
    struct Case {
        const char* item;
        const char* released;
        float rise;  // seconds
    };
    TestMap map(40);
    map.Ground().Point("bonus_blocks", 10, 10, {"star"}).Point("bonus_blocks", 20, 10, {"flower"});
    Play(map.Text());
    const Case cases[] = {{"star", "starPre", 0.15f}, {"flower", "flowerPre", 0.15f}};
    // Paired with the cases by index, so the blocks must come back in the order in which the map
    // placed them.
    std::vector<Block*> blocks = engine.scene().FindComponents<Block>();
    ASSERT_EQ(blocks.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.item);
        block = blocks[i];
        block->OnTriggerEnter2D(Hitter(0, -1));
        engine::GameObject* item = FirstLive(c.released);
        ASSERT_NE(item, nullptr);
        // A collider that was on during the rise could be touched before the item is out. It comes
        // on once the item has reached the cell above the block.
        EXPECT_FALSE(item->GetComponent<engine::Collider2D>()->enabled()) << "not while rising";
        Seconds(c.rise + 0.05);
        EXPECT_NEAR(item->transform().position().y, block->transform().position().y + 1, 1e-4);
        EXPECT_TRUE(item->GetComponent<engine::Collider2D>()->enabled());
        // Onto the block, where the item waits.
        player->transform().SetPosition({block->transform().position().x + 0.5f, -8.5f, 0});
        // Half a second to fall from y = -8.5 to the block's top at -10, through the cell where
        // the item waits.
        Seconds(0.5);
        EXPECT_EQ(Live(c.released), 0);
    }
    // Checked after both items: the star gave the shield and the flower the state.
    EXPECT_TRUE(player->hasShield);
    EXPECT_EQ(player->currentState, CharacterBehavior::FLOWER);
}

// ---- coins and the walking mushroom ----

class ItemTest : public HitRuleTest {
protected:
    // A mushroom as a block releases it, standing at a cell corner; its motor takes over at once.
    // Its walk, which the tests steer and watch.
    game::SimpleWalk* MushroomAt(float x, float y, std::function<void(game::SimpleWalk&)> tune = {}) {
        engine::Template t = blockTemplate;
        if (tune) {
            // The copy is needed because the new build function calls the old one; calling t.build
            // from inside would call itself. The tuning comes after the normal build and before
            // the first frame, so the walk begins with the changed values.
            engine::Template base = t;
            t.build = [base, tune](engine::GameObject& o) {
                base.build(o);
                tune(*o.GetComponent<game::SimpleWalk>());
            };
        }
        return engine.scene().Instantiate(t, {x, y, 0})->GetComponent<game::SimpleWalk>();
    }
    void PlayWith(TestMap map) {
        map.Point("bonus_blocks", 39, 2, {"mush"});  // only for its item templates
        Play(map.Text());
        // Entry 2 is the mushroom and entry 3 the flower. This takes the first block found, so
        // maps passed to PlayWith must not contain blocks of their own.
        blockTemplate = engine.scene().FindComponent<Block>()->itemGenerate[2];
    }
    // The look is mirrored through its x scale: positive while walking right, negative while
    // walking left.
    float LookScale(game::SimpleWalk& m) { return m.look->transform().localScale().x; }
    engine::Template blockTemplate;
};

TEST_F(ItemTest, ACoinIsCollectedOnceAndOnlyByTheCharacter) {
    PlayWith(std::move(TestMap(40).Ground().Point("coins", 6, 13).Point("coins", 14, 13)));
    const int coins = GameManager::_gotCoin;
    Walk(1);
    // One coin left of two means that the nearer one was taken; he stops there, before reaching
    // the second.
    ASSERT_TRUE(FramesUntil([&] { return Live("coinPre") == 1; }, 120));
    EXPECT_EQ(GameManager::_gotCoin, coins + 1);
    Walk(0);
    // A mushroom walking through the other coin leaves it where it is.
    game::SimpleWalk* m = MushroomAt(11, -13);
    // From x = 11 to beyond 16 the mushroom passes right through the cell of the coin at 14.
    ASSERT_TRUE(FramesUntil([&] { return m->transform().position().x > 16; }, 300));
    EXPECT_EQ(Live("coinPre"), 1);
    EXPECT_EQ(GameManager::_gotCoin, coins + 1);
}

TEST_F(ItemTest, TheMushroomTurnsAtAWallAndMirrors) {
    PlayWith(std::move(TestMap(40).Ground().Rect("physics", 20, 10, 1, 4)));
    game::SimpleWalk* m = MushroomAt(15, -13);
    ASSERT_GT(m->Speed, 0);
    EXPECT_GT(LookScale(*m), 0);
    ASSERT_TRUE(FramesUntil([&] { return m->_direction.x < 0; }, 300)) << "never turned";
    EXPECT_LT(LookScale(*m), 0);
    const float turnedAt = m->transform().position().x;
    // The position is the left side of the mushroom's cell, so with the wall's face at x = 20 a
    // body about one cell wide stops near 19.
    EXPECT_NEAR(turnedAt, 19 - 0.1f, 0.2f) << "its box against the wall";
    Seconds(0.5);
    EXPECT_LT(m->transform().position().x, turnedAt - 0.5f);
}

TEST_F(ItemTest, TheMushroomWalksOffALedgeUnlessItAvoidsFalling) {
    // Ground up to column 20, then a pit.
    PlayWith(std::move(TestMap(40).Rect("physics", 0, 14, 20, 4).Point("player", 2, 13)));
    game::SimpleWalk* walker = MushroomAt(16, -13);
    Seconds(3);
    EXPECT_LT(walker->transform().position().y, -15) << "fell";
    EXPECT_TRUE(FramesUntil([&] { return !walker->gameObject().activeSelf(); }, 300)) << "switched off below the level";
    // Starts from the same place as the walker, so AvoidFalling alone decides between the pit and
    // turning back before x = 20.
    game::SimpleWalk* careful = MushroomAt(16, -13, [](game::SimpleWalk& m) { m.AvoidFalling = true; });
    Seconds(3);
    EXPECT_NEAR(careful->transform().position().y, -13, 0.05f);
    EXPECT_LT(careful->transform().position().x, 20);
    // Starts two cells above its resting height, to show that falling does not depend on walking.
    game::SimpleWalk* still = MushroomAt(10, -11, [](game::SimpleWalk& m) { m.Speed = 0; });
    Seconds(1);
    EXPECT_NEAR(still->transform().position().x, 10, 1e-4);
    EXPECT_NEAR(still->transform().position().y, -13, 0.05f) << "still falls";
}

TEST_F(ItemTest, TheMushroomGivesTheMushroomPower) {
    PlayWith(std::move(TestMap(40).Ground()));
    MushroomAt(6, -13);
    Walk(1);
    // The mushroom walks right as well, so he has to catch up with it; 300 frames give him five
    // seconds.
    ASSERT_TRUE(FramesUntil([&] { return Live("mushroomPre") == 0; }, 300));
    EXPECT_EQ(player->currentState, CharacterBehavior::MUSHROOM);
}

}  // namespace

namespace {

TEST_F(HitRuleTest, AShatteredBlockKnocksOutTheEnemyStandingOnItOnly) {
    // Without an item the very first hit shatters the block, and that is what knocks out enemies.
    PlayWithBlock("destroyable_blocks", {"0", "0"});
    engine::Vector3 at = block->transform().position();
    auto enemy = [&](float y) {
        engine::GameObject* o = engine.scene().CreateObject("enemy");
        o->layer = game::layers::Enemies;
        o->transform().SetPosition({at.x + 0.5f, y, 0});
        o->AddComponent<engine::BoxCollider2D>(engine::Vector2{0.8f, 0.9f})->isTrigger = true;
        return o->AddComponent<game::GiveDamageToPlayer>();
    };
    // Both enemies are in the block's column, one standing on its top and one a cell higher, so
    // height is all that separates them.
    game::GiveDamageToPlayer* onTop = enemy(at.y + 0.5f);
    game::GiveDamageToPlayer* above = enemy(at.y + 1.5f);
    Frames(1);
    block->OnTriggerEnter2D(Hitter(0, -1));
    EXPECT_TRUE(onTop->knockedOut());
    EXPECT_FALSE(above->knockedOut()) << "only the nearest one";
}

}  // namespace

namespace {

TEST_F(HitRuleTest, EachBlockKindReleasesEachItemWithTheItemsTiming) {
    struct Case {
        const char* item;
        std::set<std::string> released;  // template names the item may be
        float rise;                      // seconds to come out; 0: thrown up and back (the coin)
    };
    const Case items[] = {
        {"coin", {"coinPopPre"}, 0},
        {"star", {"starPre"}, 0.15f},
        {"mush", {"mushroomPre", "flowerPre"}, 0.05f},  // a mushroom block's flower rises as fast
        {"flower", {"flowerPre"}, 0.15f},
    };
    TestMap map(60);
    map.Ground();
    // Breakable blocks stand in columns 4, 7, 10 and 13, bonus blocks in 30, 33, 36 and 39, both
    // in the order of items. The loop below works the item out from the column again.
    for (int i = 0; i < 4; ++i) {
        map.Point("destroyable_blocks", 4 + 3 * i, 6, {"0", items[i].item});
        map.Point("bonus_blocks", 30 + 3 * i, 6, {items[i].item});
    }
    Play(map.Text());
    for (Block* b : engine.scene().FindComponents<Block>()) {
        block = b;
        // Undoes the layout above: a bonus block at x = 36 gives (36 - 30) / 3 = 2, the mushroom,
        // and a breakable one at x = 7 gives (7 - 4) / 3 = 1, the star. Spacing and first columns
        // must change in both places together.
        const Case& c = items[(static_cast<int>(b->transform().position().x) - (b->currentBlockType == BLOCK_TYPE::BONUS_BLOCK ? 30 : 4)) / 3];
        SCOPED_TRACE(testing::Message() << c.item << (b->currentBlockType == BLOCK_TYPE::BONUS_BLOCK ? " bonus" : " breakable"));
        const int coins = GameManager::_gotCoin;
        const float top = b->transform().position().y + 1;
        b->OnTriggerEnter2D(Hitter(0, -1));
        EXPECT_EQ(b->numberOfHitsLeft, b->NumberOfAllowedHits - 1);
        EXPECT_EQ(GameManager::_gotCoin, coins + (c.rise == 0 ? 1 : 0)) << "a coin counts at once";
        engine::GameObject* item = nullptr;
        // Other blocks' items may still be around, so a match needs an accepted template name and
        // this block's own x.
        for (const auto& o : engine.scene().objects())
            if (c.released.count(o->templateName) && o->activeInHierarchy() &&
                std::fabs(o->transform().position().x - b->transform().position().x) < 0.01f)
                item = o.get();
        ASSERT_NE(item, nullptr);
        if (c.rise > 0) {
            // A step a frame, the first one at the hit.
            int steps = static_cast<int>(std::ceil(c.rise * 60 - 1e-3));
            Frames(steps - 2);
            EXPECT_LT(item->transform().position().y, top - 0.05f) << "still rising";
            Frames(1);
            // (the walking mushroom's own motor takes over as it arrives)
            EXPECT_NEAR(item->transform().position().y, top, 0.02f) << "out after " << c.rise << " s";
        }
        Seconds(0.1);
        auto* renderer = b->GetComponent<engine::SpriteRenderer>();
        if (b->currentBlockType == BLOCK_TYPE::DESTROYABLE_BLOCK)
            EXPECT_EQ(renderer->sprite.rect.x, b->blockSpriteOff[0].rect.x) << "spent look from the first hit";
        else
            EXPECT_FALSE(Off()) << "hits left";
        Seconds(0.5);
    }
}

}  // namespace

// ---- a block right over where the character stands ----

namespace {

// One placement of a block over the starting character, and whether a jump from there should reach
// it. The name becomes part of the test's name.
struct OverheadCase {
    const char* name;
    int row;           // the block's row; the character starts on row 13, under row 12
    float lowered;     // moved down this much before the level's first frame
    bool jumpHitsIt;   // a jump from the start then bumps it
};

// Built on GameWorld and not on BlockTest, because the block has to be moved before any frame
// runs, while PlayWithBlock lets time pass.
class OverheadBlockTest : public GameWorld, public ::testing::WithParamInterface<OverheadCase> {};

TEST_P(OverheadBlockTest, StandingUnderABlockFromTheStartIsNoHit) {
    const OverheadCase& c = GetParam();
    OpenPlayScene(1, TestMap(40).Ground().Point("bonus_blocks", 2, c.row, {"coin"}).Text());
    Block* block = engine.scene().FindComponent<Block>();
    ASSERT_NE(block, nullptr);
    engine::Vector3 at = block->transform().position();
    // Moved before the first frame, so the level begins with the block already in this place and
    // no movement of its own can count as a hit.
    block->transform().SetPosition({at.x, at.y - c.lowered, at.z});
    player = engine.scene().FindWithTag("Player")->GetComponent<CharacterBehavior>();
    auto* motor = player->GetComponent<engine::CharacterMotor>();
    const int coins = store->GetInt("Coin", 0);  // what the attempt starts with, once the scene has begun

    Seconds(1);
    ASSERT_TRUE(motor->State().IsGrounded);
    if (c.lowered > 0) {  // the block's underside on the resting head
        // The block's underside is one below its position: -12 - 0.035 - 1 = -13.035. The head
        // rests at -14 + 0.005 + 0.96, the same height, so the two really touch in this case.
        ASSERT_NEAR(motor->BoxCollider()->Bounds().yMax(), at.y - c.lowered - 1, 0.002f);
    }
    // A wrong hit could show in three ways, as a used hit, a coin or a moved block, and all three
    // are ruled out before the jump.
    EXPECT_EQ(block->numberOfHitsLeft, block->NumberOfAllowedHits);
    EXPECT_EQ(GameManager::_gotCoin, coins);
    EXPECT_FLOAT_EQ(block->transform().position().y, at.y - c.lowered) << "bumped";

    Press("Jump");
    Frames(20);
    Release("Jump");
    Seconds(1);
    // The jump counts with the block two cells up, and not with the block directly over the head,
    // whether it is lowered or not.
    EXPECT_EQ(block->numberOfHitsLeft, block->NumberOfAllowedHits - (c.jumpHitsIt ? 1 : 0));
    EXPECT_EQ(GameManager::_gotCoin, coins + (c.jumpHitsIt ? 1 : 0));
}

// The resting head is 0.035 below the top of its cell (a 0.96 body kept 0.005 above the ground).
INSTANTIATE_TEST_SUITE_P(Cases, OverheadBlockTest,
                         ::testing::Values(OverheadCase{"OneCellAboveTheStart", 12, 0, false},
                                           OverheadCase{"TouchingTheHead", 12, 0.035f, false},
                                           OverheadCase{"TwoCellsAboveTheStart", 11, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Walking in under a low block, and coming back to life under it at a checkpoint, bumps nothing.
TEST_F(BlockTest, WalkingUnderALowBlockAndRespawningUnderItLeaveItAlone) {
    // The ground has a gap in columns 20 to 23. The checkpoint in column 8 lies straight under the
    // low block, so walking right passes both before the fall.
    Play(TestMap(40).Rect("physics", 0, 14, 20, 4).Rect("physics", 24, 14, 16, 4).Point("player", 2, 13)
             .Point("checkpoint", 8, 13).Point("bonus_blocks", 8, 12, {"coin"}).Text());
    block = engine.scene().FindComponent<Block>();
    const int coins = GameManager::_gotCoin;
    Walk(1);  // under the block, over the checkpoint, into the pit
    ASSERT_TRUE(FramesUntil([&] { return player->BehaviorState.IsDead; }, 600)) << "never fell";
    Walk(0);
    EXPECT_EQ(block->numberOfHitsLeft, block->NumberOfAllowedHits) << "walked under";
    // He comes back to life under the block, already close to its underside, and the second that
    // follows must not count as a hit.
    ASSERT_TRUE(FramesUntil([&] { return !player->BehaviorState.IsDead; }, 300)) << "no respawn";
    EXPECT_NEAR(At().x, 8.5, 0.01f) << "not in the middle of the checkpoint's cell";
    Seconds(1);
    EXPECT_EQ(block->numberOfHitsLeft, block->NumberOfAllowedHits) << "respawned under";
    EXPECT_EQ(GameManager::_gotCoin, coins);
}

// A platform is no hitter itself, but the character it lifts into a block comes up into it.
TEST_F(BlockTest, APlatformLiftingTheCharacterIntoABlockHitsItAndAnEmptyOneDoesNot) {
    // Each platform rises four cells, its top to the bottom of the block over it.
    Play(TestMap(40).Ground().Point("platform_vertical", 10, 13).Point("bonus_blocks", 10, 8, {"coin"})
             .Point("platform_vertical", 30, 13).Point("bonus_blocks", 30, 8, {"coin"}).Text());
    // The platform's top is at y = -13, so he lands on it and rides up to y = -9 at most, the
    // underside of the block in row 8. His head gets there well before the platform does.
    player->transform().SetPosition({10.5f, -11.5f, 0});  // dropped onto the first one
    Block* lifted = nullptr;
    Block* alone = nullptr;
    // The conditional picks which pointer is assigned: the block at x = 10 goes to lifted, the one
    // at x = 30 to alone.
    for (Block* b : engine.scene().FindComponents<Block>()) (b->transform().position().x < 20 ? lifted : alone) = b;
    ASSERT_TRUE(lifted && alone);
    EXPECT_TRUE(FramesUntil([&] { return lifted->numberOfHitsLeft < lifted->NumberOfAllowedHits; }, 600))
        << "the ride up never hit the block";
    // Gives the empty platform time to come up under its block as well; without that wait an
    // untouched block would prove nothing.
    Seconds(6);
    EXPECT_EQ(alone->numberOfHitsLeft, alone->NumberOfAllowedHits);
}

// Standing in a cell under two neighbouring blocks (the cell's own and the one to its left), a
// jump hits the block above his own cell only: at the start, back at the start or at a checkpoint
// after a death, and arrived in the bonus area.
TEST_F(BlockTest, AJumpUnderTwoNeighbouringBlocksHitsOnlyTheOneAboveHisCell) {
    enum class Where { Start, RespawnAtStart, RespawnAtCheckpoint, BonusArea };
    const struct {
        const char* name;
        Where where;
    } cases[] = {{"start", Where::Start},
                 {"respawn at the start", Where::RespawnAtStart},
                 {"respawn at a checkpoint", Where::RespawnAtCheckpoint},
                 {"arrived in the bonus area", Where::BonusArea}};
    // The cell he stands in for the jump, in all four cases. Its own block is in the same column
    // and the other one in the column to the left.
    const int cell = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMap map(40);
        map.Rect("physics", 0, 14, 40, 4).Point("bonus_blocks", cell - 1, 10, {"coin"}).Point("bonus_blocks", cell, 10, {"coin"});
        // In the other two cases he starts in column 2 and has to reach the cell through the
        // checkpoint or the pipe.
        if (c.where == Where::Start || c.where == Where::RespawnAtStart) map.Point("player", cell, 13);
        else map.Point("player", 2, 13);
        if (c.where == Where::RespawnAtCheckpoint) map.Point("checkpoint", cell, 13);
        if (c.where == Where::BonusArea) {
            map.Point("hidden_bonus_level", 2, 13, {"enter"}).Point("hidden_bonus_level", cell, 13, {"fall"});
            map.Point("hidden_bonus_level", 30, 13, {"spawn"});
        }
        Play(map.Text());
        Block* own = nullptr;
        Block* left = nullptr;
        // Looked up anew for each case, since every round plays a new map. Comparing the float x
        // exactly works because blocks stand at whole numbers.
        for (const auto& o : engine.scene().objects())
            if (auto* b = o->GetComponent<Block>()) (o->transform().position().x == cell ? own : left) = b;
        ASSERT_TRUE(own && left);

        if (c.where == Where::RespawnAtCheckpoint) {
            Walk(1);
            // Waits until the checkpoint has been recorded, as a death before that would not bring
            // him back to this cell.
            ASSERT_TRUE(FramesUntil([&] { return game::LevelManager::Instance->currentCheckPoint.x == cell; }, 300));
            Walk(0);
        }
        if (c.where == Where::RespawnAtStart || c.where == Where::RespawnAtCheckpoint) {
            game::LevelManager::Instance->KillPlayer();
            // Gives the death time to take hold; if he still counted as alive, the wait for his
            // return could end at once.
            Frames(2);
            ASSERT_TRUE(FramesUntil([&] { return !player->BehaviorState.IsDead; }, 300)) << "no respawn";
        }
        if (c.where == Where::BonusArea) {
            // He stands on the "enter" point in column 2, where Down takes him into the pipe, and
            // the "fall" point puts him down in the cell under test.
            Press("Down");
            Frames(2);
            Release("Down");
            ASSERT_TRUE(FramesUntil([&] { return player->inBonusArea(); }, 300)) << "never went down the pipe";
        }
        Seconds(0.5);
        // Arriving must not have used up a hit already, or the count after the jump would not show
        // what the jump did.
        ASSERT_EQ(own->numberOfHitsLeft, own->NumberOfAllowedHits) << "hit before the jump";
        Press("Jump");
        Frames(20);
        Release("Jump");
        Seconds(0.6);
        EXPECT_EQ(own->numberOfHitsLeft, own->NumberOfAllowedHits - 1) << "the block above his cell";
        EXPECT_EQ(left->numberOfHitsLeft, left->NumberOfAllowedHits) << "the block beside it";
    }
}

// A mushroom block gives the flower on one draw in four: the draw of 3 out of 0..3.
TEST_F(BlockTest, AMushroomBlockGivesTheFlowerOnTheFourthOfItsFourDraws) {
    PlayWithBlock("bonus_blocks", {"mush"});
    int flowers = 0;
    for (uint64_t seed = 1; seed <= 64; ++seed) {
        // A second generator with the same seed foretells the block's draw. This holds as long as
        // GetSpawnItem makes the same Range(0, 4) call first; a further draw ahead of it would
        // shift the result.
        engine::Random draw(seed);
        const bool flower = draw.Range(0, 4) == 3;
        engine.random().Seed(seed);
        block->GetSpawnItem();
        EXPECT_EQ(block->SpawnedObject.name, block->itemGenerate[flower ? 3 : 2].name) << "seed " << seed;
        flowers += flower;
    }
    // About 16 of the 64 seeds should give the flower. The wide limits just make sure that both
    // items occurred and that the flower stayed the rarer one.
    EXPECT_GT(flowers, 0);
    EXPECT_LT(flowers, 32);
}

}  // namespace

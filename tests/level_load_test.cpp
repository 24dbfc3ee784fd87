/*
 * Builds small Tiled maps as XML text, loads each through a miniature play scene and checks what
 * the level loader placed, recorded and logged. The text helpers nest: a property list goes into
 * an object, objects into a group, groups into a map. The fixture's Load stores the level number,
 * registers the scene, hands the map text to the loader and collects each placement through a
 * callback, while a log sink sorts errors from warnings. Those lists survive a Load, so a test
 * that loads repeatedly clears the ones it counts. Several expectations name line numbers in the
 * generated text, so the helpers' line breaks are part of the tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "blocks/Block.h"
#include "content/LevelTemplates.h"
#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/settings/SettingsStore.h"
#include "player/CameraController.h"
#include "player/CharacterBehavior.h"
#include "common/GameManager.h"
#include "common/HiddenObject.h"
#include "session/LevelManager.h"

using namespace engine;
using namespace game;

namespace {

std::string Map(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" width=\"4\" height=\"2\" tilewidth=\"32\" tileheight=\"32\">\n"
           " <tileset firstgid=\"1\" name=\"desert\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" columns=\"8\">\n"
           "  <image source=\"Tileset_1.png\" width=\"256\" height=\"256\"/>\n"
           " </tileset>\n"
           " <layer id=\"1\" name=\"main\" width=\"4\" height=\"2\">\n  <data encoding=\"csv\">\n1,2,3,0,\n0,0,0,9\n</data>\n </layer>\n" +
           body + "</map>\n";
}

// A map without tile layers, of any size.
std::string MapSized(const std::string& body, const std::string& size) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map orientation=\"orthogonal\" " + size +
           " tilewidth=\"32\" tileheight=\"32\">\n" + body + "</map>\n";
}

// The opening and closing tags take one line each, so an empty group is two lines long. All groups
// share one id; the tests tell them apart by name.
std::string Group(const std::string& name, const std::string& objects) {
    return " <objectgroup id=\"9\" name=\"" + name + "\">\n" + objects + " </objectgroup>\n";
}

// Without properties the object is a single line that closes itself. With a list of n properties
// it takes n + 4 lines: the object's two tags, the list's two tags and the properties. Both
// coordinates are in pixels.
std::string Obj(int x, int y, const std::string& props = "") {
    std::string o = "  <object id=\"1\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"";
    if (props.empty()) return o + "/>\n";
    return o + ">\n" + props + "  </object>\n";
}

// A vector of pairs keeps the order and lets a name occur twice, which some cases depend on. An
// empty vector still writes an empty list, and that differs from passing no properties at all: a
// destroyable block appears only with a list. Names and values go in unescaped, so they must
// already be valid inside an XML attribute.
std::string Props(std::vector<std::pair<std::string, std::string>> list) {
    std::string s = "   <properties>\n";
    for (auto& [n, v] : list) s += "    <property name=\"" + n + "\" value=\"" + v + "\"/>\n";
    return s + "   </properties>\n";
}

// A play scene in miniature: the player, the level manager, a camera and the loader.
class LevelTest : public ::testing::Test {
protected:
    // The settings store and the log sink are global, so the earlier ones are kept for TearDown to
    // put back. The sink captures this fixture and must not outlive it. Lines below Warning are
    // dropped, so the tests can demand an empty list.
    void SetUp() override {
        store = SettingsStore::OpenInMemory();
        previousStore = SettingsStore::SetInstance(store.get());
        previousSink = Log::SetSink([this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Error) log.push_back(line);
            else if (level == LogLevel::Warning) warnings.push_back(line);
        });
    }
    // Both globals go back before the members are destroyed. Members die in reverse order, the two
    // log lists and the store before the engine, so a sink or store left in place could be reached
    // after its end while the engine shuts down.
    void TearDown() override {
        Log::SetSink(previousSink);
        SettingsStore::SetInstance(previousStore);
    }

    // Stores the level number, registers the scene anew and builds it at once, so one test can
    // load many maps in turn. The placements and log lists are not cleared here; they grow until
    // the test clears them.
    void Load(const std::string& text, int level = 1) {
        store->SetInt("CurrentLevel", level);
        // The builder captures the text and this call's other locals by reference, so the scene
        // has to be built before Load returns. Building it again later needs another Load.
        engine.RegisterScene("Game", [&](Scene& s) {
            player = s.CreateObject("Player");
            player->tag = "Player";
            player->AddComponent<CharacterBehavior>();
            // A start away from the origin lets a test tell a player nobody moved from one placed
            // at cell (0, 0).
            player->transform().SetPosition({-5, -5, 0});
            GameObject* cam = s.CreateObject("Main Camera");
            // The height of 6 returns in the water test, where the water body is expected at the
            // camera's height.
            cam->transform().SetPosition({0, 6, -10});
            cam->AddComponent<Camera>();
            cam->AddComponent<CameraController>();
            manager = s.CreateObject("LevelManager")->AddComponent<LevelManager>();
            // The loader's fields are filled in after AddComponent, so the map must not be read
            // until the builder has set them.
            load = s.CreateObject("Level")->AddComponent<LevelLoad>();
            FillLevelTemplates(*load);
            // This is the live player of the scene and not a template, so a player placement moves
            // this very object.
            load->playerPre = player;
            load->mapTextOverride = text;
            // Placements are collected in the order in which the loader reports them, which is
            // what the order checks compare.
            load->onPlacement = [this](const LevelPlacement& p) { placed.push_back(p); };
        });
        // A fatal assertion in a helper leaves only the helper. The calling test goes on after a
        // failed load, so its next lines may then find old or null pointers.
        ASSERT_TRUE(engine.LoadSceneNow("Game"));
    }
    // Gives the template field of each placement in order, so a whole load can be compared with
    // one list.
    std::vector<std::string> Fields() {
        std::vector<std::string> out;
        for (auto& p : placed) out.push_back(p.templateField);
        return out;
    }
    // Counts root objects only. Placed copies have no parent, so they are found, while things
    // built under the loader, such as the holder named "trap", are left out.
    std::vector<GameObject*> Named(const std::string& name) {
        std::vector<GameObject*> out;
        for (auto& o : engine.scene().objects())
            if (o->name == name && !o->parent()) out.push_back(o.get());
        return out;
    }

    // Declared first and therefore destroyed last, after the store and the lists below.
    Engine engine;
    std::unique_ptr<SettingsStore> store;
    SettingsStore* previousStore = nullptr;
    Log::Sink previousSink;
    std::vector<std::string> log;  // errors
    std::vector<std::string> warnings;
    // These three point into the current scene, which owns the objects. Each Load sets them again,
    // so a copy of such a pointer taken before a Load must not be used after it.
    GameObject* player = nullptr;
    LevelManager* manager = nullptr;
    LevelLoad* load = nullptr;
    // The object pointers in here belong to the scene that was current when they were reported, so
    // entries from an earlier Load are good for counting but not for following.
    std::vector<LevelPlacement> placed;
};

// A cell is 32 pixels and y changes sign: (100, 330) gives 100 / 32 = 3 and -(330 / 32) = -10.
// Division drops the fraction toward zero, so -31 still lands in cell 0 and -33 in cell -1;
// rounding down would put both one cell further left.
TEST_F(LevelTest, CoordinatesLandOnWholeCellsTruncatedTowardZero) {
    struct Case { int x, y; Vector3 p; } cases[] = {
        {0, 0, {0, 0, 0}},     {31, 31, {0, 0, 0}},   {32, 64, {1, -2, 0}},  {100, 330, {3, -10, 0}},
        {-40, 0, {-1, 0, 0}},  {-33, -40, {-1, 1, 0}}, {-31, -31, {0, 0, 0}},
        // as far off the 4x2 map as an object may lie (see FarOffObjectsAreRefused)
        {-64 * 32, -64 * 32, {-64, 64, 0}},   {68 * 32 + 31, 66 * 32 + 31, {68, -66, 0}},
    };
    std::string objects;
    for (Case c : cases) objects += Obj(c.x, c.y);
    Load(Map(Group("coins", objects)));
    ASSERT_EQ(placed.size(), std::size(cases));
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].position, cases[i].p) << cases[i].x << "," << cases[i].y;
        ASSERT_NE(placed[i].object, nullptr);
        EXPECT_EQ(placed[i].object->transform().position(), cases[i].p);
        EXPECT_EQ(placed[i].object->parent(), nullptr);  // copies are not children of the loader
    }
    EXPECT_TRUE(log.empty()) << log[0];
}

// Each case puts one object at pixel (64, 96), cell (2, -3), and lists the templates expected from
// it. The long enemy list ends in "dragon", which has no template, so 14 properties give 13
// copies. Of the four passage values only "enter" and "exit" make a copy; "fall" and "spawn"
// merely record positions.
TEST_F(LevelTest, EveryCatalogueGroupCopiesItsTemplate) {
    struct Case { const char* group; std::string props; std::vector<std::string> fields; } cases[] = {
        {"checkpoint", "", {"checkPointPre"}},
        {"finish", "", {"finishPre"}},
        {"coins", "", {"coinPre"}},
        {"stand_destroy_blocks", "", {"standDestroyPre"}},
        {"trampoline", "", {"trampOlinePre"}},
        {"enemies_obstacles", "", {"enemyObstacle"}},
        {"platform_vertical", "", {"verticalMovingPlatform"}},
        {"platform_vertical_multiple", "", {"verticalMovingPlatform"}},
        {"platform_motor", "", {"verticalMovingPlatform"}},
        {"platform_motor_big", "", {"verticalMovingPlatform"}},
        {"platform_horizontal", "", {"horizontalMovingPlatform"}},
        {"platform_gravity", "", {"gravityPlatform"}},
        {"platform_zigzag", "", {"zigzagMovingPlatform"}},
        {"boss_gate", "", {"bossGatePre"}},
        {"boss_door", "", {"bossDoorPre"}},
        {"no_such_group", "", {}},
        {"destroyable_blocks", "", {}},  // no properties: no block
        {"destroyable_blocks", Props({}), {"destroyableBlockPre"}},
        {"bonus_blocks", Props({{"1", "coin"}}), {"destroyableBlockPre"}},
        {"enemies", Props({{"a", "snail"}, {"b", "frog"}}), {"snailPre", "frogPre"}},
        {"enemies", Props({{"a", "worm"}, {"b", "vbird"}, {"c", "cactus"}, {"d", "crab"}, {"e", "octopus"},
                           {"f", "bird"}, {"g", "chain"}, {"h", "saw"}, {"i", "fireball"}, {"j", "spider"},
                           {"k", "turtle"}, {"l", "ffish"}, {"m", "hedgehog"}, {"n", "dragon"}}),
         {"beetlePre", "vBird", "cactusPre", "crabPre", "octoPre", "birdPre", "chainPre", "sawPre", "fireballPre",
          "spiderPre", "turtlePre", "ffishPre", "hedgehogPre"}},
        {"enemies", Props({{"a", "snail"}}) + Props({{"a", "frog"}}), {"snailPre", "frogPre"}},  // each list once
        {"hidden_bonus_level", Props({{"x", "enter"}, {"y", "exit"}, {"z", "fall"}, {"w", "spawn"}}),
         {"hidenBlockPre", "hidenBlockPre"}},
    };
    // The loaded scene is replaced on every turn, but the placement list is not, hence the clear.
    for (const Case& c : cases) {
        placed.clear();
        Load(Map(Group(c.group, Obj(64, 96, c.props))));
        EXPECT_EQ(Fields(), c.fields) << c.group;
        for (auto& p : placed) {
            EXPECT_EQ(p.position, Vector3(2, -3, 0)) << c.group;
            ASSERT_NE(p.object, nullptr);
            EXPECT_EQ(p.object->name, p.templateField);
        }
    }
}

// For a destroyable block "1" picks the sprite and "2" the item. A repeated name lets the last one
// win, so star then coin gives COIN. Item words are case-sensitive: "Mush" gives no item. A sprite
// number of "3", or none at all, ends as TYPE_0 even though the template holds TYPE_2, so the
// loader sets that field itself.
TEST_F(LevelTest, BlockPropertiesSetTypeSpriteAndItem) {
    using BT = BLOCK_TYPE;
    using ST = BLOCK_SPRITE_TYPE;
    using IT = ITEM_GENERATE_TYPE;
    struct Case { const char* group; std::vector<std::pair<std::string, std::string>> props; BT type; ST sprite; IT item; } cases[] = {
        {"destroyable_blocks", {}, BT::DESTROYABLE_BLOCK, ST::TYPE_0, IT::NONE},
        {"destroyable_blocks", {{"1", "2"}, {"2", "flower"}}, BT::DESTROYABLE_BLOCK, ST::TYPE_2, IT::FLOWER},
        {"destroyable_blocks", {{"1", "1"}, {"2", "star"}, {"2", "coin"}}, BT::DESTROYABLE_BLOCK, ST::TYPE_1, IT::COIN},
        {"destroyable_blocks", {{"1", "3"}, {"2", "Mush"}, {"3", "mush"}}, BT::DESTROYABLE_BLOCK, ST::TYPE_0, IT::NONE},
        {"destroyable_blocks", {{"2", "mush"}}, BT::DESTROYABLE_BLOCK, ST::TYPE_0, IT::MUSHROOM},
        // bonus blocks keep the template's sprite and read the item from "1"
        {"bonus_blocks", {{"1", "mush"}}, BT::BONUS_BLOCK, ST::TYPE_2, IT::MUSHROOM},
        {"bonus_blocks", {{"1", "Mush"}}, BT::BONUS_BLOCK, ST::TYPE_2, IT::NONE},
        {"bonus_blocks", {{"2", "star"}, {"1", "star"}}, BT::BONUS_BLOCK, ST::TYPE_2, IT::STAR},
        {"bonus_blocks", {}, BT::BONUS_BLOCK, ST::TYPE_2, IT::NONE},
    };
    // The template's block starts as sprite TYPE_2, which shows what the loader leaves alone.
    for (const Case& c : cases) {
        placed.clear();
        IT told = IT::NONE;
        store->SetInt("CurrentLevel", 1);
        // The scene is built by hand here and not through Load, because the block template has to
        // be replaced before the map is read.
        engine.RegisterScene("Game", [&](Scene& s) {
            load = s.CreateObject("Level")->AddComponent<LevelLoad>();
            FillLevelTemplates(*load);
            // Comes after FillLevelTemplates so that this template is the one left in the field.
            load->destroyableBlockPre = Template("destroyableBlockPre", [](GameObject& o) {
                o.AddComponent<Block>()->currentBlockSpriteType = BLOCK_SPRITE_TYPE::TYPE_2;
            });
            load->mapTextOverride = Map(Group(c.group, Obj(0, 0, Props(c.props))));
            load->onPlacement = [this, &told](const LevelPlacement& p) {
                placed.push_back(p);
                // The item is read while the callback runs. Checking only after the load would not
                // show whether the block was already set up when the listener was told.
                told = p.object->GetComponent<Block>()->currentItemGenerateType;
            };
        });
        engine.LoadSceneNow("Game");
        ASSERT_EQ(placed.size(), 1u) << c.group;
        Block* b = placed[0].object->GetComponent<Block>();
        EXPECT_EQ(b->currentBlockType, c.type) << c.group << " " << c.props.size();
        EXPECT_EQ(b->currentBlockSpriteType, c.group == std::string("bonus_blocks") ? ST::TYPE_2 : c.sprite);
        EXPECT_EQ(b->currentItemGenerateType, c.item) << c.group << " " << c.props.size();
        EXPECT_EQ(told, c.item) << "a listener sees the block as set up";
    }
}

// Levels 1 to 30 use the first template, 40 to 50 the second, 60 to 70 the third, and the rest,
// zero and negative numbers included, the fourth. The cases sit on both sides of each border, such
// as 30 and 31 or 59 and 60.
TEST_F(LevelTest, SkeletonTemplateGoesByLevelNumber) {
    struct Case { int level; const char* field; } cases[] = {
        {-3, "skeletonPre4"}, {0, "skeletonPre4"},  {1, "skeletonPre1"},  {30, "skeletonPre1"}, {31, "skeletonPre4"},
        {35, "skeletonPre4"}, {39, "skeletonPre4"}, {40, "skeletonPre2"}, {50, "skeletonPre2"}, {51, "skeletonPre4"},
        {59, "skeletonPre4"}, {60, "skeletonPre3"}, {70, "skeletonPre3"}, {71, "skeletonPre4"},
    };
    for (Case c : cases) {
        placed.clear();
        Load(Map(Group("enemies", Obj(0, 0, Props({{"e", "skeleton"}})))), c.level);
        EXPECT_EQ(load->levelIndex, c.level);
        EXPECT_EQ(Fields(), std::vector<std::string>{c.field}) << "level " << c.level;
    }
}

// The recorded position starts at the origin and is replaced only by a strictly larger X. That is
// why the first of two equals stays, and why obstacles at X 0 and -10 leave it at (0, 0, 0)
// although both are still placed.
TEST_F(LevelTest, FirstEnemyObstacleIsTheRightMostOneFirstAmongEquals) {
    struct Case { std::vector<std::pair<int, int>> xy; Vector3 expected; } cases[] = {
        {{{12 * 32, 0}, {40 * 32, 64}}, {40, -2, 0}},
        {{{40 * 32, 64}, {12 * 32, 0}}, {40, -2, 0}},
        {{{40 * 32, 64}, {40 * 32, 128}}, {40, -2, 0}},  // equal X: the first stays
        {{{0, 64}, {-320, 0}}, {0, 0, 0}},               // X <= 0 is never recorded
    };
    for (const Case& c : cases) {
        std::string objects;
        for (auto [x, y] : c.xy) objects += Obj(x, y);
        Load(Map(Group("enemies_obstacles", objects)));
        EXPECT_EQ(load->firstEnemyObstacle, c.expected);
        EXPECT_EQ(Named("enemyObstacle").size(), c.xy.size());
    }
}

// "fall", "spawn" and "exit" each fill a position, for example (640, 320) becomes (20, -10), while
// "enter" and "exit" also leave a marker object. The value "nonsense" beside "spawn" changes
// nothing. The recorded start is the cell's corner, x 3, but the player himself stands half a cell
// further, at 3.5.
TEST_F(LevelTest, PassageMarkersAndPlayerStart) {
    std::string hidden = Group("hidden_bonus_level",
                               Obj(320, 0, Props({{"1", "enter"}})) + Obj(640, 320, Props({{"1", "fall"}})) +
                                   Obj(960, 64, Props({{"1", "spawn"}, {"2", "nonsense"}})) +
                                   Obj(1280, 320, Props({{"1", "exit"}})));
    Load(Map(Group("player", Obj(64, 416) + Obj(96, 416)) + hidden));
    EXPECT_EQ(load->fallPosition, Vector3(20, -10, 0));
    EXPECT_EQ(load->spawnPosition, Vector3(30, -2, 0));
    EXPECT_EQ(load->exitPosition, Vector3(40, -10, 0));
    auto markers = Named("hidenBlockPre");
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0]->GetComponent<HiddenObject>()->currentType, HiddenObject::TYPE::ENTER);
    EXPECT_EQ(markers[0]->transform().position(), Vector3(10, 0, 0));
    EXPECT_EQ(markers[1]->GetComponent<HiddenObject>()->currentType, HiddenObject::TYPE::EXIT);
    // the last player placement wins; the player is moved, never copied
    EXPECT_EQ(load->spawnPlayerPosition, Vector3(3, -13, 0));
    EXPECT_EQ(manager->currentCheckPoint, Vector3(3, -13, 0));
    EXPECT_EQ(player->transform().position(), Vector3(3.5f, -13, 0)) << "in the middle of its cell";
    EXPECT_EQ(Named("Player").size(), 1u);
    EXPECT_EQ(load->mapName, "Tileset_1.png");
    EXPECT_EQ(GameManager::_levelLoad.get(), load);
    EXPECT_FALSE(load->isSea);
    EXPECT_TRUE(Named("waterTemplate").empty());

    // Without those groups everything stays at the origin and the player where the scene put him.
    Load(Map(""));
    EXPECT_EQ(load->fallPosition, Vector3());
    EXPECT_EQ(load->spawnPosition, Vector3());
    EXPECT_EQ(load->exitPosition, Vector3());
    EXPECT_EQ(manager->currentCheckPoint, Vector3());
    EXPECT_EQ(player->transform().position(), Vector3(-5, -5, 0));
}

// Document order matters: the first sea fish makes the water from the positions read so far. With
// fall at 10 and exit at 30 it is centred at (10 + 30) / 2 = 20 and scaled to 30 - 10 + 7 = 27.
// With the fish first both are still 0, which gives centre 0 and scale 7. The second fish adds no
// second body.
TEST_F(LevelTest, WaterBodyIsMadeOnceAtTheFirstSeaFishWithThePositionsKnownThen) {
    std::string hidden = Group("hidden_bonus_level", Obj(320, 0, Props({{"1", "fall"}})) + Obj(960, 0, Props({{"1", "exit"}})));
    std::string fish = Group("enemies", Obj(0, 0, Props({{"1", "sea_fish"}})) + Obj(64, 0, Props({{"1", "sea_fish"}})));
    struct Case { std::string body; float x, scaleX; } cases[] = {
        {hidden + fish, 20, 27},  // fall at 10, exit at 30
        {fish + hidden, 0, 7},    // read before the markers: still at the origin
    };
    for (const Case& c : cases) {
        Load(Map(c.body));
        EXPECT_TRUE(load->isSea);
        EXPECT_TRUE(load->isCreateSea);
        auto water = Named("waterTemplate");
        ASSERT_EQ(water.size(), 1u);
        EXPECT_EQ(water[0]->transform().position(), Vector3(c.x, 6, 0));  // at the camera's height
        EXPECT_EQ(water[0]->transform().localScale(), Vector3(c.scaleX, 60, 0));
        EXPECT_EQ(Named("fishSeaPre").size(), 2u);
    }
}

// A bad element ends the reading, so the valid objects after it, and the finish group in several
// cases, must not appear. What was placed before it stays.
TEST_F(LevelTest, InvalidDataStopsTheReadingAndKeepsWhatCameBefore) {
    // The count of earlier placements shows how far an object got. An enemy is copied as its
    // property is read, so the snail before a faulty second list counts as 1. A block whose own
    // property is faulty is not placed at all and counts as 0.
    struct Case { std::string body; int line; const char* words; size_t placedBefore; } cases[] = {
        {Group("coins", Obj(0, 0) + Obj(32, 0) + "  <object id=\"3\" y=\"0\"/>\n" + Obj(64, 0)) + Group("finish", Obj(0, 0)),
         15, "no \"x\"", 2},
        {Group("coins", Obj(0, 0) + "  <object id=\"3\" x=\"1.5\" y=\"0\"/>\n"), 14, "integer \"x\"", 1},
        {Group("coins", Obj(0, 0)) + " <imagelayer id=\"3\">\n  <image source=\"sky.png\"/>\n </imagelayer>\n" +
             Group("finish", Obj(0, 0)),
         15, "<imagelayer>", 1},
        {Group("enemies", Obj(0, 0, Props({{"1", "snail"}}) + "   <properties><property name=\"2\"/></properties>\n")),
         17, "no \"value\"", 1},
        {Group("destroyable_blocks", Obj(0, 0, "   <properties><property value=\"1\"/></properties>\n")), 14, "no \"name\"", 0},
        {Group("bonus_blocks", Obj(0, 0, "   <properties><property name=\"2\"/></properties>\n")), 14, "\"2\"", 0},
        {Group("hidden_bonus_level", Obj(0, 0, "   <properties><property name=\"1\"/></properties>\n")), 14, "no \"value\"", 0},
        // where the map loader stops first, the objects before that element are still placed
        {Group("coins", Obj(0, 0) + "  <object id=\"3\" x=\"abc\" y=\"0\"/>\n" + Obj(64, 0)) + Group("finish", Obj(0, 0)),
         14, "\"abc\"", 1},
        {Group("coins", Obj(0, 0)) + " <tileset firstgid=\"100\" source=\"ext.tsx\"/>\n" + Group("finish", Obj(0, 0)),
         15, "external tileset", 1},
        {Group("coins", Obj(0, 0)) + " <layer id=\"2\" name=\"bad\" width=\"4\" height=\"2\">\n  <data encoding=\"csv\">1,2</data>\n </layer>\n" +
             Group("finish", Obj(0, 0)),
         16, "2 tiles", 1},
    };
    for (const Case& c : cases) {
        placed.clear();
        log.clear();
        Load(Map(c.body));
        EXPECT_EQ(placed.size(), c.placedBefore) << c.words;
        EXPECT_EQ(load->loadErrorLine, c.line) << load->loadError;
        ASSERT_EQ(log.size(), 1u) << c.words;
        EXPECT_NE(log[0].find("Level1:" + std::to_string(c.line) + ":"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(c.words), std::string::npos) << log[0];
        // loadError begins with the logged line and may go on after it, so only the beginning is
        // compared.
        EXPECT_EQ(load->loadError.substr(0, log[0].size()), log[0]);
    }

    // Colliders of the objects before the loader's stop are built; a layer after it is not "missing".
    warnings.clear();
    // Has to end the object tag, because the pieces it is joined to leave the tag open.
    const std::string box = " width=\"64\" height=\"32\"/>\n";
    Load(Map(Group("physics", "  <object id=\"1\" x=\"0\" y=\"64\"" + box + "  <object id=\"2\" x=\"64\" y=\"0\"" + box +
                                  "  <object id=\"3\" x=\"0\" y=\"0\" visible=\"maybe\"/>\n") +
             Group("trap", Obj(0, 0))));
    EXPECT_EQ(load->loadErrorLine, 15);
    EXPECT_EQ(load->collidersBuilt["physics"], 2);
    // Asks with count, since the index operator would add the missing key with a zero and hide the
    // difference between "none built" and "not reached".
    EXPECT_EQ(load->collidersBuilt.count("trap"), 0u);
    EXPECT_TRUE(warnings.empty()) << warnings[0];
}

// The map's own "properties" (the editor writes them before the tilesets) give the level's time
// limit; without one it is 300 s. A bad limit is told with its line and the level keeps 300 s and
// the rest of the map.
TEST_F(LevelTest, TheMapPropertyTimeLimitGivesTheLevelItsTime) {
    auto withLimit = [](const std::string& value) {
        std::string map = Map(Group("coins", Obj(0, 0)));
        std::string props = " <properties>\n  <property name=\"author\" value=\"x\"/>\n"
                            "  <property name=\"timeLimit\" type=\"int\" value=\"" + value + "\"/>\n </properties>\n";
        return map.insert(map.find(" <tileset"), props);
    };
    // The accepted range is 1 to 999, tested at both ends and one step outside. The refused values
    // also cover a fraction, a number too large for 32 bits, a word and an empty value.
    struct Case { std::string map; int32_t limit; bool refused; } cases[] = {
        {Map(Group("coins", Obj(0, 0))), 300, false},
        {withLimit("180"), 180, false},
        {withLimit("1"), 1, false},
        {withLimit("999"), 999, false},
        {withLimit("0"), 300, true},
        {withLimit("-60"), 300, true},
        {withLimit("90.5"), 300, true},
        {withLimit("1000"), 300, true},
        {withLimit("99999999999"), 300, true},
        {withLimit("soon"), 300, true},
        {withLimit(""), 300, true},
    };
    for (const Case& c : cases) {
        placed.clear();
        log.clear();
        Load(c.map);
        EXPECT_EQ(load->timeLimit, c.limit) << c.map;
        EXPECT_EQ(placed.size(), 1u) << "the coin after the properties is placed either way";
        if (!c.refused) {
            EXPECT_TRUE(load->loadError.empty()) << load->loadError;
            continue;
        }
        EXPECT_EQ(load->loadErrorLine, 5) << load->loadError;
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("Level1:5: the map property \"timeLimit\""), std::string::npos) << log[0];
    }
}

// On this map x may run from cell -64 to 4 + 64 = 68 and y from -64 to 2 + 64 = 66, so the first
// four cases are each one cell too far.
TEST_F(LevelTest, FarOffObjectsAreRefused) {
    // The map is 4x2 cells: an object may lie 64 cells beyond it at most (its own size, when larger).
    struct Case { int x, y; const char* words; } cases[] = {
        {-65 * 32, 0, "\"x\" is cell -65, the map is 4 cells and an object may lie at most 64"},
        {69 * 32, 0, "\"x\" is cell 69"},
        {0, -65 * 32, "\"y\" is cell -65, the map is 2 cells"},
        {0, 67 * 32, "\"y\" is cell 67"},
        // the extremes of a 32-bit coordinate: refused, not overflowed
        {0, INT32_MIN, "\"y\" is cell -67108864"},
        {INT32_MAX, 0, "\"x\" is cell 67108863"},
    };
    for (const char* group : {"coins", "player", "enemies"}) {
        for (const Case& c : cases) {
            placed.clear();
            log.clear();
            Load(Map(Group(group, Obj(0, 0, group[0] == 'e' ? Props({{"1", "snail"}}) : "") + Obj(c.x, c.y))));
            EXPECT_EQ(placed.size(), 1u) << group << " " << c.words;
            EXPECT_EQ(load->loadErrorLine, group[0] == 'e' ? 18 : 14) << load->loadError;
            ASSERT_EQ(log.size(), 1u) << c.words;
            EXPECT_NE(log[0].find("Level1:" + std::to_string(load->loadErrorLine) + ": <object> in group \"" + group +
                                  "\" lies far outside the map"),
                      std::string::npos)
                << log[0];
            EXPECT_NE(log[0].find(c.words), std::string::npos) << log[0];
        }
    }
    // A map wider than the least margin lets objects lie as far off as it is wide.
    std::string wide = Map(Group("coins", Obj(-100 * 32, 0) + Obj(-101 * 32, 0)));
    // Widens both the map and its layer, as the two tags carry the same attribute. The loop ends
    // because the new text no longer contains the pattern.
    for (size_t at; (at = wide.find("width=\"4\"")) != std::string::npos;) wide.replace(at, 9, "width=\"100\"");
    // The tile data has to grow along with the layer, because a count that does not fit the size
    // stops the load. One zero and 99 more make a row of 100 tiles.
    std::string row = "0";
    for (int i = 1; i < 100; ++i) row += ",0";
    wide.replace(wide.find("1,2,3,0,\n0,0,0,9"), 15, row + ",\n" + row);
    placed.clear();
    log.clear();
    Load(wide);
    EXPECT_EQ(placed.size(), 1u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"x\" is cell -101, the map is 100 cells and an object may lie at most 100"), std::string::npos)
        << log[0];
}

// The tileset named "coins" is read like a group of that name, so its object at x 32 becomes the
// second of three coins, between those of the two real groups. The text element inside the first
// group is skipped without an error.
TEST_F(LevelTest, RootChildrenAreReadInDocumentOrderByTheirNameOnly) {
    std::string body =
        Group("coins", Obj(0, 0) + "  <text>not a placement</text>\n") +
        // a tileset is also looked up by its name; the last image names the map's tileset
        " <tileset firstgid=\"65\" name=\"coins\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"4\" columns=\"2\">\n"
        "  <image source=\"Tileset_2.png\" width=\"64\" height=\"64\"/>\n" +
        Obj(32, 0) + " </tileset>\n" + Group("coins", Obj(96, 0)) +
        // any element name inside a property list is a property
        Group("enemies", Obj(128, 0, "   <properties>\n    <p name=\"a\" value=\"snail\"/>\n   </properties>\n"));
    Load(Map(body));
    ASSERT_EQ(Fields(), (std::vector<std::string>{"coinPre", "coinPre", "coinPre", "snailPre"}));
    EXPECT_EQ(placed[1].position, Vector3(1, 0, 0));
    EXPECT_EQ(placed[2].position, Vector3(3, 0, 0));
    EXPECT_EQ(load->mapName, "Tileset_2.png");
    EXPECT_TRUE(log.empty()) << log[0];
}

// The level start serves as the first checkpoint. The player is moved far away before he dies, so
// standing at (2.5, -13) afterwards proves that he was brought back.
TEST_F(LevelTest, ADeathBeforeAnyCheckpointRespawnsAtTheMapStart) {
    Load(Map(Group("player", Obj(64, 416))));
    // The heart count is static and keeps its value from test to test, so it is set before the
    // death is counted against it.
    GameManager::_heart = 3;
    player->transform().SetPosition({30, -40, 0});
    manager->KillPlayer();
    // 210 steps of 0.01 s give the death and the respawn 2.1 s of game time.
    for (int i = 0; i < 210; ++i) engine.Step(0.01);
    EXPECT_EQ(GameManager::_heart, 2);
    EXPECT_FALSE(player->GetComponent<CharacterBehavior>()->BehaviorState.IsDead);
    EXPECT_EQ(player->transform().position(), Vector3(2.5f, -13, 0));
}

// The tile layer and the collider holder hang under the loader and go with the map. Placed copies
// are roots of the scene, so the coin stays.
TEST_F(LevelTest, UnloadRemovesWhatTheMapLoaderBuiltButNotTheCopies) {
    Load(Map(Group("physics", "  <object id=\"1\" x=\"0\" y=\"64\" width=\"64\" height=\"32\"/>\n") +
             Group("coins", Obj(0, 0))));
    EXPECT_EQ(load->transform().childCount(), 2);  // the tile layer and the "physics" holder
    load->UnloadCurrentMap();
    // Runs a frame without letting game time pass. The children are counted only after it, so the
    // test does not require them to vanish inside the unload call itself.
    engine.Step(0);
    EXPECT_EQ(load->transform().childCount(), 0);
    EXPECT_EQ(Named("coinPre").size(), 1u);
    load->UnloadCurrentMap();  // nothing left: nothing happens
    engine.Step(0);
    EXPECT_EQ(Named("coinPre").size(), 1u);
}

// Sets no map text, so the loader has to look for the level's own map. With the key deleted it
// asks for level 0 and finds none, which must leave one error, no map and no children.
TEST_F(LevelTest, MissingMapBuildsNothingAndSaysSoOnce) {
    store->DeleteKey("CurrentLevel");
    engine.RegisterScene("Game", [&](Scene& s) {
        manager = s.CreateObject("LevelManager")->AddComponent<LevelManager>();
        load = s.CreateObject("Level")->AddComponent<LevelLoad>();
        FillLevelTemplates(*load);
    });
    ASSERT_TRUE(engine.LoadSceneNow("Game"));
    EXPECT_EQ(load->levelIndex, 0);  // the key is absent: level 0 is asked for
    EXPECT_TRUE(load->mapMissing);
    EXPECT_EQ(load->gameObject().transform().childCount(), 0);
    EXPECT_EQ(load->TiledMap, nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Level0"), std::string::npos);
}

// Colliders hang two levels down: the loader holds an object named after the layer, and that one
// holds an object per shape. An object without width and height has no shape, so the first map
// builds no physics collider.
TEST_F(LevelTest, CollidersOfPhysicsTrapAndOneWayLayersSitUnderTheLoader) {
    std::string layers = Group("physics", Obj(0, 64) + Obj(64, 64)) + Group("trap", Obj(32, 96)) +
                         Group("oneway", Obj(0, 0));
    Load(Map(layers));
    EXPECT_EQ(load->collidersBuilt["physics"], 0);  // objects without a size have no shape
    // with sizes
    std::string sized = " <objectgroup id=\"3\" name=\"physics\">\n  <object id=\"1\" x=\"0\" y=\"64\" width=\"64\" height=\"32\"/>\n"
                        " </objectgroup>\n <objectgroup id=\"4\" name=\"trap\">\n  <object id=\"2\" x=\"64\" y=\"32\" width=\"32\" height=\"32\"/>\n"
                        " </objectgroup>\n" + Group("player", Obj(0, 0)) + Group("finish", Obj(96, 0));
    warnings.clear();
    // The player and finish groups are in this map only so that their absence does not raise
    // warnings, as the list must stay empty.
    Load(Map(sized));
    EXPECT_EQ(load->collidersBuilt["physics"], 1);
    EXPECT_EQ(load->collidersBuilt["trap"], 1);
    EXPECT_EQ(load->collidersBuilt.count("oneway"), 0u);  // optional layer: absent, no warning
    EXPECT_TRUE(warnings.empty());
    Transform* trap = load->transform().Find("trap");
    ASSERT_NE(trap, nullptr);
    ASSERT_EQ(trap->childCount(), 1);
    EXPECT_EQ(trap->GetChild(0)->gameObject().parent()->name, "trap");

    // With an empty body both required layers are absent. Their warnings come first, so the
    // indices 0 and 1 below are fixed while the total is left open.
    Load(Map(""));
    ASSERT_GE(warnings.size(), 2u);  // both missing layers are named (then the missing player and finish)
    EXPECT_NE(warnings[0].find("\"physics\""), std::string::npos);
    EXPECT_NE(warnings[1].find("\"trap\""), std::string::npos);
}

TEST_F(LevelTest, AMapThatIsNoPlayableLevelIsWarnedAbout) {
    const std::string layers = Group("physics", "") + Group("trap", "");
    const std::string player = Group("player", Obj(0, 0)), finish = Group("finish", Obj(96, 0));
    auto passage = [](std::vector<const char*> markers) {
        std::string objects;
        for (const char* m : markers) objects += Obj(32, 0, Props({{"1", m}}));
        return Group("hidden_bonus_level", objects);
    };
    // The check after the loop reads the loader of the last case, so the map with two players has
    // to stay at the end.
    struct Case {
        std::string body;
        std::vector<std::string> words;  // one warning each, in this order
    } cases[] = {
        {player + finish, {}},
        {player + finish + passage({"enter", "fall", "exit", "spawn"}), {}},
        {finish, {"Level1: no \"player\" object"}},
        {player, {"Level1: no \"finish\" object; the level cannot be cleared"}},
        {"", {"no \"player\"", "no \"finish\""}},
        {player + finish + passage({"enter", "exit", "spawn"}), {"Level1:23: a passage \"enter\" but no \"fall\""}},
        {player + finish + passage({"enter", "fall"}), {"no \"exit\" marker"}},
        {player + finish + passage({"fall", "exit"}), {"Level1:28: a passage \"exit\" but no \"spawn\""}},
        {player + Group("player", Obj(64, 0)) + finish,
         {"Level1:20: another \"player\" object (the first is on line 17); the last one is where the player starts"}},
    };
    for (const Case& c : cases) {
        warnings.clear();
        Load(Map(layers + c.body));
        EXPECT_TRUE(load->loadError.empty()) << load->loadError;  // a warning, not an error
        // Fatal, because the loop below uses the same index for both lists and would run past the
        // shorter one.
        ASSERT_EQ(warnings.size(), c.words.size()) << c.body << (warnings.empty() ? "" : warnings[0]);
        for (size_t i = 0; i < warnings.size(); ++i)
            EXPECT_NE(warnings[i].find(c.words[i]), std::string::npos) << warnings[i];
    }
    // With two players the last one is the start, as before.
    EXPECT_EQ(load->spawnPlayerPosition, Vector3(2, 0, 0));
}

// Three limits are tested, each with one object too many: per cell, per band of 32 columns and for
// the whole map. What fits is still placed, and the first one over the limit ends the load with a
// single error.
TEST_F(LevelTest, AFloodedMapIsRefusedWhereItExceedsWhatALevelMayHold) {
    // Joins the texts of n objects, asking the callback for each by its index, so a case can
    // spread its objects over cells and bands.
    auto many = [](int n, auto at) {
        std::string objects;
        for (int i = 0; i < n; ++i) objects += at(i);
        return objects;
    };
    // Repeats one property n times in a single object. Each repetition makes its own enemy, so one
    // object can overfill a cell.
    auto snails = [](int n) { return Props(std::vector<std::pair<std::string, std::string>>(n, {"1", "snail"})); };
    // The spreads keep the other limits out of the way. The 257 coins of a band lie one to a cell,
    // 32 in a row, the last in row 8. The 4097 coins of the full map stand eight to a column, so a
    // band gets 32 * 8 = 256, just what it may hold, and the last coin falls in column 512. Left
    // of the origin the band is columns -32 to -1, so column -1 does not share a band with column
    // 0.
    struct Case {
        const char* what;
        std::string body;
        size_t placedBefore;
        const char* words;
    } cases[] = {
        {"a cell full", Group("platform_horizontal", many(LevelLoad::kMaxPerCell + 1, [](int) { return Obj(64, 32); })),
         LevelLoad::kMaxPerCell, "more than 32 objects in cell (2, 1)"},
        {"one object of many enemies", Group("enemies", Obj(64, 32, snails(LevelLoad::kMaxPerCell + 1))),
         LevelLoad::kMaxPerCell, "more than 32 objects in cell (2, 1)"},
        {"a band full", Group("coins", many(LevelLoad::kMaxPerBand + 1, [](int i) { return Obj(32 * (i % 32), 32 * (i / 32)); })),
         LevelLoad::kMaxPerBand, "more than 256 objects in columns 0 to 31"},
        {"left of the origin", Group("coins", many(LevelLoad::kMaxPerBand + 1, [](int i) { return Obj(-32 - 32 * (i % 32), 32 * (i / 32)); })),
         LevelLoad::kMaxPerBand, "in columns -32 to -1"},
        {"the map full", Group("coins", many(LevelLoad::kMaxPlacements + 1, [](int i) { return Obj(32 * (i / 8), 32 * (i % 8)); })),
         LevelLoad::kMaxPlacements, "more than 4096 objects in the map"},
    };
    for (const Case& c : cases) {
        placed.clear();
        log.clear();
        // The width of 1000 leaves room for the 513 columns of the largest case, so the distance
        // check does not refuse an object first.
        Load(MapSized(c.body, "width=\"1000\" height=\"40\""));
        EXPECT_EQ(placed.size(), c.placedBefore) << c.what;
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_NE(log[0].find(c.words), std::string::npos) << c.what << ": " << log[0];
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with the level's name.
        EXPECT_EQ(log[0].rfind("Level1:", 0), 0u) << log[0];
    }
}

}  // namespace

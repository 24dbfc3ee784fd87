// The backgrounds of the play scene: the style chosen from the map's tileset, the bonus area's
// pictures and the way back, and the stretch over the view.
#include <gtest/gtest.h>

#include <string>

#include "common/GameManager.h"
#include "common/LevelControl.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "play_fixture.h"
#include "ui/BackgroundManager.h"
#include "ui/ScaleBackground.h"

namespace {

using namespace play_test;
using game::BackgroundManager;
using STYLE = BackgroundManager::BACKGROUND_STYLE;

// A one-row floor with the given tileset image; `extra` adds object groups.
std::string MapWithTileset(const std::string& image, const std::string& extra = "") {
    // The image name is the only part of the tileset that varies. Every cell of the layer holds 1,
    // which is firstgid and so the tileset's first tile. `extra` is pasted in just before the
    // closing map tag, so it has to be made of complete elements.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" width=\"4\" height=\"1\" tilewidth=\"32\" tileheight=\"32\">\n"
           " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" columns=\"8\">\n"
           "  <image source=\"" + image + "\" width=\"256\" height=\"256\"/>\n </tileset>\n"
           " <layer name=\"main\" width=\"4\" height=\"1\">\n  <data encoding=\"csv\">\n1,1,1,1\n</data>\n </layer>\n"
           " <objectgroup name=\"physics\"/>\n <objectgroup name=\"trap\"/>\n" +
           extra + "</map>\n";
}

// One enemy whose property "1" names a sea fish. Passed as `extra`, it makes the bonus area the
// sea one, while the tileset still chooses the level's own style.
const std::string kSeaLevel =
    " <objectgroup name=\"enemies\">\n  <object x=\"64\" y=\"0\">\n   <properties>\n"
    "    <property name=\"1\" value=\"sea_fish\"/>\n   </properties>\n  </object>\n </objectgroup>\n";

class Backgrounds : public PlayScene {
protected:
    BackgroundManager* manager = nullptr;

    // Call this before Layer(): `manager` is null until then, and each call fetches it again for
    // the level just opened. A failing ASSERT returns from this helper only, not from the test
    // that called it.
    void Open(const std::string& image, const std::string& extra = "") {
        Play(1, MapWithTileset(image, extra));
        manager = dynamic_cast<BackgroundManager*>(game::GameManager::_background.get());
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->isLoad);
    }
    // Index 0 is the back layer and 1 the front one. The result refers to the layer's live sprite,
    // so it follows later changes; copy it to keep a picture.
    const Sprite& Layer(int i) const { return manager->layerBg[i]->sprite; }
};

TEST_F(Backgrounds, TheTilesetImageChoosesTheStyleAndABonusAreaComesAndGoes) {
    struct Case {
        const char* image;
        STYLE style;
        int layer0;  // entry of layer1List
        int layer1;  // entry of layer2List, -1: the scene's empty picture stays
    };
    // Each case opens a level of its own. Tileset_5.png, for example, expects entry 5 of
    // layer1List at the back, and its -1 sends the front layer to the comparison with the saved
    // copy.
    for (const Case& c : {Case{"Tileset_1.png", STYLE::DESERT1, 0, 0}, Case{"Tileset_2.png", STYLE::RAIN_FOREST, 1, 1},
                          Case{"Tileset_3.png", STYLE::WILLWEST, 2, 2}, Case{"Tileset_5.png", STYLE::CASTLE, 5, -1},
                          Case{"Tileset_4.png", STYLE::SEASIDE, BackgroundManager::kSeaside,
                               BackgroundManager::kSeasideNear}}) {
        SCOPED_TRACE(c.image);
        Open(c.image);
        // A copy, not a reference: a reference would follow the swap to the bonus pictures and
        // back, and the castle's comparison after RevertBackground() would then hold whatever the
        // layer showed.
        Sprite sceneLayer1 = Layer(1);
        EXPECT_EQ(manager->currentStyle, c.style);
        auto levelPictures = [&] {
            EXPECT_EQ(Layer(0), manager->layer1List[c.layer0]);
            if (c.layer1 >= 0) EXPECT_EQ(Layer(1), manager->layer2List[c.layer1]);
            else EXPECT_EQ(Layer(1), sceneLayer1);
        };
        levelPictures();
        manager->ChangeBackground();  // no sea here: the crystal cave on both layers
        EXPECT_EQ(Layer(0), manager->layer1List[BackgroundManager::kBonus]);
        // The front layer also takes its bonus picture from layer1List, so both layers are
        // compared with the same entry.
        EXPECT_EQ(Layer(1), manager->layer1List[BackgroundManager::kBonus]);
        EXPECT_EQ(manager->ShownStyle(), STYLE::CAVE);
        manager->RevertBackground();
        levelPictures();  // the castle too gets its own front layer back
        EXPECT_EQ(manager->ShownStyle(), c.style);
    }
}

TEST_F(Backgrounds, AnotherTilesetLeavesTheScenesPicturesAndStyle) {
    // No case in the table above uses this image, so nothing replaces what the scene was built
    // with: the castle at the back and an empty front layer.
    Open("Tileset_9.png");
    EXPECT_EQ(manager->currentStyle, STYLE::CASTLE);  // the scene's value
    EXPECT_EQ(Layer(0), manager->layer1List[BackgroundManager::kCastle]);
    EXPECT_FALSE(Layer(1).valid());
}

TEST_F(Backgrounds, TheSeasideHasItsOwnSeaAndCliffsNotTheDesertsMesas) {
    Open("Tileset_4.png");
    EXPECT_NE(Layer(0), manager->layer1List[BackgroundManager::kDesert]);
    EXPECT_NE(Layer(1), manager->layer2List[BackgroundManager::kDesert]);
    // An empty sprite would also differ from the desert's pictures, so the two checks above need
    // these to show that something is drawn.
    EXPECT_TRUE(Layer(0).valid());
    EXPECT_TRUE(Layer(1).valid());
}

TEST_F(Backgrounds, ASeaLevelsBonusAreaChangesOnlyTheBackLayer) {
    // Tileset_1.png selects the desert, entry 0 of both lists. In the bonus area only the back
    // picture may differ from that, so the front layer is still expected to be layer2List[0].
    Open("Tileset_1.png", kSeaLevel);
    manager->ChangeBackground();
    EXPECT_EQ(Layer(0), manager->layer1List[BackgroundManager::kSeaBonus]);
    EXPECT_EQ(Layer(1), manager->layer2List[0]);
    EXPECT_EQ(manager->ShownStyle(), STYLE::UNDER);
    // A respawn brings the level's pictures back.
    game::LevelControl::Instance()->KillPlayer();
    // The respawn follows the death after a delay, so the pictures are checked only once these
    // frames have passed.
    Frames(150);
    EXPECT_EQ(Layer(0), manager->layer1List[0]);
    EXPECT_EQ(manager->ShownStyle(), STYLE::DESERT1);
}

TEST(ScaleBackgroundTest, StretchesThePictureOverTheViewWithAMargin) {
    Engine engine;
    Screen::SetSize(1920, 1080);
    // orthographicSize is half the height of the view: 5 makes it 10 units high and, at 1920 x
    // 1080, 10 * 1920 / 1080 = 17.78 units wide.
    engine.scene().CreateObject("camera")->AddComponent<Camera>()->orthographicSize = 5;
    GameObject* picture = engine.scene().CreateObject("picture");
    picture->transform().SetLocalScale({3, 3, 1});
    Sprite square;  // 10 x 10 units
    square.texture = Texture::Solid(320, 320, Color::White());
    square.rect = {0, 0, 320, 320};
    picture->AddComponent<SpriteRenderer>()->sprite = square;
    picture->AddComponent<game::ScaleBackground>();
    engine.Step(1.0 / 60);
    // The width needs 17.78 / 10 = 1.778 and the height 10 / 10 = 1; the margin adds 0.1 to each,
    // giving 1.878 and 1.1. The starting scale of 3 is replaced, not multiplied, and z keeps its
    // 1.
    EXPECT_NEAR(picture->transform().localScale().x, 1.878f, 0.001f);
    EXPECT_NEAR(picture->transform().localScale().y, 1.1f, 0.001f);
    EXPECT_FLOAT_EQ(picture->transform().localScale().z, 1);
}

}  // namespace

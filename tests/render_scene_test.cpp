/*
 * Draws small scenes, built by hand in code, on headless displays and checks the pixels, either
 * against known colours or against a second drawing of the same scene made another way. Known
 * colours are read with PixelAt from a screenshot that went through a PNG; byte comparisons take
 * the frame from PresentedPixels and count with DifferingBytes. A scene has to be rendered before
 * its pixels are read, and read before it is presented. Tests further down go beneath the renderer
 * and hold the direct pixel writes against SDL's own blending and against one-pixel formulas.
 * Generated images live in a directory per process, removed again by the tests that made it.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PixelRuns.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SoftwareTarget.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteSheet.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGraphic.h"

using namespace engine;

namespace {

// A colour without alpha, so that comparing two of them ignores whatever alpha the frame's pixels
// carry.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// Lets a failed EXPECT_EQ print the colour as (r,g,b); GoogleTest would show the raw bytes
// otherwise. It sits in the same namespace as Rgb so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// Reads one pixel, with y counted down from the top row. The surface stays the caller's, and (x,
// y) must lie inside it, as nothing checks. The whole surface is converted for a single pixel, so
// tests that scan entire frames convert once and read the bytes themselves.
Rgb PixelAt(SDL_Surface* s, int x, int y) {
    // After the conversion a pixel is one 32-bit word whatever format the surface came in, which
    // the indexing below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    Uint8 r, g, b, a;
    // The pitch is in bytes and the array in 32-bit words, hence the division by 4: with a pitch
    // of 1280, pixel (10, 100) is word 100 * 1280 / 4 + 10 = 32010.
    SDL_GetRGBA(static_cast<Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x], rgba->format, &r, &g, &b, &a);
    SDL_FreeSurface(rgba);
    return {r, g, b};
}

// The bytes of the frame just drawn on `display`, which is then presented.
std::string PresentedPixels(Display& display) {
    // The read comes before Present, because SDL does not promise what a back buffer holds once it
    // has been presented.
    SDL_Surface* s = display.backend().ReadPixels();
    // Whole rows are copied, padding included, so two results are comparable only when they come
    // from surfaces of the same size and format.
    std::string pixels(static_cast<const char*>(s->pixels), static_cast<size_t>(s->pitch) * s->h);
    SDL_FreeSurface(s);
    display.Present();
    return pixels;
}

// Counts bytes, not pixels: one wrong pixel can add up to four. Only the common length is
// compared, so callers assert equal sizes first; otherwise a short or empty frame would count as
// equal.
size_t DifferingBytes(const std::string& a, const std::string& b) {
    size_t differing = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) differing += a[i] != b[i];
    return differing;
}

// The process id keeps test programs that run side by side out of each other's files. Calls within
// one process get the same directory, and create_directories accepts one that already exists.
std::string TempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("castle_render_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A 64x32 tileset: tile 0 red, tile 1 green, written as a PNG like the real tilesets.
std::string WriteTileset(const std::string& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    // One rectangle per 32-pixel tile: columns 0..31 and 32..63.
    SDL_Rect left{0, 0, 32, 32}, right{32, 0, 32, 32};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    std::string path = dir + "/tiles.png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// Adds a layer of two rows, the upper one red and the lower one green, from an image laid out as
// WriteTileset makes it. The origin is the layer's top left corner and rows go down from it: with
// origin y 0, row 0 covers y -1..0 and row 1 covers y -2..-1. The layer belongs to the object
// created in the scene.
TilemapLayer* AddLayer(Scene& scene, const std::string& image, int width, Vector3 origin) {
    GameObject* o = scene.CreateObject("Ground");
    o->transform().SetPosition(origin);
    TilemapLayer* layer = o->AddComponent<TilemapLayer>();
    layer->width = width;
    layer->height = 2;
    // Cells are stored row by row, and their ids count from 1, so id 1 is tile 0 of the image.
    // With width 10, entries 0..9 are the red row and 10..19 the green one.
    layer->gids.assign(static_cast<size_t>(width) * 2, 1);
    for (int c = 0; c < width; ++c) layer->gids[width + c] = 2;  // row 1 green
    TilesetInfo ts;
    ts.imagePath = image;
    // Has to agree with the image: 64 pixels across at 32 a tile give two columns, and one row of
    // them gives two tiles.
    ts.columns = 2;
    ts.tileCount = 2;
    ts.imageWidth = 64;
    ts.imageHeight = 32;
    layer->tilesets.push_back(ts);
    return layer;
}

// 320x180 view, orthographic size 2.8125: exactly 32 pixels per unit, world (0,0) at pixel (160,90).
class RenderTest : public ::testing::Test {
protected:
    // The scene gets its camera here, since the renderer draws what a camera sees; tests only add
    // what should be in the picture.
    RenderTest() : display(DisplayOptions{.headless = true, .width = 320, .height = 180}), renderer(display) {
        GameObject* cam = engine.scene().CreateObject("Main Camera");
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 2.8125f;
        // Half blue comes out as 128 in a byte (0.5 * 255 = 127.5, rounded), which is the Rgb{0,
        // 0, 128} that the tests expect wherever nothing covers the background.
        camera->backgroundColor = {0, 0, 0.5f, 1};
        dir = TempDir();
        tileset = WriteTileset(dir);
    }
    // This body runs before the members are destroyed, so the files go while the engine, display
    // and renderer still exist; their teardown must not need anything in the directory.
    ~RenderTest() override { std::filesystem::remove_all(dir); }
    // Adds a solid block one unit wide and high, which is 32 pixels in this view, centred on pos.
    // World x and y map to pixel 160 + 32x and 90 - 32y, so a block at (2, 1.5) is centred at
    // (224, 42) and covers x 208..239. The tint multiplies the texture's colour.
    SpriteRenderer* AddSprite(Color texColor, Vector3 pos, int order, Color tint = Color::White()) {
        GameObject* o = engine.scene().CreateObject("sprite");
        o->transform().SetPosition(pos);
        auto* sr = o->AddComponent<SpriteRenderer>(Sprite::FromTexture(Texture::Solid(32, 32, texColor)));
        sr->sortingOrder = order;
        sr->color = tint;
        return sr;
    }
    // Renders the scene and returns it after a round trip through a PNG, so the screenshot code is
    // tested along with the drawing. The caller frees the surface. A failed save is recorded
    // without stopping the test and the load may then give null, so check the result before using
    // it.
    SDL_Surface* Shot() {
        renderer.Render(engine.scene());
        std::string path = dir + "/shot.png";
        EXPECT_TRUE(display.SaveScreenshot(path));
        return IMG_Load(path.c_str());
    }
    Engine engine;  // first: a new engine puts the screen size back, the display then sets its own
    // Declared before the renderer, which is constructed on it: members are built in this order
    // and destroyed in reverse, so the display outlives the renderer.
    Display display;
    Renderer renderer;
    Camera* camera = nullptr;
    std::string dir, tileset;
};

// The layer spans x -5..5, the full 320 pixels. Its red row fills pixel rows 90..121 and the green
// one 122..153, so probes at y 100, 130 and 170 meet red, green and bare background.
TEST_F(RenderTest, ScreenshotShowsTilesSpritesTintAndBackgroundAtKnownPixels) {
    AddLayer(engine.scene(), tileset, 10, {-5, 0, 0});           // rows cover y -1..0 (red) and -2..-1 (green)
    AddSprite({0, 0, 1, 1}, {2, 1.5f, 0}, 0);                   // blue block centred at pixel (224, 42)
    AddSprite(Color::White(), {-2, 1.5f, 0}, 0, {1, 1, 0, 1});  // white tinted yellow at (96, 42)
    // Same colour as the tile layer would be easy to confuse, so this block is white: seen at
    // (160, 100) it would fail the red check below.
    AddSprite({1, 1, 1, 1}, {0, -0.5f, 0}, -1);                 // under the tiles: hidden
    AddSprite({1, 0, 1, 1}, {4, -0.5f, 0}, 5);                  // over the tiles: magenta at (288, 106)
    SDL_Surface* shot = Shot();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 320);
    EXPECT_EQ(PixelAt(shot, 10, 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(shot, 10, 130), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelAt(shot, 160, 100), (Rgb{255, 0, 0}));  // the low-order sprite stays behind the tiles
    EXPECT_EQ(PixelAt(shot, 224, 42), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(shot, 96, 42), (Rgb{255, 255, 0}));
    EXPECT_EQ(PixelAt(shot, 288, 106), (Rgb{255, 0, 255}));
    EXPECT_EQ(PixelAt(shot, 160, 170), (Rgb{0, 0, 128}));  // camera background below the map
    // Sprite edges land on whole pixels: 208..239 is the blue block.
    EXPECT_EQ(PixelAt(shot, 208, 42), (Rgb{0, 0, 255}));
    // The block is 32 pixels wide about x 224, so it begins at 208 and pixel 207 is still
    // background; a blurred or shifted edge fails one of these two checks.
    EXPECT_EQ(PixelAt(shot, 207, 42), (Rgb{0, 0, 128}));
    SDL_FreeSurface(shot);
}

TEST_F(RenderTest, NegativeScaleMirrorsAndHalfAlphaBlends) {
    // Left half red, right half green.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 16, 32}, right{16, 0, 16, 32};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    auto tex = Texture::FromSurface(s);
    GameObject* a = engine.scene().CreateObject("plain");
    a->transform().SetPosition({-2, 0, 0});
    a->AddComponent<SpriteRenderer>(Sprite::FromTexture(tex));
    GameObject* b = engine.scene().CreateObject("mirrored");
    b->transform().SetPosition({2, 0, 0});
    b->transform().SetLocalScale({-1, 1, 1});
    b->AddComponent<SpriteRenderer>(Sprite::FromTexture(tex));
    // Placed two units up, this block is centred on pixel row 90 - 64 = 26, clear of the two
    // halved sprites on row 90.
    AddSprite(Color::White(), {0, 2, 0}, 0, {1, 1, 1, 0.5f});
    SDL_Surface* shot = Shot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelAt(shot, 85, 90), (Rgb{255, 0, 0}));   // plain (x 80..111): red on the left
    EXPECT_EQ(PixelAt(shot, 105, 90), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelAt(shot, 212, 90), (Rgb{0, 255, 0}));  // mirrored (x 208..239): green on the left
    EXPECT_EQ(PixelAt(shot, 235, 90), (Rgb{255, 0, 0}));
    Rgb blend = PixelAt(shot, 160, 26);                   // half white over dark blue
    // Half of white over the background: red is 0.5 * 255 + 0.5 * 0, about 128, and blue is 0.5 *
    // 255 + 0.5 * 128, about 191. The tolerance of 3 allows for rounding in the blend.
    EXPECT_NEAR(blend.r, 128, 3);
    EXPECT_NEAR(blend.b, 191, 3);
    SDL_FreeSurface(shot);
}

TEST_F(RenderTest, LetterboxBarsStayBlackAndUiDrawsAboveTheWorld) {
    // At a height of 180 a 16:9 view is 320 wide, which leaves (400 - 320) / 2 = 40 pixels on
    // either side and puts the middle of the view at x 200.
    Display wide(DisplayOptions{.headless = true, .width = 400, .height = 180, .aspect = 16.0f / 9.0f});  // bars of 40 px each side
    Renderer wideRenderer(wide);
    // The high sorting order must not lift the sprite over the UI: the order ranks world objects
    // among themselves, and the canvas is drawn after them.
    AddSprite({1, 0, 0, 1}, {0, 0, 0}, 100);
    GameObject* canvas = engine.scene().CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* panel = engine.scene().CreateObject("Panel", canvas);
    // The 25-pixel panel covers about x 188..212 and the 32-pixel sprite under it x 184..215, so x
    // 200 shows the panel and x 214 the rim of the sprite.
    panel->AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}).Size({100, 100});  // reference units: 25 px here
    panel->AddComponent<UIPanel>()->color = {0, 1, 0, 1};
    wideRenderer.Render(engine.scene());
    SDL_Surface* shot = wide.backend().ReadPixels();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelAt(shot, 20, 90), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(shot, 380, 90), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(shot, 60, 90), (Rgb{0, 0, 128}));
    EXPECT_EQ(PixelAt(shot, 200, 90), (Rgb{0, 255, 0}));   // the panel covers the sprite
    EXPECT_EQ(PixelAt(shot, 200, 100), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelAt(shot, 214, 90), (Rgb{255, 0, 0}));   // the sprite shows around it
    SDL_FreeSurface(shot);
    // With the canvas off the same pixel must turn red, which shows that the sprite was there
    // under the panel and that an inactive canvas draws nothing.
    canvas->SetActive(false);
    wideRenderer.Render(engine.scene());
    shot = wide.backend().ReadPixels();
    EXPECT_EQ(PixelAt(shot, 200, 90), (Rgb{255, 0, 0}));
    SDL_FreeSurface(shot);
}

// HUD text must read on every level's backdrop: an outline rings the glyphs in its own colour.
TEST_F(RenderTest, TextOutlineRingsTheGlyphs) {
    GameObject* canvas = engine.scene().CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* o = engine.scene().CreateObject("Label", canvas);
    o->AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}).Size({600, 300});
    auto* text = o->AddComponent<UIText>();
    text->text = "88";
    text->fontSize = 200;
    text->color = {1, 1, 1, 1};
    // Counts the pixels of exactly this colour in a newly drawn frame, so that changes made to the
    // label between calls take effect. Softened edge pixels match no pure colour and are left out.
    auto count = [&](Rgb want) {
        SDL_Surface* shot = Shot();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
        int n = 0;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
                n += Rgb{p[0], p[1], p[2]} == want;
            }
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(shot);
        return n;
    };
    EXPECT_GT(count({255, 255, 255}), 50);
    EXPECT_EQ(count({255, 0, 0}), 0);
    text->outline = {1, 0, 0, 1};
    EXPECT_GT(count({255, 255, 255}), 50) << "the glyphs stay on top";
    EXPECT_GT(count({255, 0, 0}), 50);
    // Kept as a measure of the ring's shape: another outline colour has to give the same count,
    // and a text with one glyph fewer a smaller one.
    int ring = count({255, 0, 0});
    text->outline = {0, 0, 1, 1};  // a new colour is drawn at once, in the same ring
    EXPECT_EQ(count({255, 0, 0}), 0);
    EXPECT_EQ(count({0, 0, 255}), ring);
    text->text = "8";
    EXPECT_LT(count({0, 0, 255}), ring) << "a new text gets its own ring";
}

// The ring drawn as one picture must give the pixels of the glyphs drawn eight times in the
// outline's colour and once on top, at any size (in a window of another size than the game's
// own the glyphs come out with soft edges) and for a label fading in.
TEST_F(RenderTest, OutlinedTextLooksLikeTheGlyphsDrawnNineTimes) {
    // One size and opacity at which the label drawn once is held against the nine copies.
    struct Case {
        const char* name;
        float fontSize;
        float alpha;
    };
    // A twelfth of the line height, rounded, makes the rings 3, 2, 3 and 3 pixels wide: 32 / 12 is
    // 2.67, 23 / 12 is 1.92 and 41 / 12 is 3.42.
    const Case cases[] = {{"line height 32", 32, 1}, {"line height 23", 23, 1}, {"line height 41", 41, 1},
                          {"fading in", 32, 0.6f}};
    GameObject* canvas = engine.scene().CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->referenceResolution = {320, 180};  // one canvas unit a pixel
    const Color fill{1, 0.9f, 0.7f, 1}, edge{0.3f, 0.15f, 0.1f, 1};
    // Makes one label at an offset from the centre. The case's alpha replaces the fill's own and
    // multiplies the outline's, so both fade together; an outline of alpha 0 gives the bare glyphs
    // that the reference is built from.
    auto label = [&](const Case& c, Vector2 at, Color colour, Color outline) {
        GameObject* o = engine.scene().CreateObject("Label", canvas);
        o->AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}).Size({300, 120}).anchoredPosition = at;
        auto* text = o->AddComponent<UIText>();
        text->text = "29:4 Ag";
        text->fontSize = c.fontSize;
        text->color = {colour.r, colour.g, colour.b, c.alpha};
        text->outline = {outline.r, outline.g, outline.b, outline.a * c.alpha};
        return o;
    };
    // Draws the scene as it now stands and returns the bytes of the whole frame, so which labels
    // are active at the time of the call decides what is compared.
    auto pixels = [&] {
        SDL_Surface* shot = Shot();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
        std::vector<Uint8> p(static_cast<const Uint8*>(rgba->pixels),
                             static_cast<const Uint8*>(rgba->pixels) + rgba->pitch * rgba->h);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(shot);
        return p;
    };
    // Taken before any label exists. Two empty pictures would agree byte for byte, so the outlined
    // one is also required to differ from this.
    const std::vector<Uint8> blank = pixels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* outlined = label(c, {0, 0}, fill, edge);
        const std::vector<Uint8> one = pixels();
        // Hidden before the reference is drawn, or the outlined label would be part of both
        // pictures and cover up a difference.
        outlined->SetActive(false);
        // The ring's width for this size, as the label draws it: a twelfth of the line height.
        const float by = std::max(1.0f, std::round(c.fontSize / 12.0f));
        // The reference: eight copies in the edge colour, shifted by the ring's width to the sides
        // and corners, with the centre left out. In the fading case the copies overlap at alpha
        // 0.6, so two layers cover 1 - 0.4 * 0.4 = 0.84 of what is below, and the single picture
        // has to show that same build-up.
        std::vector<GameObject*> nine;
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                if (i || j) nine.push_back(label(c, {i * by, -j * by}, edge, {0, 0, 0, 0}));
        // Added last so that it is drawn over the eight edge copies; earlier in the order, the
        // edge colour would cover the glyphs.
        nine.push_back(label(c, {0, 0}, fill, {0, 0, 0, 0}));
        const std::vector<Uint8> reference = pixels();
        size_t differ = 0;
        for (size_t i = 0; i < one.size(); ++i) differ += one[i] != reference[i];
        EXPECT_EQ(differ, 0u) << "bytes differ from the nine draws";
        EXPECT_NE(one, blank) << "the text was drawn";
        // The labels stay in the scene but inactive, so the next size starts from an empty canvas
        // again.
        for (GameObject* o : nine) o->SetActive(false);
    }
}

// The HUD's digits at their size on a 915x412 phone (23 px) keep an edge two pixels wide: one
// pixel vanishes into a light cloud behind them.
TEST_F(RenderTest, HudSizedTextHasARingTwoPixelsWide) {
    // The size of 23 pixels gives a ring of round(23 / 12) = 2. The digit 1 is used because its
    // straight stem gives many rows with the same ring width.
    GameObject* canvas = engine.scene().CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->referenceResolution = {320, 180};  // one canvas unit a pixel
    GameObject* o = engine.scene().CreateObject("Label", canvas);
    o->AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}).Size({200, 60});
    auto* text = o->AddComponent<UIText>();
    text->text = "1";
    text->fontSize = 23;
    text->color = {1, 1, 1, 1};
    text->outline = {1, 0, 0, 1};
    SDL_Surface* shot = Shot();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    // Reads from the surface converted once above, because the scan below looks at the whole
    // frame.
    auto at = [&](int x, int y) {
        const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    // The ring left of the glyph, row by row; along the straight stem most rows have the same.
    std::vector<int> rows(8, 0);
    // In a row with white in it, finds the leftmost white pixel and counts the red ones directly
    // to its left. The row then adds one to the slot of that width; rows without white add
    // nothing. Starting at x 1 leaves a pixel to the left to look at.
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 1; x < rgba->w; ++x)
            if (at(x, y) == Rgb{255, 255, 255}) {
                int ring = 0;
                while (x - 1 - ring >= 0 && at(x - 1 - ring, y) == Rgb{255, 0, 0}) ++ring;
                // Widths of 7 and more share the last slot, which keeps the index inside the eight
                // counters.
                rows[static_cast<size_t>(std::min(ring, 7))]++;
                break;
            }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);
    // The most frequent width. On a tie max_element gives the first, so the narrower ring counts;
    // if no glyph was found all slots are 0, the result is 0 and the check fails.
    const int usual = static_cast<int>(std::max_element(rows.begin(), rows.end()) - rows.begin());
    EXPECT_GE(usual, 2);
}

// Both layers are laid symmetrically about x 0, so the same columns are in view whether the level
// is 100 or 20000 cells long, and the number of tiles drawn must not change.
TEST_F(RenderTest, TileCostDependsOnTheViewNotOnTheLevelLength) {
    AddLayer(engine.scene(), tileset, 100, {-50, 0, 0});
    renderer.Render(engine.scene());
    int shortLevel = renderer.stats().tiles;
    // Looked up before the long layer is added, since AddLayer gives both objects the same name.
    GameObject* first = engine.scene().Find("Ground");
    first->SetActive(false);
    AddLayer(engine.scene(), tileset, 20000, {-10000, 0, 0});
    renderer.Render(engine.scene());
    EXPECT_EQ(renderer.stats().tiles, shortLevel);
    // Equal counts would also come from drawing no tiles at all; this rules that out.
    EXPECT_GT(shortLevel, 0);
    EXPECT_LE(shortLevel, 12 * 2);  // 10 columns in view plus partial ones, 2 rows
}

TEST_F(RenderTest, FlippedTileBitsAreDrawnMirrored) {
    // One tile, left half red / right half green; the second cell holds it with the horizontal flip bit.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 16, 32}, right{16, 0, 16, 32};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    std::string path = dir + "/half.png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    GameObject* o = engine.scene().CreateObject("Flip");
    TilemapLayer* layer = o->AddComponent<TilemapLayer>();
    layer->width = 3;
    layer->height = 1;
    // Cell 2: rotated a quarter turn clockwise (horizontal + diagonal): red on top.
    layer->gids = {1, 1 | TilemapLayer::kFlipHorizontal, 1 | TilemapLayer::kFlipHorizontal | TilemapLayer::kFlipDiagonal};
    TilesetInfo ts;
    ts.imagePath = path;
    // The image is a single tile, so all three cells use id 1 and differ only in the flip bits set
    // on top of it.
    ts.columns = 1;
    ts.tileCount = 1;
    layer->tilesets.push_back(ts);
    SDL_Surface* shot = Shot();
    ASSERT_NE(shot, nullptr);
    // Cells cover x 160..191, 192..223, 224..255 and y 90..121.
    EXPECT_EQ(PixelAt(shot, 165, 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(shot, 197, 100), (Rgb{0, 255, 0}));
    // The diagonal bit swaps rows and columns, which turns the red left half into a red top half;
    // the horizontal flip then leaves the halves where they are. So the probes differ in y here,
    // not in x.
    EXPECT_EQ(PixelAt(shot, 240, 95), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(shot, 240, 117), (Rgb{0, 255, 0}));
    SDL_FreeSurface(shot);
}

// Opaque tiles and mirrored frames take shortcuts in the software renderer; these are the cases
// where a shortcut could pick the wrong pixels: cut at the view edge, holes, atlas frames.
TEST_F(RenderTest, CopiedTilesAndMirroredFramesKeepEdgesHolesAndAtlasFrames) {
    // Tile 0 opaque, top half red / bottom half blue; tile 1 green on the left, see-through on the right.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    // Cleared to transparent first; the right half of tile 1 gets no fill afterwards and stays
    // see-through.
    SDL_FillRect(s, nullptr, 0);
    SDL_Rect top{0, 0, 32, 16}, bottom{0, 16, 32, 16}, green{32, 0, 16, 32};
    SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &bottom, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    SDL_FillRect(s, &green, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    std::string path = dir + "/cases.png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    GameObject* o = engine.scene().CreateObject("Edge");
    // The layer starts at pixel 160 - 5.5 * 32 = -16, so its cells cover x -16..15, 16..47 and
    // 48..79.
    o->transform().SetPosition({-5.5f, 0, 0});  // the first cell hangs half out of the view on the left
    TilemapLayer* layer = o->AddComponent<TilemapLayer>();
    layer->width = 3;
    layer->height = 1;
    // The same tile stands at both ends, flipped in the cut cell and upright in the last, so a
    // flip that leaked from one cell to another would show.
    layer->gids = {1 | TilemapLayer::kFlipVertical, 2, 1};
    TilesetInfo ts;
    ts.imagePath = path;
    ts.columns = 2;
    ts.tileCount = 2;
    layer->tilesets.push_back(ts);

    // Atlas: a black frame, then one white on the left and magenta on the right; draw the second mirrored.
    SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    // The black frame is the neighbour on the left in the atlas: a mirrored read that runs past
    // its own frame, or starts in the wrong one, brings in black.
    SDL_Rect black{0, 0, 32, 32}, white{32, 0, 16, 32}, magenta{48, 0, 16, 32};
    SDL_FillRect(a, &black, SDL_MapRGBA(a->format, 0, 0, 0, 255));
    SDL_FillRect(a, &white, SDL_MapRGBA(a->format, 255, 255, 255, 255));
    SDL_FillRect(a, &magenta, SDL_MapRGBA(a->format, 255, 0, 255, 255));
    Sprite frame;
    frame.texture = Texture::FromSurface(a);
    frame.rect = {32, 0, 32, 32};
    GameObject* m = engine.scene().CreateObject("Mirrored frame");
    m->transform().SetPosition({2, 1.5f, 0});  // x 208..239, y 26..57
    m->AddComponent<SpriteRenderer>(frame)->flipX = true;

    SDL_Surface* shot = Shot();
    ASSERT_NE(shot, nullptr);
    // Cell 0 shows x 0..15 of the view, upside down: blue on top.
    EXPECT_EQ(PixelAt(shot, 0, 95), (Rgb{0, 0, 255}));
    // Pixel row 118 is row 28 of the cell; upside down that is row 31 - 28 = 3 of the tile, in its
    // red top half. Row 95 likewise reads tile row 26, which is blue.
    EXPECT_EQ(PixelAt(shot, 15, 118), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(shot, 16, 95), (Rgb{0, 255, 0}));    // cell 1 (x 16..47): green half
    EXPECT_EQ(PixelAt(shot, 40, 95), (Rgb{0, 0, 128}));    // its see-through half shows the background
    EXPECT_EQ(PixelAt(shot, 48, 95), (Rgb{255, 0, 0}));    // cell 2 upright
    // Column 2 of the sprite, mirrored, is column 31 - 2 = 29 of the frame, or 61 in the atlas,
    // which is magenta.
    EXPECT_EQ(PixelAt(shot, 210, 40), (Rgb{255, 0, 255}));
    EXPECT_EQ(PixelAt(shot, 237, 40), (Rgb{255, 255, 255}));
    SDL_FreeSurface(shot);
}

TEST_F(RenderTest, FrameTimeOverlayIsInTheScreenshot) {
    // A display of its own, because the overlay is switched on by an option at construction and
    // the fixture's display is built without it.
    Display shown(DisplayOptions{.headless = true, .width = 320, .height = 180, .showFps = true});
    // Sets the time to be shown, 12.5 ms, by hand instead of leaving it to the speed of the
    // machine.
    shown.SetShownFrameSeconds(0.0125f);
    Renderer r(shown);
    r.Render(engine.scene());
    std::string path = dir + "/fps.png";
    ASSERT_TRUE(shown.SaveScreenshot(path));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelAt(shot, 160, 170), (Rgb{0, 0, 128}));  // the view as drawn
    Rgb panel = PixelAt(shot, 5, 5);                        // the overlay's dark panel at the top left
    EXPECT_LT(panel.b, 128);
    int yellow = 0;                                          // and its yellow text
    for (int x = 8; x < 120; ++x)
        for (int y = 8; y < 20; ++y) {
            Rgb c = PixelAt(shot, x, y);
            // A loose test for yellow, so that glyph pixels softened towards the dark panel still
            // count.
            if (c.r > 200 && c.g > 200 && c.b < 120) ++yellow;
        }
    EXPECT_GT(yellow, 20);
    SDL_FreeSurface(shot);
}

// The software shortcuts must give the renderer's own pixels, byte for byte: a scene of the awkward
// cases (holes, gradients, flips, tall tiles, atlas frames, mirroring, stretching, tints, the view
// edges, UI) drawn both ways at several view sizes.
struct ShortcutCase {
    // Size of the display in pixels; when its shape is not that of the view, bars are left at the
    // sides or above and below.
    int width, height;
    float orthographicSize;
    float skyCover;  // size of an opaque sky behind everything, in view sizes (1.5 and more: it covers the view)
    const char* what;
};
// GoogleTest calls this to name the parameter in its messages, instead of dumping the bytes of the
// struct.
void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << c.what; }

// Holds nothing: the display's size comes from the parameter, so the test builds its own engine
// and display.
class RenderShortcutTest : public ::testing::TestWithParam<ShortcutCase> {};

// Writes a sheet of 4 by 2 tiles, 32 wide and tileHeight high. The column sets the kind of
// transparency: opaque, holes, graded, clear top rows. The colours change with the position, so a
// pixel taken from the wrong place shows up in a byte comparison.
std::string WriteStripes(const std::string& path, int tileHeight) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 2 * tileHeight, 32, SDL_PIXELFORMAT_RGBA32);
    Uint32* p = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Tiles are numbered row by row: with tileHeight 32, pixel (40, 33) is in tile 1 * 4 +
            // 1 = 5, which has holes; (40 + 33) % 3 is 1, so this pixel is opaque.
            int tile = (y / tileHeight) * 4 + x / 32, a = 255;
            if (tile % 4 == 1) a = (x + y) % 3 == 0 ? 0 : 255;  // holes
            // Eight steps per column over 32 columns run through the whole range of alpha once
            // across the tile.
            if (tile % 4 == 2) a = (x * 8 + y) % 256;            // graded
            if (tile % 4 == 3 && y % tileHeight < 5) a = 0;      // clear top rows
            // The casts keep the low byte: on the sheet with tall tiles y reaches 127, where 381
            // wraps to 125.
            p[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 2), static_cast<Uint8>(y * 3),
                                                  static_cast<Uint8>(255 - tile * 20), static_cast<Uint8>(a));
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

TEST_P(RenderShortcutTest, ShortcutsDrawTheSamePixels) {
    const ShortcutCase& c = GetParam();
    std::string dir = TempDir();
    Engine engine;
    Display display(DisplayOptions{.headless = true, .width = c.width, .height = c.height});
    ASSERT_TRUE(display.ok());
    Scene& scene = engine.scene();
    auto* cam = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    cam->orthographicSize = c.orthographicSize;
    // Off whole units, so that the edges of the tiles also meet fractions of a pixel.
    cam->transform().SetPosition({10.3f, -3.1f, -10});
    std::string flat = WriteStripes(dir + "/flat.png", 32), tall = WriteStripes(dir + "/tall.png", 64);
    // The second layer lies two units lower, overlaps the first and is tinted, so tiles are drawn
    // over tiles and with a colour of their own.
    for (int li = 0; li < 2; ++li) {
        auto* layer = scene.CreateObject("Tiles")->AddComponent<TilemapLayer>();
        layer->transform().SetPosition({-2, li * -2.0f, 0});
        layer->width = 40;
        layer->height = 12;
        for (int i = 0; i < layer->width * layer->height; ++i) {
            // Since 5 and 18 share no factor, all 18 values come round, whatever the layer.
            uint32_t gid = static_cast<uint32_t>(i * 5 + li) % 18;  // 0 empty, 1-8 flat, 9-16 tall, 17 none
            // The strides differ so that flips also meet: cell 77 gets the horizontal and the
            // vertical one, and cell 0 of the second layer all three. Empty cells stay plain 0.
            if (gid > 0 && i % 7 == 0) gid |= TilemapLayer::kFlipHorizontal;
            if (gid > 0 && i % 11 == 0) gid |= TilemapLayer::kFlipVertical;
            if (gid > 0 && i % 13 == 0) gid |= TilemapLayer::kFlipDiagonal;
            layer->gids.push_back(gid);
        }
        TilesetInfo a;
        a.imagePath = flat;
        a.columns = 4;
        a.tileCount = 8;
        TilesetInfo b = a;
        b.imagePath = tall;
        // Follows on from the eight tiles of the first set, so ids 9..16 are the tall ones and 17
        // belongs to neither.
        b.firstGid = 9;
        b.tileHeight = 64;
        layer->tilesets = {a, b};
        // Orders 0 and 2 interleave with the sprites' 0..3, so sprites come both under and over
        // tiles.
        layer->sortingOrder = li * 2;
        if (li == 1) layer->color = {1, 0.8f, 0.9f, 1};
    }
    SDL_Surface* sheet = IMG_Load(flat.c_str());
    auto texture = Texture::FromSurface(sheet, "sheet");
    Rect view = cam->ViewRect();
    for (int i = 0; i < 90; ++i) {
        GameObject* o = scene.CreateObject("sprite");
        // A grid of 15 by 6 whose outer sprites are centred on the view's borders and so are cut
        // by them; i / 15 is a whole-number division that gives the row. The small extra shift
        // varies the fraction of a pixel at which a sprite starts.
        Vector3 pos{view.xMin() + (i % 15) * view.width / 14 + (i % 4) * 0.013f, view.yMin() + (i / 15) * view.height / 5, 0};
        o->transform().SetPosition(pos);
        // Signs and sizes change at different strides, so mirrored sprites appear at their own
        // size, stretched one way and stretched both ways.
        float sx = i % 3 == 0 ? -1.0f : 1.0f, sy = i % 7 == 0 ? -1.0f : 1.0f;
        if (i % 5 == 0) sx *= 1.5f;
        if (i % 9 == 0) sy *= 2.25f;
        o->transform().SetLocalScale({sx, sy, 1});
        // Sprites 17, 51 and 85 are turned by 90 degrees and 0, 34 and 68 by 30, giving both a
        // quarter turn and a slanted one.
        if (i % 17 == 0) o->transform().SetRotation(i % 2 ? 90.0f : 30.0f);
        Sprite frame;
        frame.texture = texture;
        frame.rect = {(i % 4) * 32, (i % 2) * 32, 32, 32};
        frame.pivot = {0.5f, (i % 4) * 0.25f};
        auto* sr = o->AddComponent<SpriteRenderer>(frame);
        sr->sortingOrder = i % 4;
        sr->flipX = i % 4 == 1;
        // Some sprites are tinted, some faded and some both: sprite 0 has green 0.5 and alpha 0.6,
        // while sprite 1 has neither.
        sr->color = {1, i % 6 == 0 ? 0.5f : 1.0f, 1, i % 8 == 0 ? 0.6f : 1.0f};
    }
    // Opaque, off towards the top left; over the whole view the background fill is left out.
    GameObject* sky = scene.CreateObject("Sky");
    // The centre is the camera's position moved by a quarter of the view to the left and up.
    sky->transform().SetPosition({10.3f - view.width / 4, -3.1f + view.height / 4, 0});
    // The 64-pixel texture is 2 units wide, so dividing by 2 makes skyCover a multiple of the
    // view. The far edges are half a view plus the quarter shift away, 0.75 in all, so the sky
    // covers the view from a size of 1.5 on: 1.45 just misses and 1.55 just covers.
    sky->transform().SetLocalScale({view.width / 2 * c.skyCover, view.height / 2 * c.skyCover, 1});
    sky->AddComponent<SpriteRenderer>(Sprite::FromTexture(Texture::Solid(64, 64, {0.3f, 0.6f, 0.9f, 1})))->sortingOrder =
        -10;
    GameObject* backdrop = scene.CreateObject("Backdrop");  // larger than the view, partly opaque
    backdrop->transform().SetPosition({10, -3, 0});
    backdrop->transform().SetLocalScale({9.7f, 6.1f, 1});
    backdrop->AddComponent<SpriteRenderer>(Sprite::FromTexture(texture))->sortingOrder = -5;
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->Stretch();
    for (int i = 0; i < 4; ++i) {
        GameObject* button = scene.CreateObject("button", canvas);
        button->AddComponent<RectTransform>()->Anchor({0.1f + i * 0.22f, 0.1f}).Size({130.0f + i * 7, 97.0f + i * 11});
        auto* image = button->AddComponent<UIImage>();
        image->sprite = Sprite::FromTexture(texture);
        image->sprite.rect = {i * 32, 0, 32, 64};
        // Faded and opaque buttons alternate, so stretched UI pictures are drawn with and without
        // an alpha of their own.
        image->color = {1, 1, 1, i % 2 ? 1.0f : 0.55f};
    }
    // Draws the scene with a renderer made for this call, so neither way of drawing starts from
    // what the other has kept; the display and the scene are shared.
    auto draw = [&](bool shortcuts) {
        Renderer renderer(display);
        renderer.softwareShortcuts = shortcuts;
        renderer.Render(scene);
        if (shortcuts) {  // stretched copies are made for sizes seen before: draw the frame again
            display.Present();
            renderer.Render(scene);
        }
        return PresentedPixels(display);
    };
    std::string plain = draw(false), quick = draw(true);
    // A fatal check, because DifferingBytes looks at the common length only.
    ASSERT_EQ(plain.size(), quick.size());
    EXPECT_EQ(DifferingBytes(plain, quick), 0u) << c.what;
    std::filesystem::remove_all(dir);
}

// Pixels per unit decide the stretch: 360 / (2 * 5.625) = 32 is the art's own size, 360 / 9 = 40
// is a quarter more, and 291 / 12.6 is about 23. The names become part of the test names, so they
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Views, RenderShortcutTest,
                         ::testing::Values(ShortcutCase{640, 360, 5.625f, 0, "at_the_art_size"},
                                           ShortcutCase{640, 360, 4.5f, 1.6f, "stretched_by_a_quarter"},
                                           ShortcutCase{700, 360, 4.5f, 1.55f, "letterboxed_left_and_right"},
                                           ShortcutCase{640, 420, 4.1f, 1.0f, "letterboxed_above_and_below"},
                                           ShortcutCase{517, 291, 6.3f, 1.45f, "shrunk_to_an_odd_size"}),
                         [](const ::testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.what); });

// The backdrop kept from frame to frame must leave no trace of what moved over it: every frame of
// a moving view, with sprites, a turning sprite, tiles and UI moving over a two-layer backdrop
// (its near picture swapped half-way), equals the same frame drawn from scratch. Two solid
// curtains hide the view whole at first (the world is not drawn then), then slide apart.
TEST(RenderBackdropTest, KeptBackdropLeavesNoTrailsBehindWhatMoves) {
    std::string dir = TempDir();
    std::string stripes = WriteStripes(dir + "/stripes.png", 32);
    Engine engine;
    // Two targets of one size: the first keeps its renderer through all frames, while the second
    // is drawn by a new renderer each time and serves as the reference.
    Display kept(DisplayOptions{.headless = true, .width = 400, .height = 225});
    Display fresh(DisplayOptions{.headless = true, .width = 400, .height = 225});
    ASSERT_TRUE(kept.ok() && fresh.ok());
    Scene& scene = engine.scene();
    GameObject* camObject = scene.CreateObject("Main Camera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 3.5f;
    auto sheet = Texture::FromSurface(IMG_Load(stripes.c_str()), "stripes");
    Rect view = cam->ViewRect();
    // Adds a backdrop picture as a child of the camera, so it stays put on screen while the world
    // moves. It is scaled to the view and a little over, so that no gap opens at the border. The
    // local z of 10 cancels the camera's -10.
    auto layer = [&](const char* name, Sprite sprite, int order) {
        GameObject* o = scene.CreateObject(name, camObject);
        o->transform().SetLocalPosition({0, 0, 10});
        Vector2 size = sprite.size();
        o->transform().SetLocalScale({view.width / size.x + 0.05f, view.height / size.y + 0.05f, 1});
        auto* sr = o->AddComponent<SpriteRenderer>(sprite);
        sr->sortingOrder = order;
        return sr;
    };
    layer("Sky", Sprite::FromTexture(Texture::Solid(128, 64, {0.3f, 0.6f, 0.9f, 1})), -100);
    // The striped picture has holes and graded parts, so the sky shows through it and the kept
    // backdrop really is a mix of two layers. The pointer is held for the swap later on.
    SpriteRenderer* near = layer("Hills", Sprite::FromTexture(sheet), -99);
    auto* tiles = scene.CreateObject("Tiles")->AddComponent<TilemapLayer>();
    tiles->transform().SetPosition({-6, -1, 0});
    tiles->width = 30;
    tiles->height = 3;
    for (int i = 0; i < tiles->width * tiles->height; ++i) {
        // Ids run 0..8, so there are empty cells through which the backdrop shows between the
        // tiles.
        uint32_t gid = static_cast<uint32_t>(i % 9);
        if (gid > 0 && i % 5 == 0) gid |= TilemapLayer::kFlipDiagonal;
        tiles->gids.push_back(gid);
    }
    TilesetInfo ts;
    ts.imagePath = stripes;
    ts.columns = 4;
    ts.tileCount = 8;
    tiles->tilesets = {ts};
    Sprite frame = Sprite::FromTexture(sheet);
    frame.rect = {32, 0, 32, 32};
    auto* walker = scene.CreateObject("walker")->AddComponent<SpriteRenderer>(frame);
    auto* spinner = scene.CreateObject("spinner")->AddComponent<SpriteRenderer>(frame);
    spinner->transform().SetLocalScale({1.7f, 1.3f, 1});
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->Stretch();
    GameObject* button = scene.CreateObject("button", canvas);
    RectTransform* buttonRect = button->AddComponent<RectTransform>();
    button->AddComponent<UIImage>()->sprite = frame;
    // A panel of full opacity stretched between two anchors; the returned rectangle is what the
    // loop moves. With any lower alpha the world would show through and would have to be drawn.
    auto curtain = [&](Vector2 anchorMin, Vector2 anchorMax) {
        GameObject* o = scene.CreateObject("curtain", canvas);
        RectTransform* rect = o->AddComponent<RectTransform>();
        rect->Anchor(anchorMin, anchorMax).Size({0, 0});
        o->AddComponent<UIPanel>()->color = {0.17f, 0.13f, 0.25f, 1};
        return rect;
    };
    // The two overlap between 0.45 and 0.55 of the height, so no seam is left between them while
    // closed.
    RectTransform* top = curtain({0, 0.45f}, {1, 1});
    RectTransform* bottom = curtain({0, 0}, {1, 0.55f});
    Renderer keptRenderer(kept);
    for (int f = 0; f < 8; ++f) {
        // Closed in frames 0 to 2, then 37.3 units each way in frame 3 and up to 186.5 in frame 7.
        float apart = f < 3 ? 0 : 37.3f * (f - 2);  // canvas units, off whole pixels
        top->anchoredPosition = {0, apart};
        bottom->anchoredPosition = {0, -apart};
        camObject->transform().SetPosition({0.37f * f, 0.11f * f, -10});
        walker->transform().SetPosition({0.5f * f - 1.5f, 0.2f * f - 1, 0});
        spinner->transform().SetPosition({1.5f - 0.3f * f, 0.8f, 0});
        spinner->transform().SetRotation(17.0f * f);
        buttonRect->Anchor({0.1f + 0.09f * f, 0.8f - 0.05f * f}).Size({40.0f + 5 * f, 30});
        // The new picture has the same 128x64 size, so the scale worked out from the old one still
        // fits. At alpha 0.5 the sky shows through it, and a backdrop kept past the swap would
        // still show the stripes.
        if (f == 4) near->sprite = Sprite::FromTexture(Texture::Solid(128, 64, {0.9f, 0.2f, 0.1f, 0.5f}));
        auto draw = [&](Display& display, Renderer& renderer) {
            renderer.Render(scene);
            return PresentedPixels(display);
        };
        // A new renderer for each frame has nothing kept from the one before, and with the
        // shortcuts off it draws the plain way.
        Renderer scratch(fresh);
        scratch.softwareShortcuts = false;
        std::string expected = draw(fresh, scratch), got = draw(kept, keptRenderer);
        ASSERT_EQ(expected.size(), got.size());
        EXPECT_EQ(DifferingBytes(expected, got), 0u) << "frame " << f;
        // Equal pixels alone would not tell whether the world was drawn behind the curtains; the
        // counts do.
        if (f < 3) {
            EXPECT_EQ(keptRenderer.stats().sprites + keptRenderer.stats().tiles, 0) << "hidden whole, frame " << f;
        }
    }
    // By the last frame the curtains are apart, so tiles must have been drawn; without this the
    // loop could pass on hidden frames alone.
    EXPECT_GT(keptRenderer.stats().tiles, 0);
    std::filesystem::remove_all(dir);
}

TEST(TextureTest, RecolouredCopiesARegionWithListedColoursSwapped) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    Uint32* p = static_cast<Uint32*>(s->pixels);
    Uint32 red = SDL_MapRGBA(s->format, 255, 0, 0, 255), blue = SDL_MapRGBA(s->format, 0, 0, 255, 128);
    // Odd entries are red: the top row is blue, red, blue and the bottom row red, blue, red. The
    // region copied below, from column 1 on, therefore reads red, blue over blue, red.
    for (int i = 0; i < 6; ++i) p[i % 3 + (i / 3) * s->pitch / 4] = i % 2 ? red : blue;
    auto t = Texture::FromSurface(s, "swatch");
    ASSERT_NE(t, nullptr);
    // Pixel gives red, green, blue and alpha from the highest byte down, so blue at alpha 128
    // reads 0x0000FF80.
    EXPECT_EQ(t->Pixel(0, 0), 0x0000FF80u);
    EXPECT_EQ(t->Pixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(t->Pixel(3, 0), 0u);  // outside
    auto copy = t->Recoloured(1, 0, 2, 2, {{0xFF0000FFu, 0x00FF00FFu}}, "swatch green");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width(), 2);
    EXPECT_EQ(copy->Pixel(0, 0), 0x00FF00FFu);  // was red
    EXPECT_EQ(copy->Pixel(1, 0), 0x0000FF80u);  // not listed: kept, alpha too
    EXPECT_EQ(copy->Pixel(0, 1), 0x0000FF80u);
    EXPECT_EQ(t->Pixel(1, 0), 0xFF0000FFu);      // the original is untouched
    // Columns 2 and 3 are asked for but the picture has three, so the region sticks out by one and
    // there is no copy.
    EXPECT_EQ(t->Recoloured(2, 0, 2, 1, {}, "outside"), nullptr);
}

// Every source colour and alpha, over several targets, with and without modulation, mirrored and
// not: the direct writes must match the software renderer's own blend bit for bit.
TEST(SoftwareTargetTest, BlendsMatchTheRendererForEveryAlpha) {
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    // Alpha runs along x and red along y, so the 65536 pixels hold each pairing of the two once;
    // green falls as red rises and blue mixes both. The plain index y * 256 + x takes the rows to
    // be without padding.
    Uint32* sp = static_cast<Uint32*>(source->pixels);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            sp[y * 256 + x] = static_cast<Uint32>(x) << 24 | static_cast<Uint32>(y) << 16 |
                              static_cast<Uint32>(255 - y) << 8 | static_cast<Uint32>((x * 7 + y) & 255);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* ourRenderer = SDL_CreateSoftwareRenderer(ours);
    SDL_Renderer* theirRenderer = SDL_CreateSoftwareRenderer(theirs);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(theirRenderer, source);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Writes straight into the pixels of the surface that ourRenderer draws on; the reference goes
    // through SDL on a surface of its own.
    SoftwareTarget direct(ourRenderer, ours, PixelRect{0, 0, 256, 256});
    ASSERT_TRUE(direct.ok());
    // Red, green, blue and alpha factors: none, alpha alone, alpha close to nothing, a tint alone,
    // and a tint with alpha.
    const Uint8 mods[][4] = {{255, 255, 255, 255}, {255, 255, 255, 150}, {255, 255, 255, 1}, {90, 200, 30, 255},
                             {17, 99, 250, 77}};
    // Black, white and a mixed colour, all opaque, and one target that is itself partly
    // transparent.
    const Uint32 targets[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF3C7AB1u, 0x805A0FE0u};
    long differing = 0, refused = 0;
    for (const auto& m : mods)
        for (Uint32 t : targets)
            for (bool mirrored : {false, true}) {
                // Both surfaces start each round from the same colour; otherwise a blend would
                // build on the result of the last one.
                SDL_FillRect(ours, nullptr, t);
                SDL_FillRect(theirs, nullptr, t);
                SDL_SetTextureColorMod(texture, m[0], m[1], m[2]);
                SDL_SetTextureAlphaMod(texture, m[3]);
                SDL_Rect all{0, 0, 256, 256};
                SDL_RenderCopyEx(theirRenderer, texture, nullptr, &all, 0, nullptr,
                                 mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
                // SDL may queue its drawing commands, so the surface is certain to hold the
                // picture only after a flush.
                SDL_RenderFlush(theirRenderer);
                // Where SDL blends differently the direct writes stand aside and there is nothing to compare.
                if (!direct.Draw(*source, PixelRect{0, 0, 256, 256}, 0, 0, mirrored, false, m[0], m[1], m[2], m[3],
                                 false)) {
                    ++refused;
                    continue;
                }
                const Uint32* a = static_cast<const Uint32*>(ours->pixels);
                const Uint32* b = static_cast<const Uint32*>(theirs->pixels);
                for (int i = 0; i < 256 * 256; ++i) differing += a[i] != b[i];
            }
    // Fills of partial alpha, over a rectangle the renderer truncates to whole pixels.
    SDL_SetRenderDrawBlendMode(theirRenderer, SDL_BLENDMODE_BLEND);
    long fillsRefused = 0;
    for (const auto& m : mods)
        for (Uint32 t : targets) {
            if (m[3] == 255) continue;
            SDL_FillRect(ours, nullptr, t);
            SDL_FillRect(theirs, nullptr, t);
            // Reaches above the surface and has fractions on all four values, so cutting off at
            // the edge and dropping the fractions are both compared.
            SDL_FRect area{10.7f, -3.2f, 100.9f, 50.5f};
            SDL_SetRenderDrawColor(theirRenderer, m[0], m[1], m[2], m[3]);
            SDL_RenderFillRectF(theirRenderer, &area);
            SDL_RenderFlush(theirRenderer);
            if (!direct.FillBlended(area.x, area.y, area.w, area.h, m[0], m[1], m[2], m[3])) {
                ++fillsRefused;
                continue;
            }
            const Uint32* a = static_cast<const Uint32*>(ours->pixels);
            const Uint32* b = static_cast<const Uint32*>(theirs->pixels);
            for (int i = 0; i < 256 * 256; ++i) differing += a[i] != b[i];
        }
    // Refused draws and fills are not counted as differences: declining is allowed, writing other
    // pixels is not.
    EXPECT_EQ(differing, 0);
    // The product is the number of rounds, 5 factors by 4 targets by 2 directions, so the note
    // appears when all of them were declined.
    if (refused == 5 * 4 * 2) std::printf("SDL blends differently on this machine: the renderer draws every blend itself\n");
    if (fillsRefused) std::printf("SDL fills differently on this machine: the renderer fills itself\n");
    // The texture belongs to its renderer and has to go first, since SDL frees a renderer's
    // textures with it. The surfaces go last because the renderers draw on them.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(ourRenderer);
    SDL_DestroyRenderer(theirRenderer);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
    SDL_FreeSurface(source);
}

// The wide loops against the formulas pixel for pixel: random pixels in blocks that are all
// clear, all opaque or mixed (the wide loops skip or copy whole blocks), every run length up to 40,
// at odd offsets, and nothing written past the run.
TEST(SoftwareTargetTest, WideLoopsMatchTheFormulasPixelForPixel) {
    using pixels::Lanes;
    using Run = std::function<void(const Uint32* in, Uint32* out, int n, Lanes lanes)>;
    using Formula = std::function<Uint32(Uint32 s, Uint32 d)>;
    // The fill loop takes its colour already multiplied by alpha, in whole numbers: (255, 17, 130)
    // at alpha 254 becomes (254, 16, 129).
    auto premultiplied = [](Uint32 r, Uint32 g, Uint32 b, Uint32 a) {
        return a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
    };
    // Pairs a loop that works on a whole run with the formula that gives the right answer for one
    // pixel.
    struct Case {
        const char* name;
        Run run;
        Formula formula;
    };
    // Both sides get the same factors from one place, so a difference can come only from the way
    // the run is worked through.
    auto modulated = [](const char* name, unsigned r, unsigned g, unsigned b, unsigned a) {
        return Case{name,
                    [=](const Uint32* in, Uint32* out, int n, Lanes lanes) { pixels::BlendRun(in, 1, out, n, r, g, b, a, lanes); },
                    [=](Uint32 s, Uint32 d) { return pixels::ModulatedBlend(s, d, r, g, b, a); }};
    };
    // The part of the target that remains is 255 minus the fill's alpha, 95 for an alpha of 160.
    // The mask is applied to the result: 0x00FFFFFF clears the top byte, 0xFFFFFFFF leaves all
    // bits.
    auto filled = [](const char* name, Uint32 fill, Uint32 kept) {
        unsigned keep = 255 - (fill >> 24);
        return Case{name,
                    [=](const Uint32*, Uint32* out, int n, Lanes lanes) { pixels::FillRun(out, n, fill, keep, kept, lanes); },
                    [=](Uint32, Uint32 d) { return pixels::FillBlend(d, fill, keep) & kept; }};
    };
    std::vector<Case> cases;
    cases.push_back({"plain",
                     [](const Uint32* in, Uint32* out, int n, Lanes lanes) { pixels::PlainBlendRun(in, 1, out, n, lanes); },
                     [](Uint32 s, Uint32 d) { return pixels::PlainBlend(s, d); }});
    cases.push_back(modulated("alpha modulated", 255, 255, 255, 150));
    cases.push_back(modulated("tinted", 90, 200, 30, 255));
    cases.push_back(modulated("tinted and faded", 17, 99, 250, 1));
    cases.push_back(filled("dim fill", premultiplied(0, 0, 0, 160), 0xFFFFFFFFu));
    cases.push_back(filled("coloured fill on a window surface", premultiplied(255, 17, 130, 254), 0x00FFFFFFu));
    // A fixed seed gives the same pixels in each run of the test, so a failure can be repeated.
    std::mt19937 random(2024);
    // Kind 0 is clear but still has a random colour, which must not leak into the target; kind 1
    // is opaque. In kind 2 clear, opaque and random alpha come up about a third of the time each.
    auto pixel = [&random](int kind) {
        Uint32 colour = random() & 0xFFFFFFu, alpha = random() & 0xFF;
        if (kind == 2) alpha = random() % 3 == 0 ? 0 : random() % 2 ? 255 : alpha;  // mixed
        return (kind == 0 ? 0u : kind == 1 ? 0xFF000000u : alpha << 24) | colour;
    };
    int ran = 0;
    for (Lanes lanes : {Lanes::Four, Lanes::Eight}) {
        // Asking first matters: running instructions the processor lacks would end the whole test
        // program.
        if (!pixels::Runs(lanes)) continue;
        ++ran;
        // Length 0 is included and must write nothing; lengths that are no multiple of the block
        // size test the pixels left over at the end.
        for (const Case& c : cases)
            for (int n = 0; n <= 40; ++n)
                for (int offset : {1, 3, 5}) {
                    // The largest source index is 7 + 39 = 46, so 64 entries leave room after the
                    // run, where a write too far is caught.
                    std::vector<Uint32> in(64), out(64);
                    // Eight neighbours share one kind, which makes wholly clear and wholly opaque
                    // stretches common.
                    for (size_t i = 0; i < in.size(); i += 8) {
                        int kind = static_cast<int>(random() % 3);
                        for (size_t j = i; j < i + 8; ++j) in[j] = pixel(kind);
                    }
                    for (Uint32& p : out) p = random();
                    std::vector<Uint32> expected = out;
                    const int from = offset + 2;  // the source and the target meet their blocks at other places
                    // Worked out on a copy taken before the run, because the formula needs the old
                    // target pixel that the run overwrites.
                    for (int i = 0; i < n; ++i) expected[offset + i] = c.formula(in[from + i], expected[offset + i]);
                    c.run(in.data() + from, out.data() + offset, n, lanes);
                    // The whole buffer is compared, not just the run, so the pixels before and
                    // after it must be unchanged.
                    for (size_t i = 0; i < out.size(); ++i)
                        ASSERT_EQ(out[i], expected[i]) << c.name << ", " << (lanes == Lanes::Eight ? 8 : 4)
                                                       << " at a time, run of " << n << " at " << offset << ", pixel "
                                                       << i << " (source " << std::hex
                                                       << (i >= static_cast<size_t>(offset) && i < static_cast<size_t>(offset + n) ? in[from + i - offset] : 0)
                                                       << ")";
                }
    }
    // Without this the test would count as passed although no loop had been compared.
    if (ran == 0) GTEST_SKIP() << "no wide loops on this processor";
    if (!pixels::Runs(Lanes::Eight)) std::printf("no AVX2 here: only four at a time was compared\n");
}

TEST_F(RenderTest, ParticlesFlyFallAndExpire) {
    GameObject* o = engine.scene().CreateObject("Burst");
    o->transform().SetPosition({1, 1, 0});
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->sprite = Sprite::FromTexture(Texture::Solid(4, 4, Color::White()));
    ps->burst.count = 12;
    // With the same lower and upper limit the particles all live equally long, so the end of the
    // burst can be told in advance.
    ps->burst.lifetimeMin = ps->burst.lifetimeMax = 0.5f;
    EXPECT_EQ(ps->particleCount(), 0);  // plays on its first frame, with the settings made above
    engine.Step(0.1);
    EXPECT_EQ(ps->particleCount(), 12);
    renderer.Render(engine.scene());
    EXPECT_EQ(renderer.stats().particles, 12);
    for (auto& p : ps->particles()) {
        float d = (p.position - Vector2{1, 1}).Length();  // 2..5 units/s for 0.1 s, bent by gravity
        // In 0.1 s at 2 to 5 units a second a particle gets 0.2 to 0.5 units away; the limits are
        // wider to leave room for gravity.
        EXPECT_GT(d, 0.05f);
        EXPECT_LT(d, 0.7f);
    }
    // Together with the first step this makes 0.6 s, past the lifetime of 0.5 s.
    for (int i = 0; i < 5; ++i) engine.Step(0.1);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(RenderTest, CameraMapsWorldAndScreenBothWays) {
    camera->transform().SetPosition({10, 3, -10});
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 32);
    Vector2 p = camera->WorldToScreen({11, 4, 0});
    EXPECT_FLOAT_EQ(p.x, 160 + 32);
    // Screen y grows upwards here, so one unit above the centre is 90 + 32, unlike the rows of
    // PixelAt, which count down.
    EXPECT_FLOAT_EQ(p.y, 90 + 32);
    Vector3 w = camera->ScreenToWorld(p);
    EXPECT_FLOAT_EQ(w.x, 11);
    EXPECT_FLOAT_EQ(w.y, 4);
    EXPECT_EQ(Camera::main(), camera);
    // Changes the shared screen size without touching the display. The camera follows it: the view
    // is 2 * 5 high and 10 * 1920 / 1080 = 17.778 wide.
    Screen::SetSize(1920, 1080);
    camera->orthographicSize = 5;
    EXPECT_NEAR(camera->viewWidth(), 17.778f, 0.001f);
    // An inactive camera is not offered as the main one, so callers of main() have to expect null.
    camera->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(SpriteTest, BoundsFollowPivotScaleAndMirroring) {
    Engine engine;
    GameObject* o = engine.scene().CreateObject("hero");
    // At 32 pixels a unit this is 1 by 2 units. The pivot lies a quarter in from the left on the
    // bottom edge, so the box starts at 5 - 0.25 = 4.75.
    Sprite s = Sprite::FromTexture(Texture::Solid(32, 64, Color::White()), {0.25f, 0});
    auto* sr = o->AddComponent<SpriteRenderer>(s);
    o->transform().SetPosition({5, 1, 0});
    Rect b = sr->Bounds();
    EXPECT_FLOAT_EQ(b.x, 4.75f);
    EXPECT_FLOAT_EQ(b.y, 1);
    EXPECT_FLOAT_EQ(b.width, 1);
    EXPECT_FLOAT_EQ(b.height, 2);
    o->transform().SetLocalScale({-2, 1, 1});  // mirrored about the pivot
    b = sr->Bounds();
    // At twice the width, three quarters of it, 1.5 units, now lie to the left of the pivot: 5 -
    // 1.5 = 3.5. The box keeps a positive width although the scale is negative.
    EXPECT_FLOAT_EQ(b.x, 3.5f);
    EXPECT_FLOAT_EQ(b.width, 2);
}

TEST(SpriteSheetTest, AtlasLinesGiveFramesSortedByIndexAndBadLinesAreReported) {
    auto texture = Texture::Solid(128, 32, Color::White());
    std::vector<std::string> errors;
    // Collects warnings and errors in place of the usual log output, so that the complaints about
    // bad lines can be checked.
    auto old = Log::SetSink([&](LogLevel l, const std::string& m) {
        if (l >= LogLevel::Warning) errors.push_back(m);
    });
    // Besides good frames the text holds a comment, a line ending in a carriage return, a line
    // with too few values, a frame that reaches 120 + 16 = 136 in a texture 128 wide, and a word
    // where a number belongs.
    auto sheet = SpriteSheet::FromText(
        "# player frames\n"
        "small_run_10 0 0 8 8 0.5 0\n"
        "small_run_2 8 0 8 8 0.5 0\n"
        "small_run_0 16 0 8 8 0.5 0\r\n"
        "small_runner_1 24 0 8 8 0.5 0\n"
        "small_idle_0 32 0 16 32 0.5 0\n"
        "broken 1 2 3\n"
        "outside 120 0 16 16 0.5 0\n"
        "nan x 0 16 16 0.5 0\n",
        texture, "player.atlas");
    // Put back before the first check that can leave the test, because the sink refers to the
    // local list of errors.
    Log::SetSink(old);
    ASSERT_NE(sheet, nullptr);
    auto run = sheet->FramesWithPrefix("small_run_");
    // The trailing underscore in the prefix keeps small_runner_1 out.
    ASSERT_EQ(run.size(), 3u);
    // Frames are ordered by number, 0, 2, 10, where sorting by text would put 10 before 2; the x
    // values 16, 8 and 0 tell them apart.
    EXPECT_EQ(run[0].rect.x, 16);
    EXPECT_EQ(run[1].rect.x, 8);
    EXPECT_EQ(run[2].rect.x, 0);
    Sprite idle = sheet->Get("small_idle_0");
    EXPECT_EQ(idle.rect, (PixelRect{32, 0, 16, 32}));
    EXPECT_FLOAT_EQ(idle.pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(idle.size().y, 1.0f);
    ASSERT_EQ(errors.size(), 3u);
    // Line numbers count from 1 and include the comment line, which makes the first bad line
    // number 7.
    EXPECT_NE(errors[0].find("player.atlas line 7"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("outside"), std::string::npos);
    EXPECT_FALSE(sheet->Has("broken"));
    EXPECT_EQ(SpriteSheet::Load("/nonexistent/sheet"), nullptr);
}

}  // namespace

// One 1280x720 frame with the software renderer: a view full of 32x32 tiles plus 200 sprites, and
// the first view of Level1 as the game draws it (40 px per unit: every draw is stretched); and the
// software target's per-pixel loops on their own.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/PixelRuns.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "platform/settings/Config.h"
#include "platform/settings/SettingsStore.h"

using namespace engine;

namespace {

// Paints 64 flat, opaque tiles of 32 x 32 in an 8 x 8 grid and saves them as a PNG in the
// temporary folder. The file name is fixed, so a later call writes over the same file.
std::string WriteTileset() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < 64; ++i) {
        // Tile i goes to column i % 8 and row i / 8: tile 10 has its corner at (64, 32).
        SDL_Rect r{(i % 8) * 32, (i / 8) * 32, 32, 32};
        // i * 4 ends at 252, so it fits a Uint8; red rises while blue falls, which gives each tile
        // its own colour.
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, static_cast<Uint8>(i * 4), 120, static_cast<Uint8>(255 - i * 4), 255));
    }
    std::string path = (std::filesystem::temp_directory_path() / "castle_bench_tiles.png").string();
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

void BM_RenderFrameTilesAndSprites(benchmark::State& state) {
    const int spriteCount = static_cast<int>(state.range(0));
    const bool tiles = state.range(1) != 0;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Engine engine;
    Display display(DisplayOptions{.headless = true, .width = 1280, .height = 720});
    Renderer renderer(display);
    renderer.keepUnchangedFrames = false;  // the same frame, drawn every time
    Scene& scene = engine.scene();
    auto* cam = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    cam->orthographicSize = 11.25f;  // 32 px per unit: 40 x 22.5 units in view
    cam->transform().SetPosition({100.3f, -11.1f, -10});

    GameObject* map = scene.CreateObject("Map");
    map->SetActive(tiles);
    auto* layer = map->AddComponent<TilemapLayer>();
    layer->width = 400;
    layer->height = 30;
    layer->gids.resize(static_cast<size_t>(layer->width) * layer->height);
    for (size_t i = 0; i < layer->gids.size(); ++i) layer->gids[i] = 1 + static_cast<uint32_t>(i % 64);
    TilesetInfo ts;
    ts.imagePath = WriteTileset();
    ts.columns = 8;
    ts.tileCount = 64;
    layer->tilesets.push_back(ts);

    auto spriteTexture = Texture::Solid(32, 32, Color{1, 0.8f, 0.2f, 1});
    for (int i = 0; i < spriteCount; ++i) {
        GameObject* o = scene.CreateObject("sprite");
        o->transform().SetPosition({82.0f + (i % 20) * 1.9f, -20.0f + (i / 20) * 2.0f, 0});
        if (i % 3 == 0) o->transform().SetLocalScale({-1, 1, 1});
        auto* sr = o->AddComponent<SpriteRenderer>(Sprite::FromTexture(spriteTexture, {0.5f, 0}));
        sr->sortingOrder = i % 4;
        sr->color = {1, 1, 1, i % 5 == 0 ? 0.6f : 1.0f};
    }
    for (auto _ : state) {
        renderer.Render(scene);
        display.Present();
    }
    state.counters["tiles"] = renderer.stats().tiles;
    state.counters["sprites"] = renderer.stats().sprites;
}
// Args: sprites, tiles on/off. The first line is the frame asked for; the others split its cost.
BENCHMARK(BM_RenderFrameTilesAndSprites)
    ->Args({200, 1})
    ->Args({0, 1})
    ->Args({200, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

// A level's frame as the game draws it `frames` frames after the start, with the character (and
// so the view) at cell `x`.
// `moving` off takes the liquid pools' moving surface away (the level's own tiles stay).
void RenderLevelFrame(benchmark::State& state, int level, float x, bool moving, int frames) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto store = SettingsStore::OpenInMemory();
    SettingsStore* previousStore = SettingsStore::SetInstance(store.get());
    Config config = Config::LoadForGame(CASTLE_ASSETS_DIR, "");
    Config* previousConfig = Config::SetInstance(&config);
    {
        Display display(DisplayOptions{.headless = true, .width = 1280, .height = 720});
        EngineOptions options;
        options.headless = true;
        Engine engine(options);
        game::RegisterGameScenes(engine);
        store->SetInt("CurrentLevel", level);
        if (!engine.LoadSceneNow("Game")) {
            state.SkipWithError("the Game scene did not load");
        } else {
            if (GameObject* player = engine.scene().FindWithTag("Player")) {
                Vector3 at = player->transform().position();
                player->transform().SetPosition({x, at.y + 4, at.z});
            }
            for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
            if (!moving)
                for (const auto& o : engine.scene().objects())
                    if (o->name == "Liquid") o->SetActive(false);
            Renderer renderer(display);
            renderer.keepUnchangedFrames = false;  // the same frame, drawn every time
            for (auto _ : state) {
                renderer.Render(engine.scene());
                display.Present();
            }
            state.counters["tiles"] = renderer.stats().tiles;
            state.counters["sprites"] = renderer.stats().sprites;
            state.counters["ui"] = renderer.stats().uiElements;
        }
    }
    Config::SetInstance(previousConfig);
    SettingsStore::SetInstance(previousStore);
}

void BM_RenderLevel1Frame(benchmark::State& state) { RenderLevelFrame(state, 1, 2, true, 60); }
// Level 3's lava pools in view, after the intro (Arg: 1 with their moving surface, 0 without).
void BM_RenderLavaFrame(benchmark::State& state) { RenderLevelFrame(state, 3, 78, state.range(0) != 0, 240); }
BENCHMARK(BM_RenderLavaFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLevel1Frame)->Unit(benchmark::kMillisecond);

// A 1280-pixel row, over and over: a source of half-transparent pixels (a glyph's edge, a shadow)
// blended plainly, modulated (outlined text), or a dim fill. Args: the loop (0 plain, 1 modulated,
// 2 fill), pixels at a time (1, 4 or 8; skipped where the processor lacks them).
void BM_PixelRun(benchmark::State& state) {
    const int loop = static_cast<int>(state.range(0));
    const auto lanes = state.range(1) == 8 ? pixels::Lanes::Eight : state.range(1) == 4 ? pixels::Lanes::Four
                                                                                        : pixels::Lanes::One;
    if (!pixels::Runs(lanes)) {
        state.SkipWithError("not on this processor");
        return;
    }
    std::vector<uint32_t> in(1280), out(1280);
    // A fixed seed gives the same pixels on every run, which keeps timings comparable.
    std::mt19937 random(7);
    // Alpha falls between 1 and 254, so no source pixel is fully clear or fully opaque.
    for (uint32_t& p : in) p = (1 + random() % 254) << 24 | (random() & 0xFFFFFF);
    for (uint32_t& p : out) p = random() | 0xFF000000u;
    // The row is not refilled between passes: each pass works on what the last one left.
    for (auto _ : state) {
        if (loop == 0) pixels::PlainBlendRun(in.data(), 1, out.data(), 1280, lanes);
        else if (loop == 1) pixels::BlendRun(in.data(), 1, out.data(), 1280, 40, 40, 40, 200, lanes);
        else pixels::FillRun(out.data(), 1280, 0xA0000000u, 95, 0x00FFFFFFu, lanes);
        // Nothing reads the row afterwards; these two calls keep the compiler from dropping the
        // writes.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counts pixels, so the report shows pixels per second.
    state.SetItemsProcessed(state.iterations() * 1280);
}
BENCHMARK(BM_PixelRun)->ArgsProduct({{0, 1, 2}, {1, 4, 8}});

}  // namespace

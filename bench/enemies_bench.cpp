// The cost of the enemies per frame: a 200-cell level with N enemies of every kind in a row along
// its ground (walkers, hoppers, flyers, throwers, shells, hazards), the player standing among them.
// One iteration is one frame; "enemies" is N.
//   Enemies/0     the same level with no enemy, for the difference
//   Enemies/N     N enemies
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "content/Scenes.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"

using namespace engine;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 18;

// Positions and sizes come in cells and are written in pixels at 32 to a cell: Object(5, 20, 13,
// 1, 1) gives x="640" y="416" width="32" height="32". Without a value the tag closes itself.
std::string Object(int id, int x, int y, int w, int h, const std::string& value = "") {
    std::string o = "  <object id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(x * 32) + "\" y=\"" +
                    std::to_string(y * 32) + "\" width=\"" + std::to_string(w * 32) + "\" height=\"" +
                    std::to_string(h * 32) + "\"";
    if (value.empty()) return o + "/>\n";
    // The value lands in the XML without escaping, so it must hold no quotes, ampersands or angle
    // brackets.
    return o + ">\n   <properties><property name=\"1\" value=\"" + value + "\"/></properties>\n  </object>\n";
}

std::string CrowdedMap(int enemies) {
    static const std::vector<std::string> kinds = {"worm",  "snail", "frog",   "vbird",  "cactus",   "crab",
                                                   "octopus", "bird", "skeleton", "chain", "saw",    "fireball",
                                                   "spider", "turtle", "ffish", "hedgehog", "sea_fish"};
    std::string csv;
    // One gid for each of the 200 x 18 = 3,600 cells, all 0, which in TMX means no tile. No comma
    // follows the last, so the list holds exactly 3,600 entries.
    for (int i = 0; i < kWidth * kHeight; ++i) csv += i + 1 < kWidth * kHeight ? "0," : "0";
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" width=\"" +
                    std::to_string(kWidth) + "\" height=\"18\" tilewidth=\"32\" tileheight=\"32\">\n"
                    " <tileset firstgid=\"1\" name=\"desert\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" columns=\"8\">\n"
                    "  <image source=\"Tileset_1.png\" width=\"256\" height=\"256\"/>\n </tileset>\n"
                    " <layer id=\"1\" name=\"main\" width=\"" + std::to_string(kWidth) + "\" height=\"18\">\n"
                    "  <data encoding=\"csv\">\n" + csv + "\n</data>\n </layer>\n";
    // What the enemies stand on is this one rectangle, not the tile layer: it starts at row 14 and
    // is 4 rows high, so it ends at the map's bottom edge, row 18. Moving it means moving row 13
    // for the player and the enemies too.
    t += " <objectgroup id=\"2\" name=\"physics\">\n" + Object(3, 0, 14, kWidth, 4) + " </objectgroup>\n";
    t += " <objectgroup id=\"4\" name=\"player\">\n" + Object(5, 20, 13, 1, 1) + " </objectgroup>\n";
    t += " <objectgroup id=\"6\" name=\"enemies\">\n";
    // Ids 2 to 6 are taken by the groups and objects above, so the enemies count up from 7.
    int id = 7;
    for (int i = 0; i < enemies; ++i) {
        // The 17 kinds repeat in order. With 50 enemies that is two full rounds and 16 more, so
        // the last kind appears twice and the others three times.
        const std::string& kind = kinds[static_cast<size_t>(i) % kinds.size()];
        bool flies = kind == "vbird" || kind == "bird" || kind == "chain" || kind == "fireball" || kind == "spider" ||
                     kind == "sea_fish";
        // Spreads N enemies over columns 4 to 195 with integer division. With 50, number 1 is in
        // column 7 and number 49 in 192. With 200 there are more enemies than columns, so some
        // share one: numbers 0 and 1 are both in column 4.
        t += Object(id++, 4 + (i * (kWidth - 8)) / std::max(enemies, 1), flies ? 10 : 13, 1, 1, kind);
    }
    return t + " </objectgroup>\n</map>\n";
}

void BM_Enemies(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    // The store is declared before the engine and is therefore destroyed after it. The previous
    // instance is kept because this setting is shared by the whole process and has to be put back.
    SettingsStore* previous = SettingsStore::SetInstance(store.get());
    store->SetInt("CurrentLevel", 1);
    EngineOptions options;
    options.headless = true;
    Engine engine(options);
    game::content::PlayMap(game::content::PlayedMap{CrowdedMap(enemies), "crowded.tmx", ""});
    game::RegisterGameScenes(engine);
    engine.GetSystem<Audio>().UseDefaultBackend(true);
    // A failed load skips the loop but does not return, so the map and the settings instance are
    // still reset below for the next benchmark.
    if (!engine.LoadSceneNow("Game")) {
        state.SkipWithError("cannot open the scene \"Game\"");
    } else {
        // One second of game time at 60 frames per second, left out of the measurement.
        for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60);  // everyone on the ground and under way
        for (auto _ : state) engine.Step(1.0 / 60);
    }
    game::content::PlayMap(std::nullopt);
    SettingsStore::SetInstance(previous);
    state.counters["enemies"] = enemies;
}

}  // namespace

// Subtracting the run with 0 enemies leaves the enemies' share: (time at 200 - time at 0) / 200 is
// the cost of one enemy per frame.
BENCHMARK(BM_Enemies)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

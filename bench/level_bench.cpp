// Level loading on a generated map of 400 x 20 cells with 1,000 objects (collider shapes and
// placements of every kind), two CSV tile layers and one tileset.
//   LevelMapParse  the map loader's reading of the text alone
//   LevelLoad      the whole play-scene step: parse, tile layers, colliders, every placement
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/LevelTemplates.h"
#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/settings/SettingsStore.h"
#include "platform/tmx/TmxMapLoader.h"
#include "player/CameraController.h"
#include "player/CharacterBehavior.h"
#include "session/LevelManager.h"

using namespace engine;

namespace {

constexpr int kWidth = 400, kHeight = 20;

// The TMX text together with the number of objects written into it, counted as they are added so
// that the reported figure follows any change to the groups.
struct GeneratedMap {
    std::string text;
    int objects = 0;
};

// Uses only arithmetic on indices, no random numbers, so each run measures the same text. The
// thirteen group counts below add up to 1,000; a change to one changes what the figures stand for.
GeneratedMap MakeMap() {
    GeneratedMap m;
    std::string& s = m.text;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" "
         "renderorder=\"right-down\" width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) +
         "\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\">\n"
         " <tileset firstgid=\"1\" name=\"desert\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" columns=\"8\">\n"
         "  <image source=\"Tileset_1.png\" width=\"256\" height=\"256\"/>\n </tileset>\n";
    for (const char* layer : {"background", "main"}) {
        s += std::string(" <layer name=\"") + layer + "\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
             std::to_string(kHeight) + "\">\n  <data encoding=\"csv\">\n";
        for (int row = 0; row < kHeight; ++row) {
            for (int col = 0; col < kWidth; ++col) {
                // The two bottom rows, 18 and 19, repeat gids 1 to 8 in both layers. Above them
                // "main" is empty, while "background" has gid 40 in every fifth cell, shifted from
                // row to row: columns 0, 5, 10 in row 0, and 3, 8, 13 in row 1. Both fit the
                // tileset's 64 tiles.
                int gid = row >= kHeight - 2 ? 1 + col % 8 : (layer[0] == 'b' && (row * 7 + col) % 5 == 0 ? 40 : 0);
                s += std::to_string(gid);
                // Every cell but the very last gets a comma, also at the end of a row: 8,000
                // values, 7,999 commas.
                if (row < kHeight - 1 || col < kWidth - 1) s += ',';
            }
            s += '\n';
        }
        s += "</data>\n </layer>\n";
    }
    int id = 1;
    // Writes one object group. The callback returns the rest of each tag after the y attribute, so
    // it must also close it, with "/>" or through props.
    auto group = [&](const char* name, int count, auto&& object) {
        s += std::string(" <objectgroup name=\"") + name + "\">\n";
        for (int i = 0; i < count; ++i) {
            // The column depends on both i and the running id, so groups start at different
            // places. Rows stay within 2 to 17, above the two ground rows. The first object (i 0,
            // id 1) is at cell 1, 2 and the second (i 1, id 2) at 39, 13. Positions repeat after
            // 400 objects, so the last 50 of the 450 coins lie on earlier ones.
            int x = ((i * 37 + id) % kWidth) * 32, y = (2 + (i * 11) % (kHeight - 4)) * 32;
            s += "  <object id=\"" + std::to_string(id++) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
                 std::to_string(y) + "\"" + object(i) + "\n";
            ++m.objects;
        }
        s += " </objectgroup>\n";
    };
    // Begins with ">" because the object's start tag is still open at this point.
    auto props = [](const std::string& list) { return "><properties>" + list + "</properties></object>"; };
    auto prop = [](const std::string& name, const std::string& value) {
        return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
    };
    const char* enemies[] = {"snail", "worm", "frog", "bird", "crab", "saw", "spider", "turtle"};
    const char* items[] = {"coin", "star", "mush", "flower"};
    group("physics", 100, [](int i) {
        // Widths run from 2 to 7 cells, 64 to 224 pixels, all one cell high.
        return " width=\"" + std::to_string(32 * (2 + i % 6)) + "\" height=\"32\"/>";
    });
    group("trap", 20, [](int) { return std::string(" width=\"64\" height=\"16\"/>"); });
    group("player", 1, [](int) { return std::string("/>"); });
    group("checkpoint", 3, [](int) { return std::string("/>"); });
    group("finish", 1, [](int) { return std::string("/>"); });
    group("coins", 450, [](int) { return std::string("/>"); });
    group("destroyable_blocks", 150, [&](int i) {
        // The two properties cycle at different lengths, 3 and 4, so all 12 pairs occur within the
        // first 12 blocks.
        return props(prop("1", std::to_string(i % 3)) + prop("2", items[i % 4]));
    });
    group("bonus_blocks", 100, [&](int i) { return props(prop("1", items[i % 4])); });
    group("enemies", 120, [&](int i) { return props(prop("1", enemies[i % 8])); });
    group("enemies_obstacles", 40, [](int) { return std::string("/>"); });
    // The index is used without a modulo, so the count must not exceed the four kinds.
    group("hidden_bonus_level", 4, [&](int i) {
        const char* kinds[] = {"enter", "fall", "spawn", "exit"};
        return props(prop("1", kinds[i]));
    });
    group("platform_horizontal", 5, [](int) { return std::string("/>"); });
    group("platform_vertical", 6, [](int) { return std::string("/>"); });
    s += "</map>\n";
    return m;
}

// Built on the first call and then shared by both benchmarks. Both call it before their loops,
// which keeps the building out of the timings.
const GeneratedMap& Map() {
    static const GeneratedMap map = MakeMap();
    return map;
}

void BM_LevelMapParse(benchmark::State& state) {
    const GeneratedMap& m = Map();
    Engine engine;
    std::string folder = engine.resources().Path("Maps");
    for (auto _ : state) {
        // A fresh map for each pass, so nothing is left from the one before; its destruction at
        // the end of the pass is timed as well.
        TmxMap map;
        bool ok = TmxMapLoader::Parse(m.text, folder, map);
        if (!ok) {
            state.SkipWithError(map.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(map.data.objectGroups.size());
    }
    state.counters["objects"] = m.objects;
    state.counters["mapKB"] = static_cast<double>(m.text.size()) / 1024.0;
}
BENCHMARK(BM_LevelMapParse)->Unit(benchmark::kMillisecond);

void BM_LevelLoad(benchmark::State& state) {
    const GeneratedMap& m = Map();
    // Log output is swallowed during the runs so that writing it does not count as loading time;
    // the old sink goes back at the end.
    Log::Sink previousSink = Log::SetSink([](LogLevel, const std::string&) {});
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    store->SetInt("CurrentLevel", 1);
    SettingsStore* previousStore = SettingsStore::SetInstance(store.get());
    Engine engine;
    // Points into the current "Level" scene and is set anew by the builder below at each load. It
    // must not be used while "Empty" is loaded.
    game::LevelLoad* load = nullptr;
    size_t placed = 0;
    engine.RegisterScene("Empty", [](Scene&) {});
    engine.RegisterScene("Level", [&](Scene& s) {
        GameObject* player = s.CreateObject("Player");
        player->tag = "Player";
        player->AddComponent<game::CharacterBehavior>();
        GameObject* camera = s.CreateObject("Main Camera");
        camera->AddComponent<Camera>();
        camera->AddComponent<game::CameraController>();
        s.CreateObject("LevelManager")->AddComponent<game::LevelManager>();
        load = s.CreateObject("Level")->AddComponent<game::LevelLoad>();
        game::FillLevelTemplates(*load);
        load->playerPre = player;
        load->mapTextOverride = m.text;
        load->onPlacement = [&placed](const game::LevelPlacement&) { ++placed; };
    });
    for (auto _ : state) {
        state.PauseTiming();
        engine.LoadSceneNow("Empty");  // the previous level's teardown is not measured
        // Reset for each load, so the counter shows the placements of the last load and not a sum
        // over the iterations.
        placed = 0;
        state.ResumeTiming();
        engine.LoadSceneNow("Level");
        // Checked straight after the load, with no engine step between: the benchmark counts on
        // the level being built within LoadSceneNow.
        if (!load->loadError.empty()) {
            state.SkipWithError(load->loadError.c_str());
            break;
        }
    }
    state.counters["placements"] = static_cast<double>(placed);
    // The loop ends with "Level" loaded, since "Empty" comes only at the start of a pass, so load
    // still points to a living component here.
    state.counters["colliders"] = static_cast<double>(load->collidersBuilt["physics"] + load->collidersBuilt["trap"]);
    SettingsStore::SetInstance(previousStore);
    Log::SetSink(std::move(previousSink));
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

}  // namespace

// The map loader on any text: it reads or stops with a message naming a line, and never crashes.
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "platform/tmx/TmxMapLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::QuietLog quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::TmxMap map;
    // Error messages must start with this name; the check on a failed parse looks for "Fuzz:".
    map.sourceName = "Fuzz";
    bool ok = engine::TmxMapLoader::Parse(text, "Maps", map);
    fuzz::Require(ok == map.ok, "Parse and map.ok disagree");
    if (!ok) {
        fuzz::Require(map.error.rfind("Fuzz:", 0) == 0, "the message does not name the map", map.error);
        fuzz::CheckMessage(map.error);
    }
    // These checks also run after a failed parse: whatever the map holds by then must still be
    // consistent.
    long long tiles = 0;
    for (const auto& layer : map.data.tileLayers) {
        fuzz::Require(layer.gids.size() == static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height),
                      "a layer's tiles do not fill it");
        tiles += static_cast<long long>(layer.gids.size());
    }
    fuzz::Require(tiles <= engine::TmxMapLoader::kMaxTiles, "more tiles than the loader allows");
    for (size_t i = 1; i < map.data.tilesets.size(); ++i) {
        const auto& a = map.data.tilesets[i - 1];
        // Tilesets must come in ascending order without sharing an identifier: 64 tiles from 1 end
        // at 64, so the next may start at 65. The sum is widened so that it cannot overflow an
        // int.
        fuzz::Require(static_cast<long long>(a.firstGid) + a.tileCount <= map.data.tilesets[i].firstGid,
                      "tilesets overlap");
    }
    return 0;
}

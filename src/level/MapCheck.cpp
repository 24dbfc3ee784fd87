/*
 * Loads one map file into a temporary scene and prints what LevelLoad made of it as JSON.
 * RunMapCheck swaps in its own log sink and settings store, builds a scene with a player, a
 * LevelManager and a LevelLoad, and collects placements through onPlacement while the level is
 * built. The JSON is put together while the engine still lives, because it reads those components;
 * the earlier store and sink are put back afterwards. A failure shows both in the document and in
 * the return value.
 */
#include "level/MapCheck.h"

#include <cstdio>
#include <ostream>
#include <sstream>
#include <vector>

#include "blocks/Block.h"
#include "content/LevelTemplates.h"
#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonWriter.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/settings/SettingsStore.h"
#include "player/CharacterBehavior.h"
#include "session/HiddenObject.h"
#include "session/LevelManager.h"

namespace game {

namespace {

// Nine significant digits are enough to get the same float back; 0.1f prints as 0.100000001.
std::string JsonNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string JsonVector(engine::Vector3 v) {
    return "[" + JsonNumber(v.x) + "," + JsonNumber(v.y) + "," + JsonNumber(v.z) + "]";
}

// Gives 12 for maps/Level12.tmx, and 0 when the base name does not start with "Level" followed by
// a digit.
int LevelFromFileName(const std::string& file) {
    size_t slash = file.find_last_of("/\\");
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    if (base.rfind("Level", 0) != 0) return 0;
    int n = 0;
    size_t i = 5;
    // The bound keeps int from overflowing: n is below 100000000 before each step, so it ends at
    // 999999999 at most.
    for (; i < base.size() && base[i] >= '0' && base[i] <= '9' && n < 100000000; ++i) n = n * 10 + (base[i] - '0');
    return i > 5 ? n : 0;
}

// Block and marker values are copied when the placement is reported, so later changes to the
// object do not show. The two flags tell a value of 0 from an absent component.
struct Record {
    LevelPlacement placement;
    bool hasBlock = false;
    int blockType = 0, spriteType = 0, itemType = 0;
    bool hasMarker = false;
    int markerType = 0;
};

}  // namespace

int RunMapCheck(const std::string& file, int level, std::ostream& out, std::ostream& err) {
    // An unreadable file still gets the whole document, with nothing built.
    auto text = engine::Resources::ReadFile(file);
    std::string readError = text ? std::string() : file + ": cannot read the map file";
    // A negative level asks for the number in the file name; 0 or more is taken as given.
    if (level < 0) level = LevelFromFileName(file);

    std::vector<std::string> warnings;
    engine::Log::Sink previousSink = engine::Log::SetSink([&](engine::LogLevel lvl, const std::string& line) {
        if (lvl >= engine::LogLevel::Warning) warnings.push_back(line);
    });
    // LevelLoad::Awake reads CurrentLevel from the installed store, so the number goes into one
    // held in memory and the saved level is left alone. It must be in place before the scene
    // loads.
    auto store = engine::SettingsStore::OpenInMemory();
    store->SetInt("CurrentLevel", level);
    engine::SettingsStore* previousStore = engine::SettingsStore::SetInstance(store.get());

    std::vector<Record> records;
    std::ostringstream json;
    std::string error;
    {
        // The engine is destroyed at the end of this block, before the store and sink are
        // restored. load and manager point into its scene and must not be used after it.
        engine::Engine engine;
        LevelLoad* load = nullptr;
        LevelManager* manager = nullptr;
        engine.RegisterScene("MapCheck", [&](engine::Scene& scene) {
            engine::GameObject* player = scene.CreateObject("Player");
            player->tag = "Player";
            player->AddComponent<CharacterBehavior>();
            manager = scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
            engine::GameObject* levelObject = scene.CreateObject("Level");
            load = levelObject->AddComponent<LevelLoad>();
            FillLevelTemplates(*load);
            load->playerPre = player;
            // An unreadable file becomes an empty override, not an absent one: with none, Awake
            // would load the resource for the level number and report a different map.
            load->mapTextOverride = text.value_or("");
            load->mapSourceName = file;
            load->onPlacement = [&records](const LevelPlacement& p) {
                Record r;
                r.placement = p;
                if (p.object) {
                    if (Block* b = p.object->GetComponent<Block>()) {
                        r.hasBlock = true;
                        r.blockType = static_cast<int>(b->currentBlockType);
                        r.spriteType = static_cast<int>(b->currentBlockSpriteType);
                        r.itemType = static_cast<int>(b->currentItemGenerateType);
                    }
                    if (HiddenObject* h = p.object->GetComponent<HiddenObject>()) {
                        r.hasMarker = true;
                        r.markerType = static_cast<int>(h->currentType);
                    }
                }
                records.push_back(r);
            };
        });
        engine.LoadSceneNow("MapCheck");
        error = load->loadError;
        if (!readError.empty()) {
            error = readError;
            // Replaces what was logged while loading the empty text, which only follows from the
            // failed read.
            warnings = {readError};
        }

        json << "{\"file\":" << engine::JsonWriter::Escape(file) << ",\"ok\":" << (error.empty() ? "true" : "false");
        if (!error.empty()) json << ",\"error\":" << engine::JsonWriter::Escape(error);
        json << ",\"mapName\":" << engine::JsonWriter::Escape(load->mapName) << ",\"isSea\":" << (load->isSea ? "true" : "false")
             << ",\"levelIndex\":" << load->levelIndex
             << ",\"spawnPlayerPosition\":" << JsonVector(load->spawnPlayerPosition)
             << ",\"fallPosition\":" << JsonVector(load->fallPosition)
             << ",\"spawnPosition\":" << JsonVector(load->spawnPosition)
             << ",\"exitPosition\":" << JsonVector(load->exitPosition)
             << ",\"firstEnemyObstacle\":" << JsonVector(load->firstEnemyObstacle)
             << ",\"respawnPoint\":" << JsonVector(manager->currentCheckPoint);
        size_t tileLayers = load->TiledMap ? load->TiledMap->layerObjects.size() : 0;
        json << ",\"tileLayers\":" << tileLayers << ",\"colliders\":{";
        // The counts sit in a sorted map, so the order of the layers does not depend on the order
        // they were built in.
        bool first = true;
        for (const auto& [layer, count] : load->collidersBuilt) {
            json << (first ? "" : ",") << engine::JsonWriter::Escape(layer) << ":" << count;
            first = false;
        }
        json << "},\"placements\":[";
        for (size_t i = 0; i < records.size(); ++i) {
            const Record& r = records[i];
            json << (i ? "," : "") << "{\"group\":" << engine::JsonWriter::Escape(r.placement.group)
                 << ",\"template\":" << engine::JsonWriter::Escape(r.placement.templateField)
                 << ",\"position\":" << JsonVector(r.placement.position);
            if (r.hasBlock)
                json << ",\"currentBlockType\":" << r.blockType << ",\"currentBlockSpriteType\":" << r.spriteType
                     << ",\"currentItemGenerateType\":" << r.itemType;
            if (r.hasMarker) json << ",\"currentType\":" << engine::JsonWriter::Escape(r.markerType == 0 ? "ENTER" : "EXIT");
            json << "}";
        }
        json << "],\"warnings\":[";
        for (size_t i = 0; i < warnings.size(); ++i) json << (i ? "," : "") << engine::JsonWriter::Escape(warnings[i]);
        json << "]}";
    }
    // The installed store and sink refer to locals of this function, so both have to be replaced
    // before it returns.
    engine::SettingsStore::SetInstance(previousStore);
    engine::Log::SetSink(std::move(previousSink));

    out << json.str() << "\n";
    if (!error.empty()) {
        err << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace game

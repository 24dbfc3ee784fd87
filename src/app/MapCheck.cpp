/*
 * Loads a level map with the game's LevelLoad component in a temporary scene and prints what was
 * built as one JSON object. For the run it replaces the process-wide log sink and settings store
 * with its own, and puts the old ones back once the engine is gone. A callback records each
 * placement while the scene loads, and the JSON is put together while the scene's objects still
 * exist. A failed load prints the document too, with the error also on `err` and 1 as the result.
 */
#include "app/MapCheck.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "blocks/Block.h"
#include "content/LevelTemplates.h"
#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonWriter.h"
#include "platform/core/Log.h"
#include "platform/core/PrintableText.h"
#include "platform/core/Resources.h"
#include "platform/settings/SettingsStore.h"
#include "player/CharacterBehavior.h"
#include "common/HiddenObject.h"
#include "session/LevelManager.h"

namespace game {

namespace {

// Nine digits: each float reads back as itself, without the digits a double would add.
std::string JsonNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

void Vector(engine::JsonWriter& w, const char* key, engine::Vector3 v) {
    w.Key(key).BeginArray().Raw(JsonNumber(v.x)).Raw(JsonNumber(v.y)).Raw(JsonNumber(v.z)).EndArray();
}

// Takes the digits right after "Level" in the last part of the path: "maps/Level12.tmx" gives 12,
// and a name without them gives 0. The match is case-sensitive.
int LevelFromFileName(const std::string& file) {
    size_t slash = file.find_last_of("/\\");
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    if (base.rfind("Level", 0) != 0) return 0;
    int n = 0;
    size_t i = 5;
    // The limit on `n` keeps the sum inside an int: the largest value that may still grow is
    // 99999999, which becomes at most 999999999. Digits after that are ignored.
    for (; i < base.size() && base[i] >= '0' && base[i] <= '9' && n < 100000000; ++i) n = n * 10 + (base[i] - '0');
    return i > 5 ? n : 0;
}

// What the JSON tells about one placement. The component values are copied when the callback runs,
// so later changes to the object do not show.
struct Record {
    LevelPlacement placement;
    bool hasBlock = false;
    int blockType = 0, spriteType = 0, itemType = 0;
    bool hasMarker = false;
    int markerType = 0;
};

}  // namespace

// A negative `level` means the number comes from the file name. `mapText`, when given, receives
// the text that was checked, or an empty one if reading failed, so the caller need not read the
// file a second time.
int RunMapCheck(const std::string& file, int level, std::ostream& out, std::ostream& err, std::string* mapText) {
    // An unreadable file still gets the whole document, with nothing built.
    std::string why;
    auto text = engine::Resources::ReadFile(file, engine::TmxMapLoader::kMaxMapBytes, &why);
    std::string readError = text ? std::string() : file + ": cannot read the map file: " + why;
    if (mapText) *mapText = text.value_or("");
    if (level < 0) level = LevelFromFileName(file);

    std::vector<std::string> warnings;
    // Warnings and errors go into the JSON's list, and lower levels are dropped. The sink refers
    // to the local `warnings`, so the old one must be back before this function returns.
    engine::Log::Sink previousSink = engine::Log::SetSink([&](engine::LogLevel lvl, const std::string& line) {
        if (lvl >= engine::LogLevel::Warning) warnings.push_back(line);
    });
    // An in-memory store keeps the check away from the player's saved progress. It must be
    // installed, with the level number in it, before the scene is loaded.
    auto store = engine::SettingsStore::OpenInMemory();
    store->SetInt("CurrentLevel", level);
    engine::SettingsStore* previousStore = engine::SettingsStore::SetInstance(store.get());

    std::vector<Record> records;
    std::string json;
    std::string error;
    {
        // The engine lives only in this block. `load` and `manager` point into its scene, so
        // everything read from them has to be read before the block ends.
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
            load->mapTextOverride = text.value_or("");
            load->mapSourceName = file;
            // Must be set while the scene is being built: by the time LoadSceneNow returns, the
            // load is over and its error is read. `records` is declared outside the block, so it
            // outlives the callback.
            load->onPlacement = [&records](const LevelPlacement& p) {
                Record r;
                r.placement = p;
                // A placement without an object is still recorded, just without block or marker
                // values.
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
        // The loader was given an empty text in this case, so its own error and warnings would
        // describe that and not the real cause. The read error replaces them all.
        if (!readError.empty()) {
            error = readError;
            warnings = {readError};
        }

        engine::JsonWriter w;
        w.BeginObject().Field("file", file).Field("ok", error.empty());
        if (!error.empty()) w.Field("error", error);
        w.Field("mapName", load->mapName).Field("isSea", load->isSea).Field("levelIndex", load->levelIndex);
        w.Field("timeLimit", load->timeLimit);
        Vector(w, "spawnPlayerPosition", load->spawnPlayerPosition);
        Vector(w, "fallPosition", load->fallPosition);
        Vector(w, "spawnPosition", load->spawnPosition);
        Vector(w, "exitPosition", load->exitPosition);
        Vector(w, "firstEnemyObstacle", load->firstEnemyObstacle);
        Vector(w, "respawnPoint", manager->currentCheckPoint);
        // Without a tile map the count is 0, so the key is there even after a failed load.
        size_t tileLayers = load->TiledMap ? load->TiledMap->layerObjects.size() : 0;
        w.Key("tileLayers").UInt(tileLayers).Key("colliders").BeginObject();
        for (const auto& [layer, count] : load->collidersBuilt) w.Field(layer, count);
        w.EndObject().Key("placements").BeginArray();
        for (const Record& r : records) {
            w.BeginObject().Field("group", r.placement.group).Field("template", r.placement.templateField);
            Vector(w, "position", r.placement.position);
            // The block keys appear only for objects with a Block, and `currentType` only for
            // those with a HiddenObject, so a reader of the JSON must expect them to be absent.
            if (r.hasBlock)
                w.Field("currentBlockType", r.blockType)
                    .Field("currentBlockSpriteType", r.spriteType)
                    .Field("currentItemGenerateType", r.itemType);
            if (r.hasMarker) w.Field("currentType", r.markerType == 0 ? "ENTER" : "EXIT");
            w.EndObject();
        }
        w.EndArray().Key("warnings").BeginArray();
        for (const std::string& warning : warnings) w.String(warning);
        w.EndArray().EndObject();
        json = w.str();
    }
    // Done after the engine's end, so that components torn down with the scene still find the
    // temporary store. That store dies on return, so the instance must not go on pointing to it.
    engine::SettingsStore::SetInstance(previousStore);
    engine::Log::SetSink(std::move(previousSink));

    out << json << "\n";
    if (!error.empty()) {
        err << engine::PrintableLines(error) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace game

/*
 * Builds a level from the text of a tile map. Awake picks the text by the saved level index,
 * LoadMap hands it to the map loader for the tiles, and OnMapLoaded adds the colliders and then
 * parses the same text again for the object groups. ReadGroup chooses a reader by group name, and
 * the readers pass through posX, posY and objectLine_, which it sets before each call. An invalid
 * element throws out of the reading, and what was placed before it stays. Groups are read in
 * document order, which matters to CreateWater.
 */
#include "level/LevelLoad.h"

#include <algorithm>

#include "platform/physics/Collider2D.h"

#include "common/BlockKind.h"
#include "common/GameManager.h"
#include "common/HiddenObject.h"
#include "common/LevelControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/PrintableText.h"
#include "platform/physics/Collider2D.h"
#include "platform/settings/SettingsStore.h"
#include "platform/xml/Xml.h"
#include "platform/render/Camera.h"

namespace game {

namespace {

// Thrown and caught inside this file only: the first invalid element ends the reading.
struct InvalidMapData {
    // Line in the map text, which ReadGroups puts into the logged message.
    int line;
    std::string message;
};

// Thrown when the reading reaches the element the map loader stopped at (it has logged why).
struct LoaderStoppedHere {};

// Missing or unknown text falls back to TYPE_0 and is not reported.
BLOCK_SPRITE_TYPE SpriteType(const std::string& text) {
    if (text == "1") return BLOCK_SPRITE_TYPE::TYPE_1;
    if (text == "2") return BLOCK_SPRITE_TYPE::TYPE_2;
    return BLOCK_SPRITE_TYPE::TYPE_0;
}

// A word outside these four, the empty string included, gives NONE without a message.
ITEM_GENERATE_TYPE ItemType(const std::string& text) {
    if (text == "coin") return ITEM_GENERATE_TYPE::COIN;
    if (text == "star") return ITEM_GENERATE_TYPE::STAR;
    if (text == "mush") return ITEM_GENERATE_TYPE::MUSHROOM;
    if (text == "flower") return ITEM_GENERATE_TYPE::FLOWER;
    return ITEM_GENERATE_TYPE::NONE;
}

}  // namespace

// Sets the starting values before LoadMap, because the reading only changes them when the map has
// something to say: a map without a time limit keeps kDefaultTimeLimit.
void LevelLoad::Awake() {
    GameManager::_levelLoad = this;
    isSea = false;
    isCreateSea = false;
    _temp = 0;
    mapName.clear();
    timeLimit = kDefaultTimeLimit;
    levelIndex = engine::SettingsStore::Instance().GetInt("CurrentLevel", 0);
    std::string resourceName = "Level" + std::to_string(levelIndex);
    // A name given beforehand is kept. It labels the messages and goes to the map loader; the text
    // is still looked up by resourceName.
    if (mapSourceName.empty()) mapSourceName = resourceName;
    if (mapTextOverride) {
        _Map = *mapTextOverride;
    } else {
        // An absent resource becomes an empty text, so both cases end in the one check below.
        _Map = scene().engine().resources().LoadText(resourceName).value_or("");
    }
    if (_Map.empty()) {
        mapMissing = true;
        loadError = mapSourceName + ": no map text for level " + std::to_string(levelIndex) + "; no level is built";
        engine::Log::Error(loadError);
        return;
    }
    LoadMap();
}

// Can run again on the same object: it removes the old children and clears the counters, the
// marker lines and the last error first. Left over, the counters would charge the old map's
// objects against the new map's limits.
void LevelLoad::LoadMap() {
    UnloadCurrentMap();
    readStopLine_ = 0;
    perCell_.clear();
    perBand_.clear();
    placements_ = 0;
    playerLine_ = finishLine_ = enterLine_ = fallLine_ = exitLine_ = spawnLine_ = 0;
    loadError.clear();
    loadErrorLine = 0;
    collidersBuilt.clear();
    TiledMap = engine::TmxMapLoader::CreateMap(
        _Map, MapsPath, &gameObject(), defaultMaterial, sortingOrder, false,
        [this](engine::TmxMap& map) { OnMapLoaded(map); }, tileObjectEllipsePrecision, simpleTileObjectCalculation,
        clipperArcTolerance, clipperMiterLimit, clipperJoinType, clipperEndType, clipperDeltaOffset, mapSourceName,
        mapImageFolder);
    // The map loader stopped at a bad element and built the tiles before it; the colliders and
    // objects before that element are built too, nothing from it on.
    if (TiledMap && !TiledMap->ok) {
        loadError = TiledMap->error;
        loadErrorLine = TiledMap->errorLine;
        // Without a line there is no telling which elements came before the fault, so no objects
        // are read then.
        if (TiledMap->errorLine > 0) {
            // Must be set before OnMapLoaded, since Reach compares each element with it.
            readStopLine_ = TiledMap->errorLine;
            OnMapLoaded(*TiledMap);
        }
    }
}

void LevelLoad::UnloadCurrentMap() {
    std::vector<engine::GameObject*> children;
    // The children are gathered first, so that destroying one cannot disturb the list being
    // walked.
    for (engine::Transform* child : transform().children()) children.push_back(&child->gameObject());
    for (engine::GameObject* child : children) scene().Destroy(child);
    // Tile layers are objects of their own here; the loader object carries no mesh to remove.
}

// Colliders come first, then the objects. Called through the map loader's callback, and directly
// by LoadMap for a map read only in part.
void LevelLoad::OnMapLoaded(engine::TmxMap& map) {
    // A map the loader read only in part has no layers after the stop: those are not "missing".
    auto build = [&](const char* layer, const char* physicsLayer) {
        // In a map read whole, an absent layer still goes to GenerateColliders2D, and its result
        // is recorded under the layer's name.
        if (!map.ok && !map.FindObjectGroup(layer)) return;
        collidersBuilt[layer] = map.GenerateColliders2D(layer, true, true, 1.0f, 1.0f, false, physicsLayer);
    };
    build("physics", "Platforms");
    build("trap", "Platforms");
    // Spikes and lava kill on touch; they hold nobody up, or a body could stand on them untouched.
    if (engine::Transform* traps = transform().Find("trap"))
        for (engine::Transform* piece : traps->children())
            for (engine::Collider2D* c : piece->gameObject().GetComponents<engine::Collider2D>()) c->solidForMotors = false;
    // One-way ledges: an optional layer, on the layer the motor treats as one-way platforms.
    if (map.FindObjectGroup("oneway")) build("oneway", "OneWayPlatforms");
    // ReadCell measures its bounds against this size, so it has to be stored before ReadGroups.
    mapCells_[0] = map.data.width;
    mapCells_[1] = map.data.height;
    ReadGroups();
}

// Does not return, so callers may use a value straight after the check that calls this.
void LevelLoad::Invalid(int line, const std::string& message) { throw InvalidMapData{line, message}; }

void LevelLoad::Reach(const engine::XmlElement& element) const {
    if (readStopLine_ > 0 && element.line() >= readStopLine_) throw LoaderStoppedHere{};
}

// Walks the children of the map's root in document order. InvalidMapData is logged and kept in
// loadError; LoaderStoppedHere ends the walk quietly, because LoadMap has already stored the
// loader's error.
void LevelLoad::ReadGroups() {
    engine::XmlDocument doc;
    engine::XmlParseResult parsed = doc.Parse(_Map);
    try {
        if (!parsed) {
            if (readStopLine_ > 0) return;  // the map loader has said where
            Invalid(parsed.line, "malformed XML: " + parsed.message);
        }
        for (const engine::XmlElement& child : doc.root().children()) {
            Reach(child);
            if (child.name() == "tileset")
                for (const engine::XmlElement& image : child.children())
                    if (image.name() == "image") {
                        Reach(image);
                        // With several tileset images the last one read gives the name.
                        mapName = image.attribute("source").value_or("");
                    }
            // A tileset passes through here too, so it also needs a name; ReadGroup then skips it
            // unless a table lists that name.
            auto name = child.attribute("name");
            // The map's own properties (the time limit), as the editor writes them before the tilesets.
            if (!name && child.name() == "properties") {
                ReadMapProperties(child);
                continue;
            }
            if (!name)
                Invalid(child.line(),
                        "<" + engine::Printable(child.name()) + "> directly under the map has no \"name\" attribute");
            ReadGroup(*name, child);
        }
        // Reached only when the walk got to the end. After an early stop, a marker not seen may
        // simply lie further on.
        WarnIfIncomplete();
    } catch (const InvalidMapData& e) {
        // Replaces an error the map loader left, as the element found here lies before the
        // loader's stop.
        loadErrorLine = e.line;
        loadError = mapSourceName + ":" + std::to_string(e.line) + ": " + e.message + "; the rest of the map is not read";
        engine::Log::Error(loadError);
    } catch (const LoaderStoppedHere&) {
    }
}

// Properties other than "timeLimit" are passed over. If the limit is given more than once, the
// last valid one holds.
void LevelLoad::ReadMapProperties(const engine::XmlElement& properties) {
    for (const engine::XmlElement& prop : properties.children()) {
        Reach(prop);
        if (prop.attribute("name").value_or("") != "timeLimit") continue;
        // A bad limit is told but does not end the reading: the level plays with the usual time.
        std::string value = prop.attribute("value").value_or("");
        int32_t seconds = 0;
        // Both ends are allowed: 1 and kMaxTimeLimit pass, 0 does not.
        if (!engine::ParseInt32(value, seconds) || seconds < 1 || seconds > kMaxTimeLimit) {
            Complain(prop.line(), "the map property \"timeLimit\" must be a whole number of seconds from 1 to " +
                                      std::to_string(kMaxTimeLimit) + ", not \"" + engine::Printable(value) +
                                      "\"; the level keeps " + std::to_string(kDefaultTimeLimit) + " s");
            continue;
        }
        timeLimit = seconds;
    }
}

// Reports a fault without ending the reading, unlike Invalid. Each one is logged, but loadError
// keeps the first.
void LevelLoad::Complain(int line, const std::string& message) {
    std::string text = mapSourceName + ":" + std::to_string(line) + ": " + message;
    engine::Log::Error(text);
    if (!loadError.empty()) return;
    loadError = text;
    loadErrorLine = line;
}

// Counts one object at the current cell and ends the reading when a limit is passed. The count
// goes up before the test, so exactly kMaxPerCell objects fit in a cell and the next one throws.
// Messages show -posY, which is the row as the map counts it, downwards.
void LevelLoad::CountPlacement() {
    auto cell = [&] { return "cell (" + std::to_string(posX) + ", " + std::to_string(-posY) + ")"; };
    if (++perCell_[{posX, posY}] > kMaxPerCell)
        Invalid(objectLine_, "more than " + std::to_string(kMaxPerCell) + " objects in " + cell());
    // floor division: cell -1 is in the band left of 0
    int32_t band = (posX >= 0 ? posX : posX - (kBandColumns - 1)) / kBandColumns;
    // If a band had 10 columns, column -1 would give (-1 - 9) / 10 = -1 and column -11 would give
    // -20 / 10 = -2; plain division would put -1 into band 0 beside column 5.
    if (++perBand_[band] > kMaxPerBand)
        Invalid(objectLine_, "more than " + std::to_string(kMaxPerBand) + " objects in columns " +
                                 std::to_string(band * kBandColumns) + " to " +
                                 std::to_string(band * kBandColumns + kBandColumns - 1) + " (at " + cell() + ")");
    if (++placements_ > kMaxPlacements)
        Invalid(objectLine_, "more than " + std::to_string(kMaxPlacements) + " objects in the map");
}

// A map can be valid and still not be a level: say what is missing, as for a missing collider layer.
void LevelLoad::WarnIfIncomplete() const {
    // A line of 0 stands for "not seen", and such a message carries no line number.
    auto warn = [&](int line, const std::string& message) {
        engine::Log::Warning(mapSourceName + (line > 0 ? ":" + std::to_string(line) : "") + ": " + message);
    };
    if (!playerLine_) warn(0, "no \"player\" object; the player starts at (0, 0)");
    if (!finishLine_) warn(0, "no \"finish\" object; the level cannot be cleared");
    // The passage markers are only asked for once an "enter" or "exit" was read, so a level
    // without a bonus area gives no warning.
    if (enterLine_ && !fallLine_)
        warn(enterLine_, "a passage \"enter\" but no \"fall\" marker; the passage drops the player at (0, 0)");
    if (enterLine_ && !exitLine_)
        warn(enterLine_, "a passage \"enter\" but no \"exit\" marker; the bonus area has no way out");
    if (exitLine_ && !spawnLine_)
        warn(exitLine_, "a passage \"exit\" but no \"spawn\" marker; the way out drops the player at (0, 0)");
}

// Copies a template into the current cell with the loader's own rotation. `group` and `field` only
// label the placement for the listener. The result is null if no copy was made.
engine::GameObject* LevelLoad::Place(const std::string& group, const char* field, const engine::Template& t,
                                     const std::function<void(engine::GameObject&)>& setUp) {
    // Counted before the copy is made, so an object over the limit never enters the scene.
    CountPlacement();
    engine::Vector3 p(static_cast<float>(posX), static_cast<float>(posY), 0);
    engine::GameObject* copy = scene().Instantiate(t, p, transform().rotation());
    if (copy && setUp) setUp(*copy);
    // told after the set-up, so that a listener sees the copy as the level will have it
    if (onPlacement) onPlacement(LevelPlacement{group, field, p, copy});
    return copy;
}

namespace {

// Exact match, first row wins. The pointer leads into the catalogue's own storage, so it holds
// only while that vector is unchanged.
const LevelTemplate* Find(const std::vector<LevelTemplate>& catalogue, const std::string& mapName) {
    for (const LevelTemplate& row : catalogue)
        if (row.mapName == mapName) return &row;
    return nullptr;
}

}  // namespace

// The groups read from their objects' properties, one reader each; every other group with a row in
// groupTemplates is a plain copy per object. A name in neither table is not ours and is skipped.
const std::vector<LevelLoad::GroupReader>& LevelLoad::PropertyGroups() {
    // Built once and shared by all loaders; it holds member pointers, not objects, so ReadGroup
    // can apply them to its own instance.
    static const std::vector<GroupReader> readers = {
        {"player", &LevelLoad::ReadPlayer},
        {"destroyable_blocks", &LevelLoad::ReadBlock},
        {"bonus_blocks", &LevelLoad::ReadBlock},
        {"hidden_bonus_level", &LevelLoad::ReadMarker},
        {"enemies", &LevelLoad::ReadEnemy},
    };
    return readers;
}

void LevelLoad::ReadGroup(const std::string& group, const engine::XmlElement& element) {
    const LevelTemplate* simple = Find(groupTemplates, group);
    ObjectReader read = simple ? &LevelLoad::ReadCopy : nullptr;
    // A property reader takes precedence over a plain copy when a name stands in both tables.
    for (const GroupReader& row : PropertyGroups())
        if (group == row.group) read = row.read;
    // A skipped group is not checked at all, so bad coordinates in it do not stop the reading.
    if (!read) return;

    for (const engine::XmlElement& object : element.children()) {
        if (object.name() != "object") continue;
        Reach(object);
        ReadCell(group, object);
        // CountPlacement names this line if the object breaks a limit.
        objectLine_ = object.line();
        (this->*read)(group, object, simple);
    }
}

// Turns the object's pixel position into posX and posY, at 32 pixels to a cell. The map's y grows
// downwards and the scene's upwards, hence the sign: x 96 and y 160 become posX 3 and posY -5.
void LevelLoad::ReadCell(const std::string& group, const engine::XmlElement& object) {
    const std::string where = InGroup(group);
    for (const char* axis : {"x", "y"}) {
        auto v = object.attribute(axis);
        int32_t n = 0;
        if (!v) Invalid(object.line(), "<object>" + where + " has no \"" + axis + "\" attribute");
        if (!engine::ParseInt32(*v, n))
            Invalid(object.line(), "<object>" + where + " has no integer \"" + axis + "\" (\"" +
                                       engine::Printable(*v) + "\")");
        // integer division truncates toward zero: -40 px is -1 cell, not -2; negating after the
        // division keeps a y of -2147483648 from overflowing.
        // An object may lie off the map (a bonus room beside it, a marker above it), but not
        // further off than the map's own size on that axis, at least kOffMapCells: beyond that
        // it is a typing slip, and a player carried there would fall forever.
        const int32_t cell = n / 32;
        const int size = axis[0] == 'x' ? mapCells_[0] : mapCells_[1];
        // For a map 200 cells wide, and kOffMapCells no larger than that, the margin is 200 and
        // cells -200 to 400 are accepted, both ends included.
        const int margin = std::max(size, kOffMapCells);
        if (cell < -margin || cell > size + margin)
            Invalid(object.line(), "<object>" + where + " lies far outside the map: \"" + axis + "\" is cell " +
                                       std::to_string(cell) + ", the map is " + std::to_string(size) +
                                       " cells and an object may lie at most " + std::to_string(margin) +
                                       " cells beyond it");
        if (axis[0] == 'x') posX = cell;
        else posY = -cell;
    }
}

std::string LevelLoad::InGroup(const std::string& group) { return " in group \"" + engine::Printable(group) + "\""; }

// One scene unit per cell, so the cell numbers serve directly as a position.
engine::Vector3 LevelLoad::Cell() const { return {static_cast<float>(posX), static_cast<float>(posY), 0}; }

// Calls `read` once for each <properties> element of the object. An object without one causes no
// call, and for the groups read this way nothing is placed.
void LevelLoad::ForEachProperty(const engine::XmlElement& object,
                                const std::function<void(const std::vector<engine::XmlElement>&)>& read) const {
    for (const engine::XmlElement& properties : object.children()) {
        if (properties.name() != "properties") continue;
        Reach(properties);
        read(properties.children());
    }
}

// `row` must not be null here; ReadGroup picks this reader only when it has found one.
void LevelLoad::ReadCopy(const std::string& group, const engine::XmlElement& object, const LevelTemplate* row) {
    if (group == "finish" && !finishLine_) finishLine_ = object.line();
    // Despite its name, firstEnemyObstacle ends up as the obstacle furthest right: columns 12, 40,
    // 25 leave 40. The comparison starts from 0, so an obstacle in column 0 or left of it is not
    // recorded.
    if (group == "enemies_obstacles" && _temp < static_cast<float>(posX)) {
        _temp = static_cast<float>(posX);
        firstEnemyObstacle = Cell();
    }
    Place(group, row->pre.name.c_str(), row->pre);
}

// Moves the existing player instead of making a copy, which is why it counts the placement and
// tells the listener itself. A later player object overrides the position of an earlier one, while
// playerLine_ stays on the first for the warning.
void LevelLoad::ReadPlayer(const std::string& group, const engine::XmlElement& object, const LevelTemplate*) {
    CountPlacement();
    if (playerLine_)
        engine::Log::Warning(mapSourceName + ":" + std::to_string(object.line()) +
                             ": another \"player\" object (the first is on line " + std::to_string(playerLine_) +
                             "); the last one is where the player starts");
    else
        playerLine_ = object.line();
    engine::Vector3 p = Cell();
    spawnPlayerPosition = p;
    if (LevelControl* manager = LevelControl::Instance()) manager->SetCheckPoint(p);
    // The spawn position and the checkpoint keep the plain cell; only the player's transform gets
    // the adjusted point.
    if (engine::GameObject* player = playerPre.get()) player->transform().SetPosition(PlayerPointInCell(p));
    if (onPlacement) onPlacement(LevelPlacement{group, "playerPre", p, playerPre.get()});
}

// What a property named "1" or "2" means depends on the group. In destroyable_blocks "1" is the
// sprite and "2" the item, so "1" = "2" with "2" = "coin" gives TYPE_2 holding a coin. In
// bonus_blocks "1" is the item, and a "2" is ignored.
void LevelLoad::ReadBlock(const std::string& group, const engine::XmlElement& object, const LevelTemplate*) {
    const std::string where = InGroup(group);
    ForEachProperty(object, [&](const std::vector<engine::XmlElement>& list) {
        std::string sprite, item;
        for (const engine::XmlElement& prop : list) {
            Reach(prop);
            auto name = prop.attribute("name");
            if (!name) Invalid(prop.line(), "property" + where + " has no \"name\"");
            // Other names are dropped before the value is looked at, so only "1" and "2" need one.
            if (*name != "1" && *name != "2") continue;
            auto value = prop.attribute("value");
            if (!value) Invalid(prop.line(), "property \"" + *name + "\"" + where + " has no \"value\"");
            if (group == "bonus_blocks") {
                if (*name == "1") item = *value;
            } else if (*name == "1") {
                sprite = *value;
            } else {
                item = *value;
            }
        }
        // Placed after the whole list is read, so the order of the two properties does not matter.
        // The set-up runs inside Place, while the captured strings still exist.
        Place(group, "destroyableBlockPre", destroyableBlockPre, [&](engine::GameObject& copy) {
            BlockKind* block = copy.GetComponent<BlockKind>();
            if (!block) return;
            if (group == "destroyable_blocks") {
                block->currentBlockType = BLOCK_TYPE::DESTROYABLE_BLOCK;
                block->currentBlockSpriteType = SpriteType(sprite);
            } else {
                // The sprite type stays as the template has it.
                block->currentBlockType = BLOCK_TYPE::BONUS_BLOCK;
            }
            block->currentItemGenerateType = ItemType(item);
        });
    });
}

// Each property of "hidden_bonus_level" and "enemies" is read by its value; its name is not used.
void LevelLoad::ForEachValue(const std::string& group, const engine::XmlElement& object,
                             const std::function<void(const std::string&)>& read) {
    const std::string where = InGroup(group);
    ForEachProperty(object, [&](const std::vector<engine::XmlElement>& list) {
        for (const engine::XmlElement& prop : list) {
            Reach(prop);
            auto value = prop.attribute("value");
            // A missing value ends the reading of the whole map, not just of this object.
            if (!value) Invalid(prop.line(), "property" + where + " has no \"value\"");
            read(*value);
        }
    });
}

// "enter" and "exit" put a marker object into the scene, "fall" and "spawn" only record a
// position, and another value does nothing.
void LevelLoad::ReadMarker(const std::string& group, const engine::XmlElement& object, const LevelTemplate*) {
    ForEachValue(group, object, [&](const std::string& v) {
        int* seen = v == "enter" ? &enterLine_ : v == "exit" ? &exitLine_ : v == "fall" ? &fallLine_
                    : v == "spawn" ? &spawnLine_ : nullptr;
        // The line of the first marker of each kind is kept for WarnIfIncomplete, whereas the
        // positions below take the last one.
        if (seen && !*seen) *seen = object.line();
        if (v == "enter" || v == "exit") {
            if (v == "exit") exitPosition = Cell();
            Place(group, "hidenBlockPre", hidenBlockPre, [&](engine::GameObject& copy) {
                if (HiddenObject* marker = copy.GetComponent<HiddenObject>())
                    marker->currentType = v == "enter" ? HiddenObject::TYPE::ENTER : HiddenObject::TYPE::EXIT;
            });
        } else if (v == "fall") {
            fallPosition = Cell();
        } else if (v == "spawn") {
            spawnPosition = Cell();
        }
    });
}

// A value with no row in enemyTemplates places nothing and gives no message. "skeleton" is settled
// before the table is searched, so a row of that name would have no effect.
void LevelLoad::ReadEnemy(const std::string& group, const engine::XmlElement& object, const LevelTemplate*) {
    ForEachValue(group, object, [&](const std::string& v) {
        if (v == "skeleton") {
            // The ranges leave gaps that fall to the last template: levels 0, 35, 55 and 71 all
            // get skeletonPre4.
            if (levelIndex >= 1 && levelIndex <= 30) Place(group, "skeletonPre1", skeletonPre1);
            else if (levelIndex >= 40 && levelIndex <= 50) Place(group, "skeletonPre2", skeletonPre2);
            else if (levelIndex >= 60 && levelIndex <= 70) Place(group, "skeletonPre3", skeletonPre3);
            else Place(group, "skeletonPre4", skeletonPre4);
            return;
        }
        if (const LevelTemplate* enemy = Find(enemyTemplates, v)) {
            Place(group, enemy->pre.name.c_str(), enemy->pre);
            // The first sea fish brings the water; isCreateSea keeps later fish from adding more.
            if (v == "sea_fish" && !isCreateSea) CreateWater();
        }
    });
}

// Stretches one body of water between the "fall" and "exit" markers. It uses their positions as
// they stand at this moment, so both markers have to come before the first sea fish in the map.
// The water does not go through Place and is not counted against the limits.
void LevelLoad::CreateWater() {
    isSea = true;
    isCreateSea = true;
    float fx = fallPosition.x, ex = exitPosition.x;
    // The main camera: registered once awake; while the scene is being built, its first camera.
    engine::Camera* camera = engine::Camera::main();
    // A main camera belonging to another scene would give the wrong height, so it is passed over
    // for this scene's own. With no camera the water is centred at height 0.
    if (!camera || &camera->scene() != &scene()) camera = scene().FindComponent<engine::Camera>();
    float cameraY = camera ? camera->transform().position().y : 0;
    engine::Vector3 at(fx + (ex - fx) * 0.5f, cameraY, 0);
    engine::GameObject* water = scene().Instantiate(waterTemplate, at, transform().rotation());
    // With the fall marker at x 10 and the exit at x 50, the centre is 30 and the horizontal scale
    // 47, the 7 being extra beyond the distance between them.
    if (water) water->transform().SetLocalScale({ex - fx + 7, 60, 0});
    if (onPlacement) onPlacement(LevelPlacement{"enemies", "waterTemplate", at, water});
}

}  // namespace game

#pragma once
// Turns the current level's map into a playable level when it is created: tiles and colliders by
// the map loader, then every gameplay object of the map's object groups, and the level facts
// (tileset image name, sea flag, passage markers, player start, enemy-obstacle wall).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/tmx/TmxMapLoader.h"

namespace engine {
class XmlElement;
}

namespace game {

// Where the player's object goes to stand in the cell whose top-left corner is `cell` (a map
// placement: the start, a checkpoint, a passage's end): his body in the middle of the cell and his
// feet on its bottom edge, as every other object fills its cell. On the corner itself his body
// would straddle two columns, and a jump would hit both blocks above.
inline engine::Vector3 PlayerPointInCell(engine::Vector3 cell) { return {cell.x + 0.5f, cell.y, cell.z}; }

// One object the map asked for, as it was placed.
struct LevelPlacement {
    std::string group;          // map group name, e.g. "coins"
    std::string templateField;  // the template field copied ("playerPre" for the moved player)
    engine::Vector3 position;
    engine::GameObject* object = nullptr;  // null when the template is empty
};

// One row of a catalogue of templates: the map's name for an object (an object group, or a value of
// the "enemies" group) and the template its copies come from. The template's name is the template
// field the placements report ("coinPre", "snailPre", ...).
struct LevelTemplate {
    std::string mapName;
    engine::Template pre;
};

class LevelLoad : public engine::Component {
public:
    engine::Ref<engine::GameObject> playerPre;
    engine::Template bonusBlockPre;
    engine::Template destroyableBlockPre;
    engine::Template hidenBlockPre;
    engine::Template skeletonPre1, skeletonPre2, skeletonPre3, skeletonPre4;  // "skeleton", by level number
    // Object groups copied as they stand ("coins", "checkpoint", "platform_vertical", ...).
    std::vector<LevelTemplate> groupTemplates;
    // Values of the "enemies" group ("worm", "snail", ...).
    std::vector<LevelTemplate> enemyTemplates;
    engine::Template waterTemplate;
    engine::TileMaterial defaultMaterial;
    int32_t sortingOrder = 0;
    std::string _Map;  // the map text; empty when the level has none
    std::shared_ptr<engine::TmxMap> TiledMap;
    std::string MapsPath = "Maps";
    int tileObjectEllipsePrecision = 16;
    bool simpleTileObjectCalculation = false;
    double clipperArcTolerance = 0.25;
    double clipperMiterLimit = 2.0;
    engine::ClipperJoinType clipperJoinType = engine::ClipperJoinType::Round;
    engine::ClipperEndType clipperEndType = engine::ClipperEndType::ClosedPolygon;
    float clipperDeltaOffset = 0;
    int32_t posX = 0, posY = 0;
    // how far off the map an object may lie at the least, in cells (see ReadCell)
    static constexpr int kOffMapCells = 64;
    // What one map may place (copies, and the player's start), far above what a level needs: a long
    // level has a few hundred objects, one a cell and some 40 in a view (a cell may still hold one
    // enemy of every kind). Beyond these a level stops playing at speed (800 platforms in one cell
    // take a quarter of a second a frame, 2,000 snails spread over one view a twelfth). A band is
    // kBandColumns columns from a multiple of them.
    static constexpr int kMaxPerCell = 32;
    static constexpr int kBandColumns = 32;
    static constexpr int kMaxPerBand = 256;
    static constexpr int kMaxPlacements = 4096;
    engine::Vector3 fallPosition{0, 0, 0};
    engine::Vector3 spawnPosition{0, 0, 0};
    engine::Vector3 spawnPlayerPosition{0, 0, 0};
    engine::Vector3 exitPosition{0, 0, 0};
    engine::Vector3 firstEnemyObstacle{0, 0, 0};
    float _temp = 0;
    bool isSea = false;
    bool isCreateSea = false;
    std::string mapName;
    int32_t levelIndex = 0;
    // The level's time limit in seconds: the map property "timeLimit", else the usual 300. Above
    // kMaxTimeLimit it is a typing slip (the HUD's clock has three digits).
    static constexpr int32_t kDefaultTimeLimit = 300, kMaxTimeLimit = 999;
    int32_t timeLimit = kDefaultTimeLimit;

    // Tooling (map checker, tests). A map text given here is read instead of the "Level" resource.
    std::optional<std::string> mapTextOverride;
    std::string mapSourceName;  // name used in messages; "Level" + number unless set
    std::string mapImageFolder;  // looked in first for the tileset images (a map played from a file)
    std::function<void(const LevelPlacement&)> onPlacement;
    // What the reading found wrong: "NAME:LINE: message" of the first problem, and its line.
    std::string loadError;
    int loadErrorLine = 0;
    bool mapMissing = false;
    std::map<std::string, int> collidersBuilt;  // per object layer

    // The map's width in world units (one cell each); 0 before a map is loaded.
    float MapWidth() const { return static_cast<float>(mapCells_[0]); }

    void Awake() override;
    void LoadMap();
    void UnloadCurrentMap();
    void OnMapLoaded(engine::TmxMap& map);

private:
    // How one object of a group is read (after its cell is in posX, posY); the row is the group's
    // template row for the plain copies, null for the others.
    using ObjectReader = void (LevelLoad::*)(const std::string& group, const engine::XmlElement& object,
                                             const LevelTemplate* row);
    struct GroupReader {
        const char* group;
        ObjectReader read;
    };
    static const std::vector<GroupReader>& PropertyGroups();

    void ReadGroups();
    void ReadMapProperties(const engine::XmlElement& properties);
    void ReadGroup(const std::string& group, const engine::XmlElement& element);
    void ReadCell(const std::string& group, const engine::XmlElement& object);
    void ReadCopy(const std::string& group, const engine::XmlElement& object, const LevelTemplate* row);
    void ReadPlayer(const std::string& group, const engine::XmlElement& object, const LevelTemplate* row);
    void ReadBlock(const std::string& group, const engine::XmlElement& object, const LevelTemplate* row);
    void ReadMarker(const std::string& group, const engine::XmlElement& object, const LevelTemplate* row);
    void ReadEnemy(const std::string& group, const engine::XmlElement& object, const LevelTemplate* row);
    void ForEachProperty(const engine::XmlElement& object,
                         const std::function<void(const std::vector<engine::XmlElement>&)>& read) const;
    void ForEachValue(const std::string& group, const engine::XmlElement& object,
                      const std::function<void(const std::string&)>& read);
    static std::string InGroup(const std::string& group);
    engine::Vector3 Cell() const;
    void Complain(int line, const std::string& message);  // told, and the reading goes on
    engine::GameObject* Place(const std::string& group, const char* field, const engine::Template& t,
                              const std::function<void(engine::GameObject&)>& setUp = {});
    void CreateWater();
    void Invalid(int line, const std::string& message);
    void Reach(const engine::XmlElement& element) const;
    void CountPlacement();
    void WarnIfIncomplete() const;

    int mapCells_[2] = {0, 0};  // the map's width and height, for ReadCell
    int readStopLine_ = 0;  // line of the element the map loader stopped at; 0 = it read the whole map
    // What the reading has met so far: the object being placed, the placements per cell, per band
    // and in all, and the first line of the objects a playable level needs.
    int objectLine_ = 0;
    std::map<std::pair<int32_t, int32_t>, int> perCell_;
    std::map<int32_t, int> perBand_;
    int placements_ = 0;
    int playerLine_ = 0, finishLine_ = 0, enterLine_ = 0, fallLine_ = 0, exitLine_ = 0, spawnLine_ = 0;
};

}  // namespace game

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

    int mapCells_[2] = {0, 0};  // the map's width and height, for ReadCell
    int readStopLine_ = 0;  // line of the element the map loader stopped at; 0 = it read the whole map
};

}  // namespace game

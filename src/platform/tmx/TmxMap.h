#pragma once
// What the map loader reads from an orthogonal Tiled map (TMX 1.8): tilesets, tile layers and
// object layers, all in map pixels as the file holds them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Tilemap.h"

namespace engine {

class GameObject;

// Polygon offsetting settings (same numbering as the map settings in the level data).
enum class ClipperJoinType { Square = 0, Round = 1, Miter = 2 };
enum class ClipperEndType { ClosedPolygon = 0, ClosedLine = 1, OpenButt = 2, OpenSquare = 3, OpenRound = 4 };

struct TmxShapeSettings {
    int ellipsePrecision = 16;               // segments of an ellipse outline
    bool simpleTileObjectCalculation = false;  // tile objects: a box of the object's size (else of the tile's size)
    double arcTolerance = 0.25;              // map pixels
    double miterLimit = 2.0;                 // times the offset distance
    ClipperJoinType joinType = ClipperJoinType::Round;
    ClipperEndType endType = ClipperEndType::ClosedPolygon;
    float deltaOffset = 0;                   // map pixels; 0 leaves closed shapes as they are
};

struct TmxProperty {
    std::string name, type, value;
};

enum class TmxShape { Rectangle, Ellipse, Polygon, Polyline, Point, Tile };

struct TmxObject {
    int id = 0;
    std::string name, type;
    TmxShape shape = TmxShape::Rectangle;
    float x = 0, y = 0, width = 0, height = 0;  // pixels; y down
    float rotation = 0;                          // degrees, clockwise on screen
    uint32_t gid = 0;                            // tile objects; flip bits kept
    bool visible = true;
    std::vector<Vector2> points;                 // polygon/polyline, pixels relative to (x, y)
    std::vector<TmxProperty> properties;
    int line = 0;
};

struct TmxObjectGroup {
    std::string name;
    bool visible = true;
    float opacity = 1;
    float offsetX = 0, offsetY = 0;  // pixels
    std::vector<TmxObject> objects;
    int line = 0;
};

struct TmxTileLayer {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint32_t> gids;  // row-major from the top row, flip bits kept
    bool visible = true;
    float opacity = 1;
    float offsetX = 0, offsetY = 0;  // pixels
    int line = 0;
};

struct TmxMapData {
    int width = 0, height = 0;          // cells
    int tileWidth = 32, tileHeight = 32;  // pixels
    std::vector<TilesetInfo> tilesets;  // ascending firstGid
    std::vector<TmxTileLayer> tileLayers;
    std::vector<TmxObjectGroup> objectGroups;
};

// A loaded map: its data, the objects built for it and the first problem met, if any.
class TmxMap {
public:
    static constexpr float kPixelsPerUnit = 32.0f;

    TmxMapData data;
    std::string sourceName;     // for messages, e.g. "Level3"
    TmxShapeSettings shapes;
    Ref<GameObject> parent;     // what the layers were built under
    std::vector<Ref<GameObject>> layerObjects;
    bool ok = true;
    std::string error;          // "NAME:LINE: what is wrong" for the first problem
    int errorLine = 0;

    const TmxObjectGroup* FindObjectGroup(const std::string& name) const;

    // Builds one trigger or solid collider per object of the named object layer, as children of
    // an object named like the layer under the map's parent, all on the physics layer
    // "Platforms" (or physicsLayer if given). A missing layer logs a warning naming it and builds
    // nothing. Returns the number of collider objects built.
    int GenerateColliders2D(const std::string& layerName, bool colliders2D = true, bool collidersAreTriggers = true,
                            float depth = 1.0f, float width = 1.0f, bool innerColliders = false,
                            const std::string& physicsLayer = "Platforms");

    // Map pixels to world units: y down becomes y up, the map origin is the world origin.
    static Vector2 PixelToWorld(float px, float py) { return {px / kPixelsPerUnit, -py / kPixelsPerUnit}; }
};

}  // namespace engine

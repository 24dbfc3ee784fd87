#pragma once
// Reads orthogonal Tiled maps (TMX as Tiled 1.8 writes them) and builds their tile layers.
//
//   auto map = engine::TmxMapLoader::CreateMap(text, "Maps", levelObject, {}, 0, false,
//       [](engine::TmxMap& m) { m.GenerateColliders2D("physics"); });
//
// Tile data may be CSV, base64, base64+zlib, base64+gzip or plain <tile> elements; flip bits stay in
// the gids. Tilesets must be embedded; their images are looked up as RESOURCES/mapsPath/FILE, or
// first as firstImageFolder/FILE when that folder is given and holds the file (a map played from
// outside the game's resources keeps its image beside it).
// Each tile layer becomes a child object of the parent carrying a TilemapLayer, 32 map pixels per
// world unit, map y down turned into world y up, the map's origin at the parent's origin.
// Bad data stops the reading at the first bad element (what was built stays, the completion
// handler is not called) and logs "NAME:LINE: message"; the returned map carries the same text.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/tmx/TmxMap.h"

namespace engine {

class GameObject;
class XmlElement;

// The base look handed to every tile layer.
struct TileMaterial {
    std::string name = "Default";
    Color color = Color::White();
};

class TmxMapLoader {
public:
    using LoadedHandler = std::function<void(TmxMap&)>;

    // Limits that keep a hostile map from taking the machine: its text, all its tile layers' cells,
    // the objects of all its object layers and the points of one polygon or polyline. A long level
    // holds a few hundred objects and shapes of a few dozen points; 20,000 points of one tangled
    // line take seconds a frame.
    static constexpr size_t kMaxMapBytes = 16u << 20;
    static constexpr long long kMaxTiles = 1LL << 23;
    static constexpr size_t kMaxObjects = 8192;
    static constexpr size_t kMaxShapePoints = 1024;

    static std::shared_ptr<TmxMap> CreateMap(const std::string& mapText, const std::string& mapsPath,
                                             GameObject* parent, const TileMaterial& material, int sortingOrder,
                                             bool makeUnique, const LoadedHandler& onLoaded,
                                             int ellipsePrecision = 16, bool simpleTileObjectCalculation = false,
                                             double clipperArcTolerance = 0.25, double clipperMiterLimit = 2.0,
                                             ClipperJoinType joinType = ClipperJoinType::Round,
                                             ClipperEndType endType = ClipperEndType::ClosedPolygon,
                                             float deltaOffset = 0, const std::string& sourceName = "map",
                                             const std::string& firstImageFolder = "");

    // Reads a map text without building anything. On failure map.ok is false and map.error says
    // what and where; the data read before the problem stays in map.data.
    static bool Parse(const std::string& mapText, const std::string& imageFolder, TmxMap& map);

    // Decodes the gids of one <data> element (any supported encoding); false with a message on
    // bad data. expected = width * height.
    static bool DecodeTileData(const XmlElement& data, size_t expected, std::vector<uint32_t>& gids,
                               std::string& problem, int& problemLine);
};

}  // namespace engine

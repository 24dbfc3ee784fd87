#pragma once
// One tile layer of a map: a grid of tile ids drawn from one or more tilesets.
// Cell (column c, row r) covers local x in [c, c+1] and local y in [-(r+1), -r] (world units,
// one unit per cell, row 0 at the top), so a map's origin sits at its object's position.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

struct TilesetInfo {
    int firstGid = 1;
    std::string name;
    std::string imagePath;  // full path of the tileset image
    int tileWidth = 32, tileHeight = 32;
    int columns = 1, tileCount = 0;
    int margin = 0, spacing = 0;
    int imageWidth = 0, imageHeight = 0;
};

class TilemapLayer : public Component {
public:
    static constexpr uint32_t kFlipHorizontal = 0x80000000u;
    static constexpr uint32_t kFlipVertical = 0x40000000u;
    static constexpr uint32_t kFlipDiagonal = 0x20000000u;
    static constexpr uint32_t kGidMask = 0x0FFFFFFFu;

    std::string layerName;
    int width = 0, height = 0;        // in cells
    std::vector<uint32_t> gids;       // row-major from the top row, flip bits kept, 0 = empty
    std::vector<TilesetInfo> tilesets;  // ascending firstGid
    Color color = Color::White();     // tint; alpha carries the layer opacity
    int sortingOrder = 0;
    bool visible = true;
    float cellSize = 1.0f;            // world units per cell

    uint32_t GidAt(int column, int row) const {
        if (column < 0 || row < 0 || column >= width || row >= height) return 0;
        return gids[static_cast<size_t>(row) * width + column];
    }
    // The tileset a gid belongs to, or null.
    const TilesetInfo* TilesetFor(uint32_t gid) const {
        gid &= kGidMask;
        const TilesetInfo* found = nullptr;
        for (const auto& t : tilesets)
            if (static_cast<int>(gid) >= t.firstGid) found = &t;
        return found;
    }

    // Drawing: registers with the renderer when it wakes; tiles are culled to the camera view.
    void Awake() override;
    uint64_t drawSerial() const { return drawSerial_; }

private:
    uint64_t drawSerial_ = 0;
};

}  // namespace engine

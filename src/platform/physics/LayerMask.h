#pragma once
// Physics layers of the game: fixed numbers with names, and masks made of layer bits.
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

// The layer numbers the game is built around.
namespace layers {
constexpr int Default = 0;
constexpr int Platforms = 8;              // every map collider; the ground of edge probes
constexpr int Player = 9;
constexpr int OneWayPlatforms = 10;
constexpr int MovingOneWayPlatforms = 11;
constexpr int Enemies = 12;
constexpr int EnemyProjectiles = 13;
constexpr int MovingPlatforms = 14;
constexpr int Count = 32;
}  // namespace layers

// A set of layers as bits (bit n = layer n). Converts to and from int freely.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }

    static constexpr int Everything = ~0;
    static constexpr int Nothing = 0;

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < layers::Count && (value & (1 << layer)) != 0;
    }
    static constexpr int Bit(int layer) { return layer >= 0 && layer < layers::Count ? (1 << layer) : 0; }

    // Layer number of a name, -1 for a name that is not a layer ("Nothing" is not a layer).
    static int NameToLayer(const std::string& name);
    // Name of a layer number, "" for a number without a name.
    static std::string LayerToName(int layer);
    // Mask of the named layers; unknown names add no bits, "Nothing" adds none.
    static int GetMask(std::initializer_list<std::string> names);
    static int GetMask(const std::vector<std::string>& names);
};

}  // namespace engine

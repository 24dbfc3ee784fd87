#pragma once
// Physics layers: numbers 0..31 with names, and masks made of layer bits. The names and numbers
// are the game's: it installs them at start-up (InstallNames), before the first scene is built.
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

inline constexpr int kLayerCount = 32;

struct NamedLayer {
    std::string name;
    int layer;
};

// A set of layers as bits (bit n = layer n). Converts to and from int freely.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }

    static constexpr int Everything = ~0;
    static constexpr int Nothing = 0;

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (value & (1 << layer)) != 0;
    }
    static constexpr int Bit(int layer) { return layer >= 0 && layer < kLayerCount ? (1 << layer) : 0; }

    // The layer names from now on (numbers outside 0..31 are left out).
    static void InstallNames(std::vector<NamedLayer> names);

    // Layer number of a name, -1 for a name that is not a layer ("Nothing" is not a layer).
    static int NameToLayer(const std::string& name);
    // Name of a layer number, "" for a number without a name.
    static std::string LayerToName(int layer);
    // Mask of the named layers; unknown names add no bits, "Nothing" adds none.
    static int GetMask(std::initializer_list<std::string> names);
    static int GetMask(const std::vector<std::string>& names);
};

}  // namespace engine

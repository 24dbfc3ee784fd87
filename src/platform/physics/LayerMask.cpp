#include "platform/physics/LayerMask.h"

namespace engine {

namespace {
struct NamedLayer {
    const char* name;
    int layer;
};
constexpr NamedLayer kLayers[] = {
    {"Default", layers::Default},
    {"Platforms", layers::Platforms},
    {"Player", layers::Player},
    {"OneWayPlatforms", layers::OneWayPlatforms},
    {"MovingOneWayPlatforms", layers::MovingOneWayPlatforms},
    {"Enemies", layers::Enemies},
    {"EnemyProjectiles", layers::EnemyProjectiles},
    {"MovingPlatforms", layers::MovingPlatforms},
};
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    for (const auto& l : kLayers)
        if (name == l.name) return l.layer;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const auto& l : kLayers)
        if (layer == l.layer) return l.name;
    return "";
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (const auto& n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const auto& n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

}  // namespace engine

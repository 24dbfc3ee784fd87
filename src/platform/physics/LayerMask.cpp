/*
 * Keeps one table of layer names for the whole program, replaced as a whole by InstallNames, and
 * searches it in order to turn names into numbers or mask bits and back.
 */
#include "platform/physics/LayerMask.h"

#include <utility>

namespace engine {

namespace {
std::vector<NamedLayer>& Names() {
    static std::vector<NamedLayer> names;  // filled by InstallNames, possibly during static initialisation
    return names;
}
}  // namespace

void LayerMask::InstallNames(std::vector<NamedLayer> names) {
    Names().clear();
    for (NamedLayer& l : names)
        if (l.layer >= 0 && l.layer < kLayerCount) Names().push_back(std::move(l));
}

int LayerMask::NameToLayer(const std::string& name) {
    for (const auto& l : Names())
        if (name == l.name) return l.layer;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const auto& l : Names())
        if (layer == l.layer) return l.name;
    return "";
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    // An unknown name gives -1, which Bit turns into 0. Names of layers 3 and 5 give 8 | 32 = 40.
    for (const auto& n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const auto& n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

}  // namespace engine

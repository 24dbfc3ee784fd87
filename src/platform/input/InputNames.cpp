/*
 * Holds the one installed table of input names and turns names into indexes for its users.
 */
#include "platform/input/InputNames.h"

#include <utility>

namespace engine {

namespace {
InputTable& Installed() {
    static InputTable table;  // filled by Install, possibly during static initialisation
    return table;
}
}  // namespace

int IndexOfName(const std::vector<std::string>& names, const std::string& name) {
    // The comparison is exact, including case, and the first of several equal names wins.
    for (size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

// Replaces the whole table, so indexes looked up earlier may no longer fit.
void InputTable::Install(InputTable table) { Installed() = std::move(table); }
const InputTable& InputTable::Current() { return Installed(); }

int InputAxisIndex(const std::string& name) { return IndexOfName(Installed().axes, name); }
int InputButtonIndex(const std::string& name) { return IndexOfName(Installed().buttons, name); }

}  // namespace engine

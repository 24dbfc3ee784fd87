/*
 * Keeps one table of input names for the whole process and answers lookups against it. Install
 * replaces the table as a whole, and each lookup reads what is installed at that moment. Before
 * that the lists are empty: indexes are -1 and every UI name is accepted.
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

// Matches the exact text, case included; of duplicates the first index is returned.
int IndexOfName(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

void InputTable::Install(InputTable table) { Installed() = std::move(table); }
const InputTable& InputTable::Current() { return Installed(); }

int InputAxisIndex(const std::string& name) { return IndexOfName(Installed().axes, name); }
int InputButtonIndex(const std::string& name) { return IndexOfName(Installed().buttons, name); }

bool IsUiButtonName(const std::string& name) {
    const std::vector<std::string>& names = Installed().uiButtons;
    if (names.empty()) return true;
    for (const std::string& n : names) {
        if (n.empty() || n.back() != '#') {
            if (name == n) return true;
            continue;
        }
        const size_t prefix = n.size() - 1;
        // The name needs one to nine characters after the prefix. With "Level#", "Level12"
        // matches, but "Level", "Level0" and "Level01" do not.
        if (name.size() <= prefix || name.size() > prefix + 9 || name.compare(0, prefix, n, 0, prefix) != 0) continue;
        bool number = name[prefix] != '0';
        for (size_t i = prefix; i < name.size(); ++i) number = number && name[i] >= '0' && name[i] <= '9';
        if (number) return true;
    }
    return false;
}

}  // namespace engine

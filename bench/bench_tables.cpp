// The benchmarks run with the game's layer and input tables, as the game does.
#include "common/GameTables.h"

namespace {
const int installed = [] {
    game::InstallGameTables();
    return 0;
}();
}  // namespace

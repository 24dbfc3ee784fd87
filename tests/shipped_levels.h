#pragma once
// The levels the game ships: 1, 2, ... as far as there are maps in the assets.
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<int> ShippedLevels() {
    std::vector<int> levels;
    for (int n = 1; std::filesystem::exists(std::string(CASTLE_ASSETS_DIR) + "/Resources/Level" + std::to_string(n) + ".tmx"); ++n)
        levels.push_back(n);
    return levels;
}

#pragma once
// The names the game reads: two axes and the buttons.
#include <array>
#include <string>

namespace engine {

inline constexpr std::array<const char*, 2> kInputAxes = {"Horizontal", "Vertical"};
inline constexpr std::array<const char*, 5> kInputButtons = {"Run", "Jump", "Down", "Fire", "Pause"};

inline int InputAxisIndex(const std::string& name) {
    for (size_t i = 0; i < kInputAxes.size(); ++i)
        if (name == kInputAxes[i]) return static_cast<int>(i);
    return -1;
}
inline int InputButtonIndex(const std::string& name) {
    for (size_t i = 0; i < kInputButtons.size(); ++i)
        if (name == kInputButtons[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace engine

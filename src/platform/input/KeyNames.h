#pragma once
// Keys by name, as SDL names them ("Space", "Left Shift", "Z", "F1"); names go by key position.
#include <string>
#include <vector>

namespace engine {

bool IsKeyName(const std::string& name);
// "Space, Left Shift, Z" -> {"Space", "Left Shift", "Z"}; spaces around each name are dropped.
std::vector<std::string> SplitKeyList(const std::string& list);

}  // namespace engine

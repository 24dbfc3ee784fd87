#pragma once
// Keys by name, as SDL names them ("Space", "Left Shift", "Z", "F1"); names go by key position.
// A comma in a name is written "Comma" ("Comma", "Keypad Comma"), so that every key can stand in a
// comma-separated list.
#include <string>
#include <vector>

namespace engine {

bool IsKeyName(const std::string& name);
// The key's scancode, 0 (unknown) for a name that is no key.
int KeyScancode(const std::string& name);
// The key's name, empty for a key that has none (it cannot be named in a list, so not bound).
std::string KeyName(int scancode);
// "Space, Left Shift, Z" -> {"Space", "Left Shift", "Z"}; spaces around each name are dropped.
std::vector<std::string> SplitKeyList(const std::string& list);

}  // namespace engine

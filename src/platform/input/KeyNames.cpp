/*
 * Checks key names against SDL and splits comma-separated lists of them.
 */
#include "platform/input/KeyNames.h"

#include <SDL.h>

namespace engine {

bool IsKeyName(const std::string& name) {
    return !name.empty() && SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

std::vector<std::string> SplitKeyList(const std::string& list) {
    std::vector<std::string> out;
    size_t pos = 0;
    // The <= gives a trailing comma one more pass, so "Z," yields "Z" and an empty name. Empty
    // names are kept for the caller to reject, while a blank list yields no names.
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        std::string part = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        size_t b = part.find_first_not_of(" \t"), e = part.find_last_not_of(" \t");
        if (b != std::string::npos) out.push_back(part.substr(b, e - b + 1));
        else if (comma != std::string::npos || !out.empty()) out.push_back("");  // an empty name between commas
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return out;
}

}  // namespace engine

/*
 * Translates between key names and SDL scancodes and cuts comma-separated key lists into names.
 * KeyName spells a comma out and KeyScancode turns it back before asking SDL, so a name can pass
 * through SplitKeyList whole.
 */
#include "platform/input/KeyNames.h"

#include <SDL.h>

namespace engine {

namespace {
constexpr const char kComma[] = "Comma";
}

int KeyScancode(const std::string& name) {
    if (name.empty() || name.find(',') != std::string::npos) return SDL_SCANCODE_UNKNOWN;
    std::string sdlName = name;
    // "Keypad Comma" becomes "Keypad ," here, the spelling SDL looks up.
    if (size_t at = sdlName.find(kComma); at != std::string::npos) sdlName.replace(at, sizeof kComma - 1, ",");
    return SDL_GetScancodeFromName(sdlName.c_str());
}

std::string KeyName(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return "";
    std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    if (size_t at = name.find(','); at != std::string::npos) name.replace(at, 1, kComma);
    return name;
}

bool IsKeyName(const std::string& name) { return KeyScancode(name) != SDL_SCANCODE_UNKNOWN; }

std::vector<std::string> SplitKeyList(const std::string& list) {
    std::vector<std::string> out;
    size_t pos = 0;
    // The <= gives the text after a trailing comma its own turn: "A," yields {"A", ""}, while an
    // empty or blank list yields no names at all.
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

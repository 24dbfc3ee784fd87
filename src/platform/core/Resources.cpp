#include "platform/core/Resources.h"

#include <fstream>
#include <sstream>

namespace engine {

Resources::Resources(std::string assetsDir) : root_(std::move(assetsDir)) {}

bool Resources::IsSafeName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return name.find("..") == std::string::npos;
}

std::optional<std::string> Resources::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> Resources::LoadText(const std::string& name) const {
    if (!IsSafeName(name)) return std::nullopt;
    for (const char* ext : {".tmx", ".txt", ".xml", ""})
        if (auto text = ReadFile(root_ + "/Resources/" + name + ext)) return text;
    return std::nullopt;
}

std::string Resources::Path(const std::string& relative) const { return root_ + "/" + relative; }

}  // namespace engine

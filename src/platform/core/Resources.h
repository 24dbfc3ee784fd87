#pragma once
// Read-only game data under the assets folder.
#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    explicit Resources(std::string assetsDir);
    const std::string& root() const { return root_; }
    // Text resource by name ("Level3"): assets/Resources/NAME with .tmx, .txt or .xml, or exactly NAME.
    // Names that could leave the folder (path separators, "..") find nothing.
    std::optional<std::string> LoadText(const std::string& name) const;
    // Full path of a file below the assets folder, e.g. Path("Maps/Tileset_1.png").
    std::string Path(const std::string& relative) const;
    static bool IsSafeName(const std::string& name);
    static std::optional<std::string> ReadFile(const std::string& path);

private:
    std::string root_;
};

}  // namespace engine

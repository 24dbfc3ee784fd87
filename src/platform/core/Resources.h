#pragma once
// Read-only game data under the assets folder, and the one careful way to read a file whole.
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    // What a file read accepts unless the caller asks for less.
    static constexpr size_t kMaxFileBytes = 64u << 20;

    explicit Resources(std::string assetsDir);
    const std::string& root() const { return root_; }
    // Text resource by name ("Level3"): assets/Resources/NAME with .tmx, .txt or .xml, or exactly NAME.
    // Names that could leave the folder (path separators, "..") find nothing.
    std::optional<std::string> LoadText(const std::string& name) const;
    bool HasText(const std::string& name) const { return LoadText(name).has_value(); }
    // Full path of a file below the assets folder, e.g. Path("Maps/Tileset_1.png").
    std::string Path(const std::string& relative) const;
    static bool IsSafeName(const std::string& name);
    // The whole file, if it is a regular file or a pipe of at most maxBytes. A folder, a device
    // (/dev/zero) or a socket is refused, and a FIFO without a writer reads as empty rather than
    // waiting for one. On failure `problem` (if given) says why, e.g. "is a folder, not a file".
    static std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes = kMaxFileBytes,
                                               std::string* problem = nullptr);
    // Whether a file can be written at path without waiting: it is absent (it will be made), a
    // regular file or a character device (/dev/null). A FIFO is refused, as opening it would wait
    // for a reader forever, and so are folders and sockets; `problem` says why.
    static bool IsWritableFile(const std::string& path, std::string* problem = nullptr);

private:
    std::string root_;
};

}  // namespace engine

#pragma once
// A PNG with its .atlas text: one frame a line, `NAME x y w h pivotX pivotY`, `#` comments.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"

namespace engine {

class SpriteSheet {
public:
    // path: "dir/NAME", "dir/NAME.png" or "dir/NAME.atlas" (both files must exist). Loaded once
    // per path. Null with an error line (file and line number) for a missing or broken sheet;
    // a bad line is reported and skipped, the rest of the sheet still loads.
    static std::shared_ptr<SpriteSheet> Load(const std::string& path);
    // Parses atlas text against a texture already in memory (tests, generated art).
    static std::shared_ptr<SpriteSheet> FromText(const std::string& atlasText, std::shared_ptr<Texture> texture,
                                                 const std::string& sourceName = "atlas");

    bool Has(const std::string& frame) const { return frames_.count(frame) != 0; }
    // The named frame, or an empty sprite (logged) when there is none.
    Sprite Get(const std::string& frame) const;
    // Frames PREFIX0, PREFIX1, ... sorted by their number (small_run_ -> small_run_0..3).
    std::vector<Sprite> FramesWithPrefix(const std::string& prefix) const;
    std::vector<std::string> FrameNames() const;
    int frameCount() const { return static_cast<int>(frames_.size()); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    std::shared_ptr<Texture> texture_;
    std::map<std::string, Sprite> frames_;
};

}  // namespace engine

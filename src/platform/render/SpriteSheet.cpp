/*
 * Turns atlas text and a texture into named sprites and looks them up. Load finds the two files
 * from one path, reads the text, gets the texture and hands both to FromText, which checks each
 * line and stores the good ones in a map by frame name. The lookups then copy sprites out of that
 * map, and each copy shares the sheet's texture.
 */
#include "platform/render/SpriteSheet.h"

#include <algorithm>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/Resources.h"

namespace engine {

namespace {
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
// Pixel coordinates and frame numbers; far beyond any picture is junk.
bool ParseInt(const std::string& s, int& out) {
    long long v = 0;
    // The range also keeps the sums in the bounds check of FromText within an int: two accepted
    // values add up to 2000000 at most.
    if (!ParseIntegerIn(s, -1000000, 1000000, v)) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

std::shared_ptr<SpriteSheet> SpriteSheet::Load(const std::string& path) {
    static std::map<std::string, std::shared_ptr<SpriteSheet>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    std::string base = path;
    if (EndsWith(base, ".atlas")) base.resize(base.size() - 6);
    else if (EndsWith(base, ".png")) base.resize(base.size() - 4);
    std::string atlasPath = base + ".atlas", pngPath = base + ".png";
    auto text = Resources::ReadFile(atlasPath);
    if (!text) {
        Log::Error("cannot read sprite atlas " + atlasPath);
        return nullptr;
    }
    auto texture = Texture::Load(pngPath);
    if (!texture) return nullptr;
    auto sheet = FromText(*text, texture, atlasPath);
    // Only a sheet that loaded is kept, so a failed path is tried again on the next call. The key
    // is the path as given: "a/b" and "a/b.png" are parsed into two sheets, which still share one
    // texture while the texture cache holds it.
    if (sheet) cache[path] = sheet;
    return sheet;
}

std::shared_ptr<SpriteSheet> SpriteSheet::FromText(const std::string& atlasText, std::shared_ptr<Texture> texture,
                                                   const std::string& sourceName) {
    if (!texture) return nullptr;
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->texture_ = texture;
    std::istringstream in(atlasText);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline splits at the newline only, so text with Windows line ends leaves a carriage
        // return behind.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        std::vector<std::string> f;
        std::string w;
        while (fields >> w) f.push_back(w);
        std::string where = sourceName + " line " + std::to_string(lineNo) + ": ";
        if (f.size() != 7) {
            Log::Error(where + "expected `NAME x y w h pivotX pivotY`, found " + std::to_string(f.size()) + " fields");
            continue;
        }
        Sprite s;
        s.texture = texture;
        s.name = f[0];
        if (!ParseInt(f[1], s.rect.x) || !ParseInt(f[2], s.rect.y) || !ParseInt(f[3], s.rect.w) ||
            !ParseInt(f[4], s.rect.h) || !ParseFiniteFloat(f[5], s.pivot.x) || !ParseFiniteFloat(f[6], s.pivot.y)) {
            Log::Error(where + "frame \"" + f[0] + "\" has a value that is not a number");
            continue;
        }
        // Touching the far edge is allowed: in a 64 pixel wide image x 48 with w 16 passes, x 49
        // does not.
        if (s.rect.w <= 0 || s.rect.h <= 0 || s.rect.x < 0 || s.rect.y < 0 || s.rect.x + s.rect.w > texture->width() ||
            s.rect.y + s.rect.h > texture->height()) {
            Log::Error(where + "frame \"" + f[0] + "\" lies outside the " + std::to_string(texture->width()) + "x" +
                       std::to_string(texture->height()) + " image");
            continue;
        }
        // Has to look before the assignment below, which adds the name and would make each frame
        // seem repeated.
        if (sheet->frames_.count(s.name)) Log::Warning(where + "frame \"" + f[0] + "\" given twice; the last one wins");
        sheet->frames_[s.name] = s;
    }
    return sheet;
}

Sprite SpriteSheet::Get(const std::string& frame) const {
    auto it = frames_.find(frame);
    if (it == frames_.end()) {
        Log::Warning("sprite sheet " + (texture_ ? texture_->name() : std::string()) + " has no frame \"" + frame + "\"");
        return {};
    }
    return it->second;
}

std::vector<Sprite> SpriteSheet::FramesWithPrefix(const std::string& prefix) const {
    std::vector<std::pair<int, const Sprite*>> found;
    for (auto& [name, sprite] : frames_) {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = name.substr(prefix.size());
        // Digits only, which also turns away a sign: with prefix "run_", "run_2" is taken while
        // "run_-1" and "run_2b" are left out.
        if (rest.find_first_not_of("0123456789") != std::string::npos) continue;
        int index = 0;
        if (!ParseInt(rest, index)) continue;
        found.push_back({index, &sprite});
    }
    // The map is in text order, where "run_10" comes before "run_2"; sorting by the parsed number
    // puts 2 first. Names with the same number, such as "run_1" and "run_01", both stay, in no
    // promised order.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Sprite> out;
    for (auto& f : found) out.push_back(*f.second);
    return out;
}

std::vector<std::string> SpriteSheet::FrameNames() const {
    std::vector<std::string> names;
    for (auto& kv : frames_) names.push_back(kv.first);
    return names;
}

}  // namespace engine

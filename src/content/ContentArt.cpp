/*
 * Turns named sheet frames into sprites, renderers, animators and effect templates that sit
 * correctly on objects anchored at a cell's top-left corner. Sheet loads the art, and PlacedFrames
 * or CentredFrames shifts each frame's pivot. Animated and OneShotEffect then show the first frame
 * through a renderer and hand the whole list to an animator. A missing sheet passes along that
 * path as an empty frame list, so callers get an empty look. InPipeColours stands apart,
 * recolouring a single frame and keeping the results in a map shared by all calls.
 */
#include "content/ContentArt.h"

#include <algorithm>
#include <map>
#include <utility>

#include "common/ParticleLIfe.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace game::content {

std::shared_ptr<engine::SpriteSheet> Sheet(const std::string& name) {
    std::string folder = name == "ui" ? "ui/" : "sprites/";
    return engine::SpriteSheet::Load(engine::Engine::Current().resources().Path(folder + name));
}

engine::SpriteRenderer* Look(engine::GameObject& o, const engine::Sprite& sprite, int order) {
    auto* r = o.AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->sortingOrder = order;
    return r;
}

void Animated(engine::GameObject& o, const char* sheetName, const std::string& clip, float rate, bool centred,
              engine::Vector2 at, int order) {
    auto sheet = Sheet(sheetName);
    // A null sheet yields no frames here, which is why the next step must test for empty before
    // taking the front.
    auto frames = centred ? CentredFrames(sheet.get(), clip, at) : PlacedFrames(sheet.get(), clip, at);
    Look(o, frames.empty() ? engine::Sprite{} : frames.front(), order);
    o.AddComponent<engine::Animator>(LoopController(clip, frames, rate));
}

engine::BoxCollider2D* CellBox(engine::GameObject& o, engine::Vector2 size, bool trigger) {
    // The offset puts the box's top-left corner on the object's position: a 1 by 0.5 box is
    // centred at (0.5, -0.25).
    auto* box = o.AddComponent<engine::BoxCollider2D>(size, engine::Vector2{size.x / 2, -size.y / 2});
    box->isTrigger = trigger;
    return box;
}

engine::Sprite Placed(engine::Sprite sprite, engine::Vector2 bottomCentre) {
    engine::Vector2 size = sprite.size();
    // A sprite without a size keeps its own pivot, since the division below would be by zero.
    if (size.x <= 0 || size.y <= 0) return sprite;
    // The pivot is a fraction of the frame, so the shift is divided by its size and negated. A 1
    // by 1 frame placed at (0.5, -1) gets pivot (0, 1), its top-left corner.
    sprite.pivot = {0.5f - bottomCentre.x / size.x, -bottomCentre.y / size.y};
    return sprite;
}

engine::Sprite Centred(engine::Sprite sprite, engine::Vector2 centre) {
    engine::Vector2 size = sprite.size();
    if (size.x <= 0 || size.y <= 0) return sprite;
    // Unlike Placed, y also starts from one half, because the frame's middle rather than its
    // bottom edge goes to the target.
    sprite.pivot = {0.5f - centre.x / size.x, 0.5f - centre.y / size.y};
    return sprite;
}

std::vector<engine::Sprite> PlacedFrames(const engine::SpriteSheet* sheet, const std::string& clip,
                                         engine::Vector2 bottomCentre) {
    std::vector<engine::Sprite> frames;
    if (!sheet) return frames;
    // The underscore ends the clip name, so "bone" does not also pick up a frame called "bones_0".
    for (engine::Sprite& s : sheet->FramesWithPrefix(clip + "_")) frames.push_back(Placed(s, bottomCentre));
    return frames;
}

std::vector<engine::Sprite> CentredFrames(const engine::SpriteSheet* sheet, const std::string& clip,
                                          engine::Vector2 centre) {
    std::vector<engine::Sprite> frames;
    if (!sheet) return frames;
    for (engine::Sprite& s : sheet->FramesWithPrefix(clip + "_")) frames.push_back(Centred(s, centre));
    return frames;
}

namespace {

// The three commonest opaque colours of a rectangle (0xRRGGBBAA), darkest first; fewer when it has fewer.
std::vector<uint32_t> MainColours(const engine::Texture& t, int x, int y, int w, int h) {
    std::map<uint32_t, int> counts;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) {
            uint32_t c = t.Pixel(col, row);
            // The low byte is alpha; pixels that are even slightly transparent are left out of the
            // count.
            if ((c & 0xFF) == 0xFF) ++counts[c];
        }
    std::vector<std::pair<int, uint32_t>> byCount;
    for (const auto& [c, n] : counts) byCount.push_back({n, c});
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<uint32_t> main;
    for (size_t i = 0; i < byCount.size() && i < 3; ++i) main.push_back(byCount[i].second);
    // Integer brightness weighted by 299, 587 and 114 per thousand: pure red gives 76245 and pure
    // green 149685, so red sorts as darker.
    auto luma = [](uint32_t c) { return 299 * (c >> 24) + 587 * ((c >> 16) & 0xFF) + 114 * ((c >> 8) & 0xFF); };
    std::sort(main.begin(), main.end(), [&](uint32_t a, uint32_t b) { return luma(a) < luma(b); });
    return main;
}

}  // namespace

engine::Sprite InPipeColours(const engine::Sprite& frame, const std::shared_ptr<engine::Texture>& tileset) {
    if (!frame.valid() || !tileset) return frame;
    // Made once per frame and tileset: every marker of a level shares it.
    static std::map<std::string, std::shared_ptr<engine::Texture>> made;
    const engine::PixelRect& r = frame.rect;
    // The key joins texture name, rectangle and tileset name, so two textures sharing a name would
    // share one result.
    std::string key = frame.texture->name() + "#" + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                      std::to_string(r.w) + "," + std::to_string(r.h) + "@" + tileset->name();
    auto it = made.find(key);
    std::shared_ptr<engine::Texture> texture = it != made.end() ? it->second : nullptr;
    if (it == made.end()) {
        // Tile 26 lies right below 18, so a row holds 8 tiles; 18 is then column 2, row 2, which
        // at 32 pixels a tile starts at (64, 64).
        constexpr int kPipeX = 64, kPipeY = 64, kPipeSize = 64;  // tiles 18, 19 over 26, 27
        std::vector<uint32_t> from = MainColours(*frame.texture, r.x, r.y, r.w, r.h);
        std::vector<uint32_t> to = MainColours(*tileset, kPipeX, kPipeY, kPipeSize, kPipeSize);
        // Both lists run from darkest to lightest, so equal indices pair colours of the same
        // brightness rank.
        if (from.size() == 3 && to.size() == 3) {
            std::vector<std::pair<uint32_t, uint32_t>> swaps;
            for (size_t i = 0; i < 3; ++i) swaps.push_back({from[i], to[i]});
            texture = frame.texture->Recoloured(r.x, r.y, r.w, r.h, swaps, key);
        }
        // A null result is stored too, so a frame that cannot be recoloured is not counted again
        // on the next call.
        made[key] = texture;
    }
    if (!texture) return frame;
    engine::Sprite s = frame;
    s.texture = texture;
    // The new texture holds just this frame, so the rectangle restarts at the origin while the
    // pivot copied from the frame still fits.
    s.rect = {0, 0, r.w, r.h};
    return s;
}

std::shared_ptr<engine::AnimatorController> LoopController(const std::string& state, std::vector<engine::Sprite> frames,
                                                           float frameRate) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState(state, engine::AnimationClip::FromFrames(state, std::move(frames), frameRate, true));
    return c;
}

engine::Template OneShotEffect(const char* name, const char* clip, engine::Vector2 centreOrFeet, bool centred,
                               float frameRate, bool loop, float life) {
    // The lambda copies the clip pointer, not its text, so the text must outlive the template, as
    // a string literal does.
    return engine::Template(name, [=](engine::GameObject& o) {
        auto sheet = Sheet("fx");
        std::vector<engine::Sprite> sprites =
            centred ? CentredFrames(sheet.get(), clip, centreOrFeet) : PlacedFrames(sheet.get(), clip, centreOrFeet);
        auto* r = o.AddComponent<engine::SpriteRenderer>();
        r->sortingOrder = kEffectOrder;
        // Must come before the list is moved into the clip below, which leaves nothing dependable
        // to read.
        if (!sprites.empty()) r->sprite = sprites.front();
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("play", engine::AnimationClip::FromFrames(clip, std::move(sprites), frameRate, loop));
        o.AddComponent<engine::Animator>(c);
        // The lifetime is independent of the clip's length: at 16 frames a second, a life of 0.3
        // has time for about 4.8 frames.
        o.AddComponent<ParticleLIfe>()->timeLife = life;
    });
}

}  // namespace game::content

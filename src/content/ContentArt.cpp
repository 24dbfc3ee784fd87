#include "content/ContentArt.h"

#include "platform/core/Engine.h"

namespace game::content {

std::shared_ptr<engine::SpriteSheet> Sheet(const std::string& name) {
    std::string folder = name == "ui" ? "ui/" : "sprites/";
    return engine::SpriteSheet::Load(engine::Engine::Current().resources().Path(folder + name));
}

engine::Sprite Placed(engine::Sprite sprite, engine::Vector2 bottomCentre) {
    engine::Vector2 size = sprite.size();
    if (size.x <= 0 || size.y <= 0) return sprite;
    sprite.pivot = {0.5f - bottomCentre.x / size.x, -bottomCentre.y / size.y};
    return sprite;
}

engine::Sprite Centred(engine::Sprite sprite, engine::Vector2 centre) {
    engine::Vector2 size = sprite.size();
    if (size.x <= 0 || size.y <= 0) return sprite;
    sprite.pivot = {0.5f - centre.x / size.x, 0.5f - centre.y / size.y};
    return sprite;
}

std::vector<engine::Sprite> PlacedFrames(const engine::SpriteSheet* sheet, const std::string& clip,
                                         engine::Vector2 bottomCentre) {
    std::vector<engine::Sprite> frames;
    if (!sheet) return frames;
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

std::shared_ptr<engine::AnimatorController> LoopController(const std::string& state, std::vector<engine::Sprite> frames,
                                                           float frameRate) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState(state, engine::AnimationClip::FromFrames(state, std::move(frames), frameRate, true));
    return c;
}

}  // namespace game::content

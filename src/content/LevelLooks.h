#pragma once
// Looks of level objects whose appearance depends on fields the level loader sets after the
// copy is made (the passage marker's type): chosen when they start.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"

namespace engine {
class SpriteRenderer;
}

namespace game::content {

// On a HiddenObject: the entrance (arrow down) or the exit (arrow up) of a hidden passage, in the
// colours of the level's pipes.
class MarkerLook : public engine::Component {
public:
    void Start() override;
};

// On a CheckPoint: the flag raised while the next respawn is at this checkpoint, low otherwise.
class CheckPointLook : public engine::Component {
public:
    engine::Sprite low, raised;
    void Update() override;
};

// On a falling platform: shakes while it drops.
class FallingLook : public engine::Component {
public:
    void Update() override;
};

// On the sea level's water body: its water is drawn over the bonus room the "fall" marker lies in
// and nothing else (not the rock around it), and behind the room's objects, so the player, the
// fish and the coins show in their own colours. The room is the open stretch of the map's "main"
// tile layer around the marker, along its row and its column. The body itself (the swimming zone)
// keeps its size.
class WaterLook : public engine::Component {
public:
    void Start() override;
    engine::Rect room() const { return room_; }  // world units; empty when the water stays as it was

private:
    engine::Rect room_{0, 0, 0, 0};
};

// On the level loader: the trap liquids (lava, and acid in the rain forest: tiles 21 and 22 of a
// level tileset) move. Each liquid cell gets a picture over its tile, and all of them step through
// the surface wave's frames together, a few times a second of game time (still while paused).
class LiquidLook : public engine::Component {
public:
    static constexpr int kSurfaceTile = 21, kBodyTile = 22;
    static constexpr float kFramesPerSecond = 6;

    void Start() override;
    void Update() override;
    size_t cells() const { return surface_.size() + body_.size(); }
    int frame() const { return frame_; }

private:
    struct Cells {
        std::vector<engine::Sprite> frames;
        std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
        size_t size() const { return renderers.size(); }
    };
    void Show(int frame);
    Cells surface_, body_;
    int frame_ = 0;
};

}  // namespace game::content

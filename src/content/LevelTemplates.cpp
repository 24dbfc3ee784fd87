#include "content/LevelTemplates.h"

#include <string>
#include <vector>

#include "content/BlockTemplates.h"
#include "content/ContentArt.h"
#include "content/EnemyTemplates.h"
#include "content/LevelLooks.h"
#include "level/FallDown.h"
#include "level/LevelLoad.h"
#include "level/MovingPlatform.h"
#include "level/PathMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "common/Layers.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "common/HiddenObject.h"

namespace game {

namespace {

using content::kCellBottom;
using content::kCellCentre;
using engine::Vector2;

using content::CellBox;
using content::kEnemyOrder;
using content::kObjectOrder;
using content::kWaterOrder;
using content::Look;

engine::Template Static(const char* name, const char* frame, Vector2 bottomCentre) {
    return engine::Template(name, [=](engine::GameObject& o) {
        if (auto sheet = content::Sheet("objects")) Look(o, content::Placed(sheet->Get(frame), bottomCentre));
    });
}

// A platform hanging from the top of its cell, centred on it; the player lands on it from above.
void PlatformBody(engine::GameObject& o, const char* frames, float width) {
    o.layer = layers::MovingOneWayPlatforms;
    auto sheet = content::Sheet("objects");
    std::vector<engine::Sprite> sprites;
    if (sheet)
        for (const engine::Sprite& s : sheet->FramesWithPrefix(std::string(frames) + "_"))
            sprites.push_back(content::Placed(s, {0.5f, -s.size().y}));
    Look(o, sprites.empty() ? engine::Sprite{} : sprites.front());
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("idle", engine::AnimationClip::FromFrames(frames, {sprites.empty() ? engine::Sprite{} : sprites[0]}));
    if (sprites.size() > 1)
        c->AddState("shake", engine::AnimationClip::FromFrames(frames, {sprites[0], sprites[1]}, 20));
    o.AddComponent<engine::Animator>(c);
    o.AddComponent<engine::BoxCollider2D>(Vector2{width, 0.5f}, Vector2{0.5f, -0.25f});
}

// How a moving platform travels: offsets from where it is placed, back and forth between the
// ends, with a rest at each end long enough to step on or off.
struct Travel {
    std::vector<engine::Vector3> path;
    float speed;
    std::vector<float> delays;
};

engine::Template MovingPlatformTemplate(const char* name, MovingPlatform::Type type, const char* frames, float width,
                                        Travel travel) {
    return engine::Template(name, [=](engine::GameObject& o) {
        PlatformBody(o, frames, width);
        o.AddComponent<MovingPlatform>()->currentType = type;
        auto* path = o.AddComponent<PathMovement>();
        path->Path = travel.path;
        path->LoopPath = false;
        path->Speed = travel.speed;
        path->Delays = travel.delays;
    });
}

// Rises from its place to four cells higher: onto a wall, up to coins.
engine::Template VerticalPlatform() {
    return MovingPlatformTemplate("verticalMovingPlatform", MovingPlatform::Type::Vertical, "platform", 3,
                                  {{{0, 0, 0}, {0, 4, 0}}, 1.5f, {1, 1}});
}

// Ferries across a pit of four cells.
engine::Template HorizontalPlatform() {
    return MovingPlatformTemplate("horizontalMovingPlatform", MovingPlatform::Type::horizontal, "platform", 3,
                                  {{{0, 0, 0}, {4, 0, 0}}, 2, {0.5f, 0.5f}});
}

// A small platform climbing in two steps up and right, then back.
engine::Template ZigzagPlatform() {
    return MovingPlatformTemplate("zigzagMovingPlatform", MovingPlatform::Type::zigzag, "platform_small", 2,
                                  {{{0, 0, 0}, {2, 2, 0}, {4, 0, 0}, {6, 2, 0}}, 1.5f, {0.5f, 0, 0, 0.5f}});
}

// Drops away once the player touches it, slowly enough to jump off again. Its box is a trigger
// (as the map's ground is): the motor stands on it, and it hears the player standing there.
engine::Template GravityPlatform() {
    return engine::Template("gravityPlatform", [](engine::GameObject& o) {
        PlatformBody(o, "platform_gravity", 3);
        o.GetComponent<engine::BoxCollider2D>()->isTrigger = true;
        o.AddComponent<FallDown>()->speedFall = 3;
        o.AddComponent<PlatformGravity>();
    });
}

engine::Template Finish() {
    return engine::Template("finishPre", [](engine::GameObject& o) {
        // A ten-cell pole standing on the ground, the flag at its top, the castle gate further right.
        auto sheet = content::Sheet("objects");
        if (!sheet) return;
        for (float bottom : {-1.0f, 4.0f}) {
            engine::GameObject* pole = o.scene().CreateObject("Pole", &o);
            pole->transform().SetLocalPosition({0.5f, bottom, 0});
            Look(*pole, content::Placed(sheet->Get("finish_pole_0"), {0, 0}));
        }
        engine::GameObject* flag = o.scene().CreateObject("Flag", &o);
        flag->transform().SetLocalPosition({0.5f, 8.75f, 0});
        auto flagFrames = sheet->FramesWithPrefix("finish_flag_");
        Look(*flag, flagFrames.empty() ? engine::Sprite{} : flagFrames.front(), kObjectOrder + 1);
        flag->AddComponent<engine::Animator>(content::LoopController("wave", flagFrames, 4));
        engine::GameObject* gate = o.scene().CreateObject("Gate", &o);
        gate->transform().SetLocalPosition({6, -1, 0});
        Look(*gate, content::Placed(sheet->Get("gate_0"), {0, 0}), kObjectOrder - 1);
    });
}

}  // namespace

void FillLevelTemplates(LevelLoad& load) {
    load.bonusBlockPre = content::BlockTemplate("bonusBlockPre");
    load.destroyableBlockPre = content::BlockTemplate("destroyableBlockPre");
    load.hidenBlockPre = engine::Template("hidenBlockPre", [](engine::GameObject& o) {
        o.AddComponent<HiddenObject>();
        // The zone over the pipe's mouth: a character standing anywhere on the 2-wide pipe is in it.
        o.AddComponent<engine::BoxCollider2D>(Vector2{2, 1}, Vector2{0, -0.5f})->isTrigger = true;
        Look(o, engine::Sprite{}, kObjectOrder);
        o.AddComponent<content::MarkerLook>();
    });
    // The catalogues: the map's name, the template field (the template's name) and its builder.
    load.groupTemplates = {
        {"checkpoint", Static("checkPointPre", "checkpoint_0", kCellBottom)},
        {"finish", Finish()},
        {"coins", content::CoinTemplate()},
        {"stand_destroy_blocks", content::StandBlockTemplate()},
        {"trampoline", content::TrampolineTemplate()},
        {"enemies_obstacles", engine::Template("enemyObstacle", [](engine::GameObject& o) {
             o.tag = "EnemyObstacle";
             CellBox(o, {1, 1}, true);  // walls for enemies only; never drawn in play
         })},
        {"platform_vertical", VerticalPlatform()},
        {"platform_vertical_multiple", VerticalPlatform()},
        {"platform_motor", VerticalPlatform()},
        {"platform_motor_big", VerticalPlatform()},
        {"platform_horizontal", HorizontalPlatform()},
        {"platform_gravity", GravityPlatform()},
        {"platform_zigzag", ZigzagPlatform()},
    };
    load.enemyTemplates = content::EnemyTemplates();
    load.skeletonPre1 = content::SkeletonTemplate(1);
    load.skeletonPre2 = content::SkeletonTemplate(2);
    load.skeletonPre3 = content::SkeletonTemplate(3);
    load.skeletonPre4 = content::SkeletonTemplate(4);
    load.waterTemplate = engine::Template("waterTemplate", [](engine::GameObject& o) {
        // A one-unit square the loader stretches over the bonus area. Only a plain corner of the
        // water frame is used: stretched that far, its sparkles would turn into big light boxes.
        if (auto sheet = content::Sheet("objects")) {
            engine::Sprite water = content::Centred(sheet->Get("water_0"), {0, 0});
            water.rect.w = water.rect.h = 4;
            water.pixelsPerUnit = 4;
            Look(o, water, kWaterOrder);
        }
    });
}

}  // namespace game

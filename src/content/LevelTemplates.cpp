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
#include "player/ControllerPhysicsVolume2D.h"
#include "enemies/BossWall.h"
#include "session/LevelGoals.h"
#include "session/Water.h"

namespace game {

namespace {

using content::kCellBottom;
using engine::Vector2;

using content::CellBox;
using content::kObjectOrder;
using content::kWaterOrder;
using content::Look;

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
        // Each end is reached on the point itself (a step covers 0.03 to 0.04 cells and never
        // overshoots): stopping up to 0.1 short would leave a lift at rest above the ground
        // line, a lip that a player walking on from the ground falls in front of.
        path->MinDistanceToGoal = 0.01f;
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
        o.AddComponent<content::FallingLook>();
    });
}

// A box of `size` whose bottom centre is at `bottomCentre` (relative to the object).
engine::BoxCollider2D* StandingBox(engine::GameObject& o, Vector2 size, Vector2 bottomCentre, bool trigger) {
    auto* box = o.AddComponent<engine::BoxCollider2D>(size, Vector2{bottomCentre.x, bottomCentre.y + size.y / 2});
    box->isTrigger = trigger;
    return box;
}

// A flag on a post standing in its cell; it is raised while the next respawn is here.
engine::Template CheckPointTemplate() {
    return engine::Template("checkPointPre", [](engine::GameObject& o) {
        o.AddComponent<CheckPoint>();
        StandingBox(o, {1, 2}, kCellBottom, true);
        auto sheet = content::Sheet("objects");
        engine::Sprite low = sheet ? content::Placed(sheet->Get("checkpoint_0"), kCellBottom) : engine::Sprite{};
        engine::Sprite raised = sheet ? content::Placed(sheet->Get("checkpoint_on_0"), kCellBottom) : engine::Sprite{};
        Look(o, low);
        auto* look = o.AddComponent<content::CheckPointLook>();
        look->low = low;
        look->raised = raised;
    });
}

engine::Template FinishTemplate() {
    return engine::Template("finishPre", [](engine::GameObject& o) {
        // A ten-cell pole standing on the ground, the flag at its top, the castle gate further right.
        // Touching the pole lowers the flag; walking into the gate's door (or over it) ends the level.
        StandingBox(o, {0.5f, 10}, kCellBottom, true);
        auto* finish = o.AddComponent<Finish>();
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
        finish->flagObj = flag;
        engine::GameObject* gate = o.scene().CreateObject("Gate", &o);
        gate->transform().SetLocalPosition({6, -1, 0});
        Look(*gate, content::Placed(sheet->Get("gate_0"), {0, 0}), kObjectOrder - 1);
        gate->AddComponent<CastleGate>();
        // The door, and the doorway's column far above it: a player jumping over the door at full
        // speed goes in too, instead of landing behind the gate with no way on.
        StandingBox(*gate, {1, 100}, {0, 0}, true);
    });
}

// The sea level's water, a one-unit square the loader stretches over the bonus area: the player
// swims in it (short strokes, as many as he likes) and is splashed going in and out.
// A cell of a boss hall's wall: solid ground for everyone while it stands, drawn as a stone block.
engine::Template BossWallTemplate(const char* name, bool closesBehind) {
    return engine::Template(name, [closesBehind](engine::GameObject& o) {
        o.layer = layers::Platforms;
        CellBox(o, {1, 1}, false);
        auto sheet = content::Sheet("objects");
        engine::Sprite stone = sheet ? sheet->Get("block2_0") : engine::Sprite{};
        Look(o, content::Placed(stone, kCellBottom), kObjectOrder);
        o.AddComponent<BossWall>()->closesBehind = closesBehind;
    });
}

engine::Template WaterTemplate() {
    return engine::Template("waterTemplate", [](engine::GameObject& o) {
        o.AddComponent<engine::BoxCollider2D>(Vector2{1, 1})->isTrigger = true;
        auto* water = o.AddComponent<Water>();
        water->WaterEntryEffect = content::OneShotEffect("WaterEntryEffect", "splash", {0, -0.5f}, false, 12, false, 0.4f);
        auto* swim = o.AddComponent<ControllerPhysicsVolume2D>();
        swim->BehaviorParameters.JumpRestrictions = CharacterBehaviorParameters::CanJumpAnywhereAnyNumberOfTimes;
        swim->BehaviorParameters.JumpHeight = 1.5f;
        swim->BehaviorParameters.MovementSpeed = swim->BehaviorParameters.WalkSpeed = 5;
        swim->BehaviorParameters.RunSpeed = 7;
        // Only a plain corner of the water frame is drawn: stretched that far, its sparkles would
        // turn into big light boxes.
        if (auto sheet = content::Sheet("objects")) {
            engine::Sprite look = content::Centred(sheet->Get("water_0"), {0, 0});
            look.rect.w = look.rect.h = 4;
            look.pixelsPerUnit = 4;
            Look(o, look, kWaterOrder);
            o.AddComponent<content::WaterLook>();
        }
    });
}

// A piece of an enemy wall, never drawn in play. The piece itself starts on "Default", which no
// motor collides with: the player walks through; once he has left it, it closes behind him, and
// his death opens it again (CharacterBehavior moves it between the layers). Its core, on a layer
// only the enemies' motors collide with, turns enemies whatever the piece's layer is.
engine::Template EnemyObstacleTemplate() {
    return engine::Template("enemyObstacle", [](engine::GameObject& o) {
        o.tag = "EnemyObstacle";
        CellBox(o, {1, 1}, true);
        engine::GameObject* core = o.scene().CreateObject("EnemyWall", &o);
        core->layer = layers::EnemyWalls;
        CellBox(*core, {1, 1}, true);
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
        {"checkpoint", CheckPointTemplate()},
        {"finish", FinishTemplate()},
        {"coins", content::CoinTemplate()},
        {"stand_destroy_blocks", content::StandBlockTemplate()},
        {"trampoline", content::TrampolineTemplate()},
        {"enemies_obstacles", EnemyObstacleTemplate()},
        {"platform_vertical", VerticalPlatform()},
        {"platform_vertical_multiple", VerticalPlatform()},
        {"platform_motor", VerticalPlatform()},
        {"platform_motor_big", VerticalPlatform()},
        {"platform_horizontal", HorizontalPlatform()},
        {"platform_gravity", GravityPlatform()},
        {"platform_zigzag", ZigzagPlatform()},
        {"boss_gate", BossWallTemplate("bossGatePre", false)},
        {"boss_door", BossWallTemplate("bossDoorPre", true)},
    };
    load.enemyTemplates = content::EnemyTemplates();
    load.skeletonPre1 = content::SkeletonTemplate(1);
    load.skeletonPre2 = content::SkeletonTemplate(2);
    load.skeletonPre3 = content::SkeletonTemplate(3);
    load.skeletonPre4 = content::SkeletonTemplate(4);
    load.waterTemplate = WaterTemplate();
}

}  // namespace game

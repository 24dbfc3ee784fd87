#include "content/GameScene.h"

#include <map>
#include <string>

#include "content/AudioTemplate.h"
#include "content/CharacterTemplate.h"
#include "content/EnemyTemplates.h"
#include "content/LevelTemplates.h"
#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/core/StateReport.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/CameraController.h"
#include "player/CharacterBehavior.h"
#include "player/InputManager.h"
#include "common/GameManager.h"
#include "session/LevelManager.h"
#include "ui/BackgroundLook.h"
#include "ui/TouchButtons.h"

namespace game::content {

namespace {

constexpr int kBackgroundOrder = -100;

engine::Ref<CharacterBehavior> reportedPlayer;
std::optional<PlayedMap> playedMap;

engine::GameObject* BuildCamera(engine::Scene& scene) {
    engine::GameObject* o = scene.CreateObject("Main Camera");
    auto* camera = o->AddComponent<engine::Camera>();
    camera->orthographicSize = kOrthographicSize;
    camera->backgroundColor = {0.55f, 0.78f, 0.93f, 1};
    // The view's box; measured by the controller, never a collider anything meets.
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->isTrigger = true;
    box->SetEnabled(false);
    o->AddComponent<CameraController>();
    // The first view starts at the level's left edge.
    float halfWidth = kOrthographicSize * engine::Screen::aspect();
    o->transform().SetPosition({halfWidth, kCameraY, kCameraZ});

    engine::GameObject* background = scene.CreateObject("Background", o);
    background->transform().SetLocalPosition({0, 0, 10});
    auto* look = background->AddComponent<BackgroundLook>();
    look->viewHeightWithoutCamera = 2 * kOrthographicSize;
    auto* farLayer = background->AddComponent<engine::SpriteRenderer>();
    farLayer->sortingOrder = kBackgroundOrder;
    look->farLayer = farLayer;
    engine::GameObject* nearObject = scene.CreateObject("BackgroundNear", background);
    auto* nearLayer = nearObject->AddComponent<engine::SpriteRenderer>();
    nearLayer->sortingOrder = kBackgroundOrder + 1;
    look->nearLayer = nearLayer;
    return o;
}

void BuildTouchButtons(engine::Scene& scene) {
    engine::GameObject* o = scene.CreateObject("TouchControls");
    o->AddComponent<engine::Canvas>()->sortingOrder = 10;
    o->AddComponent<engine::RectTransform>()->Stretch();
    o->AddComponent<TouchButtons>();
}

}  // namespace

void BuildGameScene(engine::Scene& scene) {
    scene.CreateObject("GameManager")->AddComponent<GameManager>();
    scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
    auto* load = scene.CreateObject("LevelLoad")->AddComponent<LevelLoad>();
    FillLevelTemplates(*load);
    if (playedMap) {
        load->mapTextOverride = playedMap->text;
        load->mapSourceName = playedMap->sourceName;
        load->mapImageFolder = playedMap->imageFolder;
    }
    BuildCamera(scene);
    // Before the character, so that each frame's input reaches it in the same frame.
    scene.CreateObject("InputManager")->AddComponent<InputManager>();
    engine::GameObject* player = scene.CreateObject("Player");
    BuildCharacter(*player);
    load->playerPre = player;
    reportedPlayer = player->GetComponent<CharacterBehavior>();
    scene.Instantiate(AudioManagerTemplate(), {0, 0, 0});
    BuildTouchButtons(scene);
}

void PlayMap(std::optional<PlayedMap> map) { playedMap = std::move(map); }

void RegisterGameReport() {
    engine::StateReport::Add("player", [](engine::JsonWriter& w) {
        CharacterBehavior* c = reportedPlayer.get();
        if (!c) {
            w.Null();
            return;
        }
        engine::Vector3 p = c->transform().position();
        engine::CharacterMotor* motor = c->controller();
        w.BeginObject();
        w.Field("x", p.x).Field("y", p.y);
        w.Field("facingRight", c->isFacingRight());
        w.Field("currentState", static_cast<int>(c->currentState));
        w.Field("IsDead", c->BehaviorState.IsDead);
        w.Field("grounded", motor ? motor->State().IsGrounded : false);
        w.EndObject();
    });
    // What the attempt changed: hearts, coins, power-up, shield, where the character is, and
    // how many copies of each template are still active (what was collected, broken, released).
    engine::StateReport::Add("hearts", [](engine::JsonWriter& w) { w.Int(GameManager::_heart); });
    engine::StateReport::Add("coins", [](engine::JsonWriter& w) { w.Int(GameManager::CoinsThisAttempt()); });
    engine::StateReport::Add("power", [](engine::JsonWriter& w) {
        CharacterBehavior* c = reportedPlayer.get();
        const char* names[] = {"small", "big", "flower"};
        int state = c ? static_cast<int>(c->currentState) : 0;
        w.String(state >= 0 && state <= 2 ? names[state] : "small");
    });
    engine::StateReport::Add("shield", [](engine::JsonWriter& w) {
        CharacterBehavior* c = reportedPlayer.get();
        w.Double(c ? c->shieldSecondsLeft() : 0);
    });
    engine::StateReport::Add("inBonusArea", [](engine::JsonWriter& w) {
        CharacterBehavior* c = reportedPlayer.get();
        w.Bool(c && c->inBonusArea());
    });
    engine::StateReport::Add("live", [](engine::JsonWriter& w) {
        std::map<std::string, int> live;
        for (const auto& o : engine::Engine::Current().scene().objects())
            if (!o->templateName.empty() && o->activeInHierarchy()) ++live[o->templateName];
        w.BeginObject();
        for (const auto& [name, count] : live) w.Field(name, count);
        w.EndObject();
    });
    engine::StateReport::Add("camera", [](engine::JsonWriter& w) {
        CameraController* camera = CameraController::Instance();
        if (!camera) {
            w.Null();
            return;
        }
        engine::Vector3 p = camera->transform().position();
        w.BeginObject().Field("x", p.x).Field("y", p.y).Field("followsPlayer", camera->FollowsPlayer).EndObject();
    });
    engine::StateReport::Add("enemies", [](engine::JsonWriter& w) { WriteEnemies(w, engine::Engine::Current().scene()); });
}

}  // namespace game::content

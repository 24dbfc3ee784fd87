#include "content/GameScene.h"

#include "content/LevelLooks.h"

#include <array>
#include <map>
#include <string>

#include "content/AudioTemplate.h"
#include "content/CharacterTemplate.h"
#include "content/EnemyTemplates.h"
#include "content/HudLayout.h"
#include "content/LevelLooks.h"
#include "content/LevelTemplates.h"
#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/StateReport.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/CameraController.h"
#include "player/CharacterBehavior.h"
#include "player/InputManager.h"
#include "common/GameManager.h"
#include "session/LevelManager.h"
#include "ui/BackgroundManager.h"
#include "ui/ScaleBackground.h"
#include "ui/TouchButtons.h"

namespace game::content {

namespace {

constexpr int kBackgroundOrder = -100;

engine::EngineLocal<engine::Ref<CharacterBehavior>> reported;
engine::Ref<CharacterBehavior>& reportedPlayer = reported.value;
// Set by the program (or a test) before the engine is made, for the play scenes to come.
std::optional<PlayedMap> playedMap;

// The background chooser and its two layers, on children of the camera so that they stay in view.
void BuildBackground(engine::Scene& scene, engine::GameObject& camera) {
    auto picture = [&](const std::string& name) {
        auto texture = engine::Texture::Load(scene.engine().resources().Path("backgrounds/" + name + ".png"));
        return texture ? engine::Sprite::FromTexture(texture) : engine::Sprite{};
    };
    std::array<engine::GameObject*, 2> layers{};
    for (int i = 0; i < 2; ++i) {
        layers[i] = scene.CreateObject(i == 0 ? "Background" : "BackgroundNear", &camera);
        layers[i]->transform().SetLocalPosition({0, 0, 10});
        layers[i]->AddComponent<engine::SpriteRenderer>()->sortingOrder = kBackgroundOrder + i;
        layers[i]->AddComponent<ScaleBackground>();
    }
    auto* manager = layers[0]->AddComponent<BackgroundManager>();
    manager->layer1List = {picture("bg_desert_far"), picture("bg_forest_far"), picture("bg_west_far"),
                           picture("bg_bonus_sea"), picture("bg_bonus"), picture("bg_castle"), picture("bg_seaside_far")};
    manager->layer2List = {picture("bg_desert_near"), picture("bg_forest_near"), picture("bg_west_near"),
                           picture("bg_seaside_near")};
    // Until a map says otherwise, the castle style (the chooser's own default): the hall, and in
    // front of it an empty picture of the same size, which scales like the others.
    for (int i = 0; i < 2; ++i) manager->layerBg[i] = layers[i]->GetComponent<engine::SpriteRenderer>();
    engine::Sprite hall = manager->layer1List[BackgroundManager::kCastle];
    engine::Sprite empty;
    empty.rect = {0, 0, hall.rect.w, hall.rect.h};
    empty.pixelsPerUnit = hall.pixelsPerUnit;
    manager->layerBg[0]->sprite = hall;
    manager->layerBg[1]->sprite = empty;
}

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
    float halfWidth = kOrthographicSize * camera->aspect();
    o->transform().SetPosition({halfWidth, kCameraY, kCameraZ});

    BuildBackground(scene, *o);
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
    load->gameObject().AddComponent<content::LiquidLook>();
    if (playedMap) {
        load->mapTextOverride = playedMap->text;
        load->mapSourceName = playedMap->sourceName;
        load->mapImageFolder = playedMap->imageFolder;
    }
    BuildCamera(scene);
    // Before the character, so that each frame's input reaches it in the same frame.
    auto* input = scene.CreateObject("InputManager")->AddComponent<InputManager>();
    engine::GameObject* player = scene.CreateObject("Player");
    BuildCharacter(*player);
    load->playerPre = player;
    reportedPlayer = player->GetComponent<CharacterBehavior>();
    scene.Instantiate(AudioManagerTemplate(), {0, 0, 0});
    BuildTouchButtons(scene);
    BuildHud(scene);
    BuildIntro(scene, input);
    KeepAdsControl(scene);
    // A stored level with no map (maps removed since, or progress from a build with more levels)
    // would open an empty level: the player is sent home, where he can choose one, and nothing
    // stored is changed.
    const int32_t level = engine::SettingsStore::Instance().GetInt("CurrentLevel", 0);
    if (!playedMap && !scene.engine().resources().HasText("Level" + std::to_string(level)) &&
        scene.engine().HasScene("Home")) {
        engine::Log::Warning("level " + std::to_string(level) + " has no map: back to the home screen");
        scene.engine().LoadScene("Home");
    }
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
    engine::StateReport::Add("bonusTrips", [](engine::JsonWriter& w) {
        CharacterBehavior* c = reportedPlayer.get();
        w.Int(c ? c->bonusTrips() : 0);
    });
    engine::StateReport::Add("atGate", [](engine::JsonWriter& w) {
        CharacterBehavior* c = reportedPlayer.get();
        w.Bool(c && c->reachedGate());
    });
    engine::StateReport::Add("live", [](engine::JsonWriter& w) {
        std::map<std::string, int> live;
        for (const auto& o : engine::Engine::Current().scene().objects())
            if (!o->templateName.empty() && o->activeInHierarchy()) ++live[o->templateName];
        w.BeginObject();
        for (const auto& [name, count] : live) w.Field(name, count);
        w.EndObject();
    });
    // Where the next respawn puts the player: the map's start or the last checkpoint touched.
    engine::StateReport::Add("checkpoint", [](engine::JsonWriter& w) {
        LevelManager* manager = LevelManager::Instance.get();
        if (!manager) {
            w.Null();
            return;
        }
        w.BeginObject().Field("x", manager->currentCheckPoint.x).Field("y", manager->currentCheckPoint.y).EndObject();
    });
    // The background style shown: the level's, or CAVE / UNDER in a bonus area.
    engine::StateReport::Add("background", [](engine::JsonWriter& w) {
        auto* background = dynamic_cast<BackgroundManager*>(GameManager::_background.get());
        if (background) w.String(BackgroundManager::StyleName(background->ShownStyle()));
        else w.Null();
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

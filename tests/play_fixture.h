#pragma once
// The real play scene, stepped frame by frame at 60 frames a second, with the character, the
// camera and the input as a player meets them, on an in-memory settings store.
//   PlayWorld   opens the play scene on a shipped level or on a map text (as `castlerun --map`
//               plays a file) and has the input and the live-object counts;
//   PlayScene   runs on a shipped level: the character's object, its motor and the camera.
// Small maps written for a case: game_fixture.h.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "character_fixture.h"
#include "shipped_levels.h"
#include "common/GameManager.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "enemies/GiveDamageToPlayer.h"
#include "enemies/Snail.h"
#include "platform/core/Engine.h"
#include "platform/input/VirtualInput.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/settings/SettingsStore.h"
#include "player/CameraController.h"
#include "player/CharacterBehavior.h"
#include "ui/OpenGame.h"

namespace play_test {

using namespace engine;
using game::CharacterBehavior;

inline std::string ShippedMap(int level) {
    std::ifstream in(std::string(CASTLE_ASSETS_DIR) + "/Resources/Level" + std::to_string(level) + ".tmx");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An in-memory settings store in place of the player's, for the whole life of the test's engine.
struct InMemorySettings {
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    SettingsStore* previousStore = SettingsStore::SetInstance(store.get());
    ~InMemorySettings() { SettingsStore::SetInstance(previousStore); }
};

// The settings come first: they outlive the engine.
class PlayWorld : protected InMemorySettings, public character_test::FrameWorld {
protected:
    void TearDown() override { game::content::PlayMap(std::nullopt); }

    // Opens the play scene on level `level`: its shipped map, or `mapText` when given. Unless
    // `withIntro` is set the intro's curtains are gone at once, and the input reaches the character
    // from the first frame.
    void OpenPlayScene(int level, const std::string& mapText = "") {
        store->SetInt("CurrentLevel", level);
        if (!mapText.empty()) game::content::PlayMap(game::content::PlayedMap{mapText, "test.tmx", ""});
        game::RegisterGameScenes(engine);
        ASSERT_TRUE(engine.LoadSceneNow("Game"));
        if (!withIntro)
            if (auto* intro = engine.scene().FindComponent<game::OpenGame>()) intro->gameObject().SetActive(false);
    }
    bool withIntro = false;

    VirtualInput& Input() { return engine.GetSystem<VirtualInput>(); }
    void Press(const std::string& button) { Input().PressButton(button); }
    void Release(const std::string& button) { Input().ReleaseButton(button); }
    void Walk(float axis) { Input().SetAxis("Horizontal", axis); }

    // Active objects copied from a template of that name.
    int Live(const std::string& templateName) {
        int n = 0;
        for (const auto& o : engine.scene().objects())
            if (o->templateName == templateName && o->activeInHierarchy()) ++n;
        return n;
    }
    GameObject* FirstLive(const std::string& templateName) {
        for (const auto& o : engine.scene().objects())
            if (o->templateName == templateName && o->activeInHierarchy()) return o.get();
        return nullptr;
    }
};

class PlayScene : public PlayWorld {
protected:
    // Opens the play scene on level `level`, on `mapText` instead of the shipped map when given.
    void Play(int level, const std::string& mapText = "") {
        OpenPlayScene(level, mapText);
        player = engine.scene().FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        character = player->GetComponent<CharacterBehavior>();
        motor = player->GetComponent<CharacterMotor>();
        camera = game::CameraController::Instance();
        engine.Step(character_test::kFrame);
    }
    // Puts the character at rest with his feet at (x, feetY).
    void PlaceAt(float x, float feetY) {
        character->RespawnAt({x, feetY - motor->ColliderBottomPosition().y + player->transform().position().y + 0.01f, 0});
        motor->SetForce({0, 0});
    }
    // Takes the level's enemies (and what they have thrown) out, for runs about something else.
    void ClearEnemies() {
        for (const auto& o : engine.scene().objects())
            if (o->GetComponent<game::GiveDamageToPlayer>() || o->GetComponent<game::Snail>()) o->SetActive(false);
    }
    float Feet() const { return motor->ColliderBottomPosition().y; }
    Vector3 At() const { return player->transform().position(); }

    VirtualInput& input = engine.GetSystem<VirtualInput>();
    GameObject* player = nullptr;
    CharacterBehavior* character = nullptr;
    CharacterMotor* motor = nullptr;
    game::CameraController* camera = nullptr;
};

}  // namespace play_test

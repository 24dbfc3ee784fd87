#pragma once
// The real play scene on a shipped level (or on a map given as text), stepped frame by frame at
// 60 frames a second, with the character, the camera and the input as a player meets them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/GameScene.h"
#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/input/VirtualInput.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/settings/SettingsStore.h"
#include "player/CameraController.h"
#include "player/CharacterBehavior.h"
#include "character_fixture.h"
#include "shipped_levels.h"
#include "common/GameManager.h"
#include "enemies/GiveDamageToPlayer.h"
#include "enemies/Snail.h"

namespace play_test {

using namespace engine;
using game::CharacterBehavior;

inline std::string ShippedMap(int level) {
    std::ifstream in(std::string(CASTLE_ASSETS_DIR) + "/Resources/Level" + std::to_string(level) + ".tmx");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayScene : public character_test::FrameWorld {
protected:
    void SetUp() override {
        store = SettingsStore::OpenInMemory();
        previousStore = SettingsStore::SetInstance(store.get());
    }
    void TearDown() override { SettingsStore::SetInstance(previousStore); }

    // Opens the play scene on level `level`, on `mapText` instead of the shipped map when given.
    void Play(int level, const std::string& mapText = "") {
        store->SetInt("CurrentLevel", level);
        engine.RegisterScene("Game", [mapText](Scene& s) {
            game::content::BuildGameScene(s);
            if (!mapText.empty())
                if (GameObject* o = s.Find("LevelLoad")) o->GetComponent<game::LevelLoad>()->mapTextOverride = mapText;
        });
        ASSERT_TRUE(engine.LoadSceneNow("Game"));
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
    std::unique_ptr<SettingsStore> store;
    SettingsStore* previousStore = nullptr;
    GameObject* player = nullptr;
    CharacterBehavior* character = nullptr;
    CharacterMotor* motor = nullptr;
    game::CameraController* camera = nullptr;
};

}  // namespace play_test

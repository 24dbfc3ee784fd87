// The audio manager: which source and clip each game event plays, the music switches, the sound
// switch over all four sources, and the one manager that survives scene loads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "content/AudioTemplate.h"
#include "content/Scenes.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"
#include "common/AudioManager.h"
#include "common/LevelControl.h"

using namespace engine;
using game::AudioManager;
using Kind = SilentAudioBackend::Kind;

namespace {

constexpr double kFrame = 1.0 / 60;

// Walks through every object instead of asking AudioManager::Instance(), which returns a single
// manager and would hide a duplicate.
std::vector<AudioManager*> AllManagers(Engine& engine) {
    std::vector<AudioManager*> out;
    for (const auto& o : engine.scene().objects())
        for (AudioManager* m : o->GetComponents<AudioManager>()) out.push_back(m);
    return out;
}

// Plays into the silent backend, whose journal records each sound command with source, clip,
// volume and mute state, so the tests need no audio device.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two small scenes that both carry the manager, as the home and play scenes do.
        for (const char* name : {"Home", "Game"})
            engine.RegisterScene(name, [](Scene& s) {
                s.CreateObject("Other");
                s.Instantiate(game::content::AudioManagerTemplate(), {0, 0, 0});
            });
        ASSERT_TRUE(engine.LoadSceneNow("Home"));
        engine.Step(kFrame);
        manager = AudioManager::Instance();
        // A fatal failure in SetUp skips the test body, so the tests can use the pointer without
        // checking it.
        ASSERT_NE(manager, nullptr);
        // The level music has started by now; clearing leaves only the entries a test causes
        // itself.
        journal.Clear();
    }
    void Load(const char* scene) {
        // A failure here ends only this helper, not the calling test, though the test is still
        // marked as failed.
        ASSERT_TRUE(engine.LoadSceneNow(scene));
        engine.Step(kFrame);
    }
    // Every manager in the scene, active or not.
    std::vector<AudioManager*> Managers() { return AllManagers(engine); }
    // Only what a player would hear. Tests that check stop and play commands or the mute flag read
    // the full journal instead.
    std::vector<SilentAudioBackend::Entry> Heard() const { return journal.Audible(); }

    Engine engine;
    // Bound to the engine's own backend, so it has to be declared after the engine: members are
    // initialised in declaration order.
    SilentAudioBackend& journal = *engine.GetSystem<Audio>().silentBackend();
    AudioManager* manager = nullptr;
};

// One row of the table below: the call to make, and the names of the source and clip it should
// use.
struct EffectCase {
    const char* operation;
    void (*play)(AudioManager&);
    const char* source;
    const char* clip;
};
// GoogleTest finds this by its name and prints the operation; otherwise a failure would show the
// row as raw bytes.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.operation; }
// A plain function per operation: a member-function pointer inside the parameter record
// crashed in the address-sanitizer build.
template <void (AudioManager::*Operation)()>
void Call(AudioManager& m) {
    (m.*Operation)();
}

// Joins the fixture to the table, so each row runs as a test of its own with a new engine and an
// empty journal.
class AudioEffectTest : public AudioManagerTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(AudioEffectTest, PlaysItsClipOnceOnItsSourceAtFullScale) {
    const EffectCase& c = GetParam();
    c.play(*manager);
    const auto& j = journal.journal();
    // Exactly one entry: the operation must neither play twice nor touch the music. Being fatal,
    // it also guards the index below.
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0].kind, Kind::OneShot);
    EXPECT_EQ(j[0].sourceName, c.source);
    EXPECT_EQ(j[0].clip, c.clip);
    EXPECT_FLOAT_EQ(j[0].volume, 1);
    EXPECT_FALSE(j[0].muted);
}

// The block hit is the one row expected on obstacleSound; the others share characterSound. The
// lambda at the end turns the operation into the test's name, so operations must be unique and
// made of letters and digits. Running out of time has its own test because it also mutes the
// music.
INSTANTIATE_TEST_SUITE_P(
    Events, AudioEffectTest,
    ::testing::Values(
        EffectCase{"Jump", Call<&AudioManager::PlayCharacterJump>, "characterSound", "characterJumpSfx"},
        EffectCase{"Stomp", Call<&AudioManager::PlayCharacterStomp>, "characterSound", "characterStompSfx"},
        EffectCase{"DestroyBlock", Call<&AudioManager::PlayCharacterDestroyBlock>, "characterSound",
                   "characterDestroyBlockSfx"},
        EffectCase{"HitBlock", Call<&AudioManager::PlayCharacterHitBlock>, "obstacleSound", "characterHitBlock"},
        EffectCase{"HitCoin", Call<&AudioManager::PlayCharacterHitCoin>, "characterSound", "characterHitCoin"},
        EffectCase{"MushRoomAppear", Call<&AudioManager::PlayMushRoomAppear>, "characterSound", "mushRoomAppear"},
        EffectCase{"HitMushRoom", Call<&AudioManager::PlayHitMushRoom>, "characterSound", "characterHitMushroom"},
        EffectCase{"GoDown", Call<&AudioManager::PlayCharacterGoDown>, "characterSound", "characterGoDown"},
        EffectCase{"Kill", Call<&AudioManager::PlayCharacterKill>, "characterSound", "characterKill"},
        EffectCase{"Hurt", Call<&AudioManager::PlayCharacterHurt>, "characterSound", "characterHurtSfx"},
        EffectCase{"FinishLevel", Call<&AudioManager::PlayFinishLevel>, "characterSound", "finishLevel"},
        EffectCase{"Shoot", Call<&AudioManager::PlayCharacterShoot>, "characterSound", "characterShoot"},
        EffectCase{"StrongJump", Call<&AudioManager::PlayStrongJump>, "characterSound", "characterStrongJump"},
        EffectCase{"EnemyShoot", Call<&AudioManager::PlayEnemyShoot>, "characterSound", "enemyShoot"}),
    [](const auto& info) { return std::string(info.param.operation); });

TEST_F(AudioManagerTest, TheTemplateCarriesEveryClipAndTheLevelMusicPlaysFromTheStart) {
    for (const auto* clip : {&manager->characterJumpSfx, &manager->characterStompSfx,
                             &manager->characterDestroyBlockSfx, &manager->characterHitBlock,
                             &manager->characterHitCoin, &manager->characterHitMushroom, &manager->characterGoDown,
                             &manager->characterKill, &manager->characterHurt, &manager->outOfTime, &manager->finishLevel,
                             &manager->characterShoot, &manager->characterStrongJump, &manager->mushRoomAppear,
                             &manager->enemyShoot, &manager->mainMusicMfx, &manager->bonusMusicMfx}) {
        // Fatal, because the next line dereferences the clip.
        ASSERT_TRUE(*clip);
        EXPECT_FALSE((*clip)->silent()) << (*clip)->name();
    }
    for (auto* source : {&manager->characterSound, &manager->enemySound, &manager->obstacleSound, &manager->mainMusic})
        EXPECT_TRUE(*source);
    EXPECT_TRUE(manager->mainMusic->isPlaying());
    // Compares the clip reference itself, so a different clip on the music source would fail.
    EXPECT_EQ(manager->mainMusic->clip, manager->mainMusicMfx);
}

TEST_F(AudioManagerTest, TwoEffectsInOneFrameBothPlay) {
    manager->PlayCharacterJump();
    manager->PlayCharacterHitCoin();
    auto heard = Heard();
    // Both effects go through characterSound, so the second must not cut off the first.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].clip, "characterJumpSfx");
    EXPECT_EQ(heard[1].clip, "characterHitCoin");
    // No step runs between the two calls, so they carry the same frame number.
    EXPECT_EQ(heard[0].frame, heard[1].frame);
}

TEST_F(AudioManagerTest, OutOfTimeSilencesTheMusicButIsHeardItself) {
    manager->PlayOutOfTime();
    EXPECT_TRUE(manager->mainMusic->mute());
    // The effect plays on this source, so muting every source along with the music would silence
    // it too.
    EXPECT_FALSE(manager->characterSound->mute());
    auto heard = Heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].clip, "outOfTime");
    EXPECT_EQ(heard[0].sourceName, "characterSound");
}

TEST_F(AudioManagerTest, MusicSwitchesRestartTheMusicSourceWithTheOtherClip) {
    manager->PlayBonusMusic();
    manager->PlayMainMusic();
    const auto& j = journal.journal();
    // Each switch writes a stop and then a play, so two switches make four entries. Without the
    // stop the old track would not be seen to end before the new one.
    ASSERT_EQ(j.size(), 4u);
    EXPECT_EQ(j[0].kind, Kind::Stop);
    EXPECT_EQ(j[1].kind, Kind::Play);
    EXPECT_EQ(j[1].clip, "bonusMusicMfx");
    EXPECT_EQ(j[2].kind, Kind::Stop);
    EXPECT_EQ(j[3].clip, "mainMusicMfx");
    for (const auto& e : j) EXPECT_EQ(e.sourceName, "mainMusic");
    EXPECT_TRUE(manager->mainMusic->isPlaying());
    EXPECT_EQ(manager->mainMusic->clip, manager->mainMusicMfx);
}

TEST_F(AudioManagerTest, OneManagerSurvivesSceneLoadsWithItsSourcesAndMusic) {
    // Each load instantiates the template again, so two loads bring two more managers that have to
    // give way to the first.
    Load("Game");
    Load("Game");
    ASSERT_EQ(Managers().size(), 1u);
    EXPECT_EQ(Managers()[0], manager);
    EXPECT_EQ(AudioManager::Instance(), manager);
    // Four and not eight or twelve: the surplus managers must take their sources with them.
    EXPECT_EQ(engine.scene().FindComponents<AudioSource>().size(), 4u);
    // The later copies never started a sound: the first one's music simply runs on.
    EXPECT_TRUE(journal.journal().empty());
    EXPECT_TRUE(manager->mainMusic->isPlaying());
}

// Replay, the next level or home while in the bonus area: the new scene has the main music.
TEST_F(AudioManagerTest, TheBonusMusicEndsWithItsScene) {
    manager->PlayBonusMusic();
    Load("Game");
    // The manager outlives the scene, so its music source would otherwise keep the bonus clip.
    EXPECT_EQ(manager->mainMusic->clip, manager->mainMusicMfx);
    EXPECT_TRUE(manager->mainMusic->isPlaying());
}

TEST_F(AudioManagerTest, SoundSwitchMutesAllFourSourcesAcrossSceneLoads) {
    manager->OffSound();
    Load("Game");
    for (auto* source : {&manager->characterSound, &manager->enemySound, &manager->obstacleSound, &manager->mainMusic})
        EXPECT_TRUE((*source)->mute());
    // These calls include ones that change the music or its mute state, and another scene load
    // follows. None of them may undo the switch.
    manager->PlayCharacterJump();
    manager->PlayCharacterHitBlock();
    manager->PlayOutOfTime();
    manager->PlayBonusMusic();
    Load("Home");
    manager->PlayCharacterKill();
    EXPECT_TRUE(Heard().empty());

    // Lifts the mute on all four sources, including the music that PlayOutOfTime has silenced as
    // well.
    manager->OnSound();
    for (auto* source : {&manager->characterSound, &manager->enemySound, &manager->obstacleSound, &manager->mainMusic})
        EXPECT_FALSE((*source)->mute());
    manager->PlayCharacterHitBlock();
    // One entry only: effects played while muted do not become audible afterwards.
    ASSERT_EQ(Heard().size(), 1u);
    EXPECT_EQ(Heard()[0].clip, "characterHitBlock");
}

// The real play scene of level 1, on a settings store in memory.
class AudioManagerInGame : public ::testing::Test {
protected:
    void SetUp() override {
        store->SetInt("CurrentLevel", 1);
        // Installed before the engine exists, so scenes read level 1 from memory and the user's
        // saved settings stay untouched.
        previous = SettingsStore::SetInstance(store.get());
        engine = std::make_unique<Engine>();
        game::RegisterGameScenes(*engine);
    }
    void TearDown() override {
        // The engine goes first, so anything its teardown reads or writes still meets the
        // in-memory store.
        engine.reset();
        SettingsStore::SetInstance(previous);
    }
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    SettingsStore* previous = nullptr;
    // Held by pointer so that SetUp can create it after the store is installed and TearDown can
    // destroy it before the store is swapped back.
    std::unique_ptr<Engine> engine;
};

// A death in the bonus area respawns the player in the level, to the level's music.
TEST_F(AudioManagerInGame, ARespawnAfterADeathInTheBonusAreaBringsTheMainMusicBack) {
    ASSERT_TRUE(engine->LoadSceneNow("Game"));
    engine->Step(kFrame);
    AudioManager* audio = AudioManager::Instance();
    audio->PlayBonusMusic();
    game::LevelControl::Instance()->KillPlayer();
    // 180 frames are three seconds of game time, enough for the death to play out and the respawn
    // to happen.
    for (int i = 0; i < 3 * 60; ++i) engine->Step(kFrame);
    EXPECT_EQ(audio->mainMusic->clip, audio->mainMusicMfx);
    EXPECT_TRUE(audio->mainMusic->isPlaying());
}

// The real play scene, loaded twice in a row, as Replay and NextLevel do.
TEST_F(AudioManagerInGame, PlaySceneLoadedTwiceLeavesOneManager) {
    ASSERT_TRUE(engine->LoadSceneNow("Game"));
    for (int i = 0; i < 5; ++i) engine->Step(kFrame);
    // Remembered from the first load, to show that the survivor is the original and not a
    // replacement.
    AudioManager* first = AudioManager::Instance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(engine->LoadSceneNow("Game"));
    // A few frames let the second scene start up fully before its managers are counted.
    for (int i = 0; i < 5; ++i) engine->Step(kFrame);
    auto managers = AllManagers(*engine);
    // Fatal, so that the element access below is valid.
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], first);
    EXPECT_EQ(AudioManager::Instance(), first);
}

}  // namespace

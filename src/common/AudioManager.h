#pragma once
// The game's sound: three effect sources, one music source, a clip per game event and one
// operation per event. The first audio manager of the run stays for the whole run (its object
// survives scene loads); any later one removes itself when it is created. The sound switch mutes
// the four sources, so the switch survives scene changes with them.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

namespace game {

class AudioManager : public engine::Component {
public:
    // Sources (template data).
    engine::Ref<engine::AudioSource> characterSound;  // every one-shot effect except the block hit
    engine::Ref<engine::AudioSource> enemySound;      // the enemies' own sounds (their templates' clips)
    engine::Ref<engine::AudioSource> obstacleSound;   // the block hit
    engine::Ref<engine::AudioSource> mainMusic;       // the background music

    // Clips (template data).
    engine::AudioClipRef characterJumpSfx, characterStompSfx, characterDestroyBlockSfx, characterHitBlock,
        characterHitCoin, characterHitMushroom, characterGoDown, characterKill, characterHurt, outOfTime, finishLevel,
        characterShoot, characterStrongJump, mushRoomAppear, enemyShoot, mainMusicMfx, bonusMusicMfx;

    // The one live audio manager, or null.
    static AudioManager* Instance() { return instance.get(); }

    void Awake() override;

    // One-shot effects: the clip once at volume scale 1, overlapping what the source plays.
    void PlayCharacterJump();
    void PlayCharacterStomp();
    void PlayCharacterDestroyBlock();
    void PlayCharacterHitBlock();
    void PlayCharacterHitCoin();
    void PlayMushRoomAppear();
    void PlayHitMushRoom();
    void PlayCharacterGoDown();
    void PlayCharacterKill();
    void PlayCharacterHurt();  // the character took a hit
    void PlayFinishLevel();
    void PlayCharacterShoot();
    void PlayStrongJump();
    void PlayEnemyShoot();
    // An enemy's own clip (a hop, a throw, a roar, ...) on the enemy source.
    void PlayEnemySound(const engine::AudioClipRef& clip);
    // Mutes the music, then plays the out-of-time clip on the character source.
    void PlayOutOfTime();

    // Music: stop, change the clip, play from the start.
    void PlayMainMusic();
    void PlayBonusMusic();
    // The main music again if the bonus music plays, else nothing (it runs on): a new scene and a
    // respawn are always outside the bonus area.
    void BackToMainMusic();

    // Ends the mute of PlayOutOfTime (level start, continue, respawn); with the sound switch off
    // the music stays silent.
    void UnmuteMusic();
    // The home screen's switch ("Sound" 1 is off).
    static bool SoundSwitchedOff();

    // The music is silent while the game is paused.
    void PauseMusic(bool paused);

    // The sound switch: mute / unmute all four sources.
    void OffSound();
    void OnSound();

private:
    static void OneShot(const engine::Ref<engine::AudioSource>& source, const engine::AudioClipRef& clip);
    void MuteAll(bool mute);
    void SwitchMusic(const engine::AudioClipRef& clip);

    inline static engine::EngineLocal<engine::Ref<AudioManager>> registered_;
    inline static engine::Ref<AudioManager>& instance = registered_.value;
    bool musicPaused_ = false;
    float volumeBeforePause_ = 1;
};

}  // namespace game

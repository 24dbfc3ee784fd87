/*
 * Plays the game's sounds through four sources held by one surviving manager. Awake decides which
 * manager that is; the event methods then pass a clip to OneShot, while music changes go through
 * SwitchMusic. Music can be silenced in two independent ways, by mute and by volume, so ending a
 * pause does not undo a mute. An unset source is skipped, so callers need only check Instance().
 */
#include "common/AudioManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"

namespace game {

void AudioManager::Awake() {
    // The test against this lets the registered manager pass through here again without removing
    // itself.
    if (instance && instance.get() != this) {
        // Not the first, so a new scene has started: the bonus area's music ends with its scene.
        instance->BackToMainMusic();
        // Leave before anything on this object starts to play.
        gameObject().SetActive(false);
        scene().Destroy(&gameObject());
        // Returning here keeps the instance pointing at the first manager; going on would hand the
        // role to an object already marked for destruction.
        return;
    }
    instance = this;
    scene().DontDestroyOnLoad(&gameObject());
    if (SoundSwitchedOff()) MuteAll(true);  // also when the run starts in a level, not at home
}

// Any non-zero value counts as off, not just 1.
bool AudioManager::SoundSwitchedOff() { return engine::SettingsStore::Instance().GetInt("Sound") != 0; }

void AudioManager::UnmuteMusic() {
    // Reads the stored switch instead of the source's mute flag, because that flag looks the same
    // whether the time-out or the switch set it.
    if (engine::AudioSource* music = mainMusic.get(); music && !SoundSwitchedOff()) music->SetMute(false);
}

void AudioManager::OneShot(const engine::Ref<engine::AudioSource>& source, const engine::AudioClipRef& clip) {
    if (engine::AudioSource* s = source.get()) s->PlayOneShot(clip, 1);
}

void AudioManager::PlayCharacterJump() { OneShot(characterSound, characterJumpSfx); }
void AudioManager::PlayCharacterStomp() { OneShot(characterSound, characterStompSfx); }
void AudioManager::PlayCharacterDestroyBlock() { OneShot(characterSound, characterDestroyBlockSfx); }
void AudioManager::PlayCharacterHitBlock() { OneShot(obstacleSound, characterHitBlock); }
void AudioManager::PlayCharacterHitCoin() { OneShot(characterSound, characterHitCoin); }
void AudioManager::PlayMushRoomAppear() { OneShot(characterSound, mushRoomAppear); }
void AudioManager::PlayHitMushRoom() { OneShot(characterSound, characterHitMushroom); }
void AudioManager::PlayCharacterGoDown() { OneShot(characterSound, characterGoDown); }
void AudioManager::PlayCharacterKill() { OneShot(characterSound, characterKill); }
void AudioManager::PlayCharacterHurt() { OneShot(characterSound, characterHurt); }
void AudioManager::PlayFinishLevel() { OneShot(characterSound, finishLevel); }
void AudioManager::PlayCharacterShoot() { OneShot(characterSound, characterShoot); }
void AudioManager::PlayStrongJump() { OneShot(characterSound, characterStrongJump); }
void AudioManager::PlayEnemyShoot() { OneShot(characterSound, enemyShoot); }
void AudioManager::PlayEnemySound(const engine::AudioClipRef& clip) { OneShot(enemySound, clip); }

void AudioManager::PlayOutOfTime() {
    // Only the music source is muted, so the clip that follows on the character source is still
    // heard.
    if (engine::AudioSource* music = mainMusic.get()) music->SetMute(true);
    OneShot(characterSound, outOfTime);
}

// Mute and volume are left alone, so a track changed while muted or paused starts silently and is
// heard once that state ends.
void AudioManager::SwitchMusic(const engine::AudioClipRef& clip) {
    engine::AudioSource* music = mainMusic.get();
    if (!music) return;
    music->Stop();
    music->clip = clip;
    music->Play();
}

void AudioManager::PlayMainMusic() { SwitchMusic(mainMusicMfx); }
void AudioManager::PlayBonusMusic() { SwitchMusic(bonusMusicMfx); }

void AudioManager::BackToMainMusic() {
    // Comparing clips first keeps the main track from starting over at each scene change or
    // respawn.
    if (engine::AudioSource* music = mainMusic.get(); music && music->clip != mainMusicMfx) PlayMainMusic();
}

void AudioManager::MuteAll(bool mute) {
    for (auto* source : {&characterSound, &mainMusic, &enemySound, &obstacleSound})
        if (engine::AudioSource* s = source->get()) s->SetMute(mute);
}

// Silenced by volume rather than mute: the mute belongs to the sound switch and the time-out.
void AudioManager::PauseMusic(bool paused) {
    engine::AudioSource* music = mainMusic.get();
    // A repeated pause must stop here: with the volume at 0.6, the first call stores 0.6 and sets
    // 0, and a second would store 0, leaving the music silent after the resume.
    if (!music || paused == musicPaused_) return;
    musicPaused_ = paused;
    if (paused) volumeBeforePause_ = music->volume();
    music->SetVolume(paused ? 0 : volumeBeforePause_);
}

void AudioManager::OffSound() { MuteAll(true); }
void AudioManager::OnSound() { MuteAll(false); }

}  // namespace game

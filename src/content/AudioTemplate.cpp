/*
 * Builds the audio manager object: the builder adds the manager, creates one child per sound
 * source, loads the clips into the manager's fields and finally sets up the music source. The
 * manager reaches its sources and clips through these fields, so a new sound needs a field and a
 * line here.
 */
#include "content/AudioTemplate.h"

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "common/AudioManager.h"

namespace game::content {

engine::Template AudioManagerTemplate() {
    return engine::Template("AudioManager", [](engine::GameObject& o) {
        // The manager first: a second copy removes itself before its sources wake.
        auto* audio = o.AddComponent<AudioManager>();
        // Creates a named child of the manager object and returns the source added to it. The
        // capture of o by reference holds because the lambda is used only while the builder runs.
        auto source = [&o](const char* name) {
            return o.scene().CreateObject(name, &o)->AddComponent<engine::AudioSource>();
        };
        audio->characterSound = source("characterSound");
        audio->enemySound = source("enemySound");
        audio->obstacleSound = source("obstacleSound");
        engine::AudioSource* music = source("mainMusic");
        audio->mainMusic = music;

        auto clip = [](const char* name) { return engine::AudioClip::Load(name); };
        audio->characterJumpSfx = clip("characterJumpSfx");
        audio->characterStompSfx = clip("characterStompSfx");
        audio->characterDestroyBlockSfx = clip("characterDestroyBlockSfx");
        audio->characterHitBlock = clip("characterHitBlock");
        audio->characterHitCoin = clip("characterHitCoin");
        audio->characterHitMushroom = clip("characterHitMushroom");
        audio->characterGoDown = clip("characterGoDown");
        audio->characterKill = clip("characterKill");
        // The one clip whose load name differs from its field name.
        audio->characterHurt = clip("characterHurtSfx");
        audio->outOfTime = clip("outOfTime");
        audio->finishLevel = clip("finishLevel");
        audio->characterShoot = clip("characterShoot");
        audio->characterStrongJump = clip("characterStrongJump");
        audio->mushRoomAppear = clip("mushRoomAppear");
        audio->enemyShoot = clip("enemyShoot");
        audio->mainMusicMfx = clip("mainMusicMfx");
        audio->bonusMusicMfx = clip("bonusMusicMfx");

        // Takes the value mainMusicMfx has now, so it must come after the loading above.
        music->clip = audio->mainMusicMfx;
        music->loop = true;
        music->playOnAwake = true;
        music->SetVolume(0.6f);
    });
}

}  // namespace game::content

/*
 * Ties a component's life to a voice in the audio backend. Awake takes the id under which the
 * backend knows this source, enabling and disabling start and stop it, and OnDestroy releases it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"

namespace engine {

AudioSource::AudioSource(AudioClipRef c, bool l, bool p) : clip(std::move(c)), loop(l), playOnAwake(p) {}

Audio* AudioSource::audio() const { return &scene().engine().GetSystem<Audio>(); }

void AudioSource::Awake() { id_ = audio()->NewSourceId(); }

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { audio()->backend().Release(id_); }

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    // Ids start at 1, so zero means Awake has not run; the value is then only stored, and Play
    // passes it on later.
    if (id_) audio()->backend().SetSourceVolume(id_, volume_, mute_);
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    if (id_) audio()->backend().SetSourceVolume(id_, volume_, mute_);
}

void AudioSource::Play() {
    if (!clip || !id_) return;
    Audio* a = audio();
    a->backend().Play({clip, id_, gameObject().name, volume_, loop, mute_, a->now(), a->frame()});
}

void AudioSource::Stop() {
    if (!id_) return;
    Audio* a = audio();
    a->backend().Stop(id_, a->now(), a->frame());
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShotClip, float volumeScale) {
    if (!oneShotClip || !id_) return;
    Audio* a = audio();
    // Clamped after scaling: volume 0.5 with scale 3 gives 1.5 and plays at 1.
    float v = std::clamp(volume_ * volumeScale, 0.0f, 1.0f);
    a->backend().PlayOneShot({oneShotClip, id_, gameObject().name, v, false, mute_, a->now(), a->frame()});
}

bool AudioSource::isPlaying() const {
    if (!id_) return false;
    Audio* a = audio();
    return a->backend().IsPlaying(id_, a->now());
}

}  // namespace engine

#pragma once
// A component that plays sounds: its own clip with Play/Stop (looping or not) and any number of
// overlapping one-shots. Muting silences what it is playing now and everything it plays later;
// a muted voice keeps running, so unmuting resumes it where it would be.
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Component.h"

namespace engine {

class Audio;

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(AudioClipRef clip, bool loop = false, bool playOnAwake = false);

    AudioClipRef clip;        // played by Play(); changing it does not touch what plays now
    bool loop = false;        // taken at Play()
    bool playOnAwake = false; // play the clip each time the component becomes enabled

    float volume() const { return volume_; }
    void SetVolume(float volume);   // 0..1, applies to what is playing too
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    void Play();
    void Stop();
    // Plays the clip once at volume() * volumeScale, overlapping everything else; a null clip
    // does nothing.
    void PlayOneShot(const AudioClipRef& oneShotClip, float volumeScale = 1);
    bool isPlaying() const;   // the clip started by Play() is still sounding (a loop until stopped)

    AudioSourceId id() const { return id_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Audio* audio() const;
    float volume_ = 1;
    bool mute_ = false;
    AudioSourceId id_ = 0;
};

}  // namespace engine

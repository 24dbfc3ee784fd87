#pragma once
// Where the sound goes: a speaker backend (SDL2_mixer) or a silent one that only records.
// Backends know sources by number; the audio system hands them fully resolved requests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

using AudioSourceId = uint64_t;

struct AudioRequest {
    AudioClipRef clip;            // never null
    AudioSourceId source = 0;
    std::string sourceName;       // name of the source's object, for logs and test records
    float volume = 1;             // source volume times the volume scale, 0..1
    bool loop = false;
    bool muted = false;           // a muted source's sound is inaudible but keeps its place in time
    double time = 0;              // unscaled seconds since start
    unsigned long long frame = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // A sound that overlaps everything else the source plays and cannot be stopped alone.
    virtual void PlayOneShot(const AudioRequest& request) = 0;
    // The source's own voice (its clip): replaces what that voice played before.
    virtual void Play(const AudioRequest& request) = 0;
    // Stops the source's voice and its one-shots.
    virtual void Stop(AudioSourceId source, double time, unsigned long long frame) = 0;
    // New volume and mute state for everything the source is playing now.
    virtual void SetSourceVolume(AudioSourceId source, float volume, bool muted) = 0;
    virtual bool IsPlaying(AudioSourceId source, double time) const = 0;
    // The source is gone: free whatever the backend keeps for it.
    virtual void Release(AudioSourceId source) = 0;
};

// Plays nothing; keeps a journal of every request for tests and headless runs.
class SilentAudioBackend : public AudioBackend {
public:
    enum class Kind { OneShot, Play, Stop };
    struct Entry {
        Kind kind = Kind::OneShot;
        std::string clip;           // empty for Stop
        AudioSourceId source = 0;
        std::string sourceName;
        float volume = 0;
        bool loop = false;
        bool muted = false;
        double time = 0;
        unsigned long long frame = 0;
    };

    const char* name() const override { return "silent"; }
    void PlayOneShot(const AudioRequest& request) override;
    void Play(const AudioRequest& request) override;
    void Stop(AudioSourceId source, double time, unsigned long long frame) override;
    void SetSourceVolume(AudioSourceId source, float volume, bool muted) override;
    bool IsPlaying(AudioSourceId source, double time) const override;
    void Release(AudioSourceId source) override;

    const std::vector<Entry>& journal() const { return journal_; }
    // Sounds that would have been heard (not muted, volume above 0), one-shots and plays.
    std::vector<Entry> Audible() const;
    void Clear() { journal_.clear(); }

private:
    struct Voice {
        AudioClipRef clip;
        std::string sourceName;
        double start = 0;
        bool loop = false;
        bool playing = false;
    };
    std::vector<Entry> journal_;
    std::vector<std::pair<AudioSourceId, Voice>> voices_;
    Voice* Find(AudioSourceId source);
    const Voice* Find(AudioSourceId source) const;
};

// Opens the audio device through SDL2_mixer. Returns null (with the reason in error) when
// the device cannot be opened.
std::unique_ptr<AudioBackend> OpenMixerAudioBackend(std::string* error);

// Silent when headless or when the device cannot be opened (one log line says which),
// SDL2_mixer otherwise.
std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless);

}  // namespace engine

#pragma once
// The engine's audio service: the clip cache and the backend every AudioSource plays through.
// Reached with engine.GetSystem<Audio>(). Until the app chooses a backend it is silent.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

namespace engine {

class Audio : public EngineSystem {
public:
    explicit Audio(Engine& engine);
    ~Audio() override;

    // Chooses the backend; call once at start, before sources play.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    // Shortcut for SetBackend(CreateAudioBackend(headless)).
    void UseDefaultBackend(bool headless);
    AudioBackend& backend() { return *backend_; }
    // The journal when the backend is the silent one, else null.
    SilentAudioBackend* silentBackend() { return dynamic_cast<SilentAudioBackend*>(backend_.get()); }

    // assets/audio/NAME.ogg (or NAME.wav), read once. A missing or unreadable file warns once and gives a
    // silent clip. Names that would leave the folder are refused the same way.
    AudioClipRef LoadClip(const std::string& name);

    // For AudioSource.
    AudioSourceId NewSourceId() { return nextSourceId_++; }
    double now() const;
    unsigned long long frame() const;

private:
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::map<std::string, AudioClipRef> clips_;
    AudioSourceId nextSourceId_ = 1;
};

}  // namespace engine

/*
 * Holds the one backend that sounds go through and a cache of clips by name. LoadClip answers from
 * the cache when it can; otherwise it reads the file, has AudioClip::FromBytes parse it and stores
 * the result, silent clips included. The constructor and SetBackend both put a silent backend in
 * place of nothing, so backend() can dereference its pointer unchecked.
 */
#include "platform/audio/Audio.h"

#include "platform/core/Log.h"

namespace engine {

Audio::Audio(Engine& engine) : engine_(engine), backend_(std::make_unique<SilentAudioBackend>()) {}

Audio::~Audio() = default;

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    backend_ = std::move(backend);
}

void Audio::UseDefaultBackend(bool headless) { SetBackend(CreateAudioBackend(headless)); }

AudioClipRef Audio::LoadClip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    AudioClipRef clip;
    // Tested before a path is built, so a refused name is never looked up on disk.
    if (!Resources::IsSafeName(name)) {
        Log::Warning("audio: bad clip name \"" + name + "\", using silence");
        clip = AudioClip::Silent(name);
    } else {
        // The game ships Ogg Vorbis; a WAV file of the same name serves too (tools, tests).
        std::string path = engine_.resources().Path("audio/" + name + ".ogg");
        auto bytes = Resources::ReadFile(path);
        if (!bytes) {
            std::string wav = engine_.resources().Path("audio/" + name + ".wav");
            // path changes only once the WAV file has been read, so a clip missing in both forms
            // is reported under its .ogg path.
            if (auto other = Resources::ReadFile(wav)) {
                path = wav;
                bytes = std::move(other);
            }
        }
        if (!bytes) {
            Log::Warning("audio: missing clip " + path + ", using silence");
            clip = AudioClip::Silent(name);
        } else {
            std::string error;
            clip = AudioClip::FromBytes(name, std::move(*bytes), &error);
            // A well-formed file with no samples is silent as well, but leaves error empty and
            // passes without a warning.
            if (clip->silent() && !error.empty()) Log::Warning("audio: " + path + ": " + error + ", using silence");
        }
    }
    clips_.emplace(name, clip);  // a failed name is remembered too: one warning per name
    return clip;
}

double Audio::now() const { return engine_.time().unscaledTime(); }
unsigned long long Audio::frame() const { return engine_.time().frameCount(); }

}  // namespace engine

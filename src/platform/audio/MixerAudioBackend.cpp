// The speaker backend: SDL2_mixer chunks on channels. Each source that plays its own clip gets a
// reserved channel (its voice, looping or not); one-shots take any free channel of the shared
// group, the oldest one when all are busy. A long clip played as a voice (the music) is streamed
// instead: SDL2_mixer's one music stream decodes it as it plays, so starting it costs no more than
// a short sound and its samples are never held whole. A second long voice while the stream is
// taken plays as a chunk.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"
#include "platform/web/Browser.h"

namespace engine {

namespace {

constexpr int kOneShotChannels = 24;
constexpr int kOneShotGroup = 1;
constexpr double kStreamFromSeconds = 5;  // a voice clip at least this long streams

int MixVolume(float volume, bool muted) {
    if (muted) return 0;
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend() { Layout(8); }

    ~MixerAudioBackend() override {
        EndStream();
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* name() const override { return "SDL2_mixer"; }

    void PlayOneShot(const AudioRequest& r) override {
        if (r.muted || r.volume <= 0) return;  // a short sound that nobody would hear
        Mix_Chunk* chunk = ChunkFor(r.clip);
        if (!chunk) return;
        int ch = Mix_GroupAvailable(kOneShotGroup);
        if (ch < 0) ch = Mix_GroupOldest(kOneShotGroup);
        if (ch < 0) return;
        Mix_HaltChannel(ch);
        Mix_Volume(ch, MixVolume(r.volume, false));
        if (Mix_PlayChannel(ch, chunk, 0) < 0) return;
        owner_[static_cast<size_t>(ch)] = r.source;
    }

    void Play(const AudioRequest& r) override {
        Source& s = sources_[r.source];
        s.volume = r.volume;
        s.muted = r.muted;
        s.silentLoop = false;
        if (s.voice < 0) s.voice = TakeVoiceChannel();
        Mix_HaltChannel(s.voice);
        if (Streams(r.source) || (stream_.music && !Mix_PlayingMusic())) EndStream();  // over: free for any source
        if (!r.clip->silent() && r.clip->length() >= kStreamFromSeconds && !stream_.music && Stream(r)) return;
        Mix_Chunk* chunk = ChunkFor(r.clip);
        if (!chunk) {
            // A silent clip: a loop of it "plays" until stopped, a single one is over at once.
            s.silentLoop = r.loop;
            return;
        }
        Mix_Volume(s.voice, MixVolume(s.volume, s.muted));
        if (Mix_PlayChannel(s.voice, chunk, r.loop ? -1 : 0) < 0)
            Log::Warning(std::string("audio: cannot play \"") + r.clip->name() + "\": " + Mix_GetError());
    }

    void Stop(AudioSourceId source, double, unsigned long long) override {
        if (Streams(source)) EndStream();
        auto it = sources_.find(source);
        if (it != sources_.end()) {
            if (it->second.voice >= 0) Mix_HaltChannel(it->second.voice);
            it->second.silentLoop = false;
        }
        for (size_t ch = 0; ch < owner_.size(); ++ch)
            if (owner_[ch] == source) {
                Mix_HaltChannel(static_cast<int>(ch));
                owner_[ch] = 0;
            }
    }

    void SetSourceVolume(AudioSourceId source, float volume, bool muted) override {
        Source& s = sources_[source];
        s.volume = volume;
        s.muted = muted;
        if (s.voice >= 0) Mix_Volume(s.voice, MixVolume(volume, muted));
        if (Streams(source)) Mix_VolumeMusic(MixVolume(volume, muted));
        // One-shots already sounding: only ever turned down to silence (they were started at
        // their own volume scale, which is not kept).
        if (muted)
            for (size_t ch = 0; ch < owner_.size(); ++ch)
                if (owner_[ch] == source && Mix_Playing(static_cast<int>(ch))) Mix_Volume(static_cast<int>(ch), 0);
    }

    bool IsPlaying(AudioSourceId source, double) const override {
        auto it = sources_.find(source);
        if (it == sources_.end()) return false;
        if (it->second.silentLoop) return true;
        if (Streams(source)) return Mix_PlayingMusic() != 0;
        return it->second.voice >= 0 && Mix_Playing(it->second.voice) != 0;
    }

    void Release(AudioSourceId source) override {
        Stop(source, 0, 0);
        auto it = sources_.find(source);
        if (it == sources_.end()) return;
        if (it->second.voice >= 0) freeVoices_.push_back(it->second.voice);
        sources_.erase(it);
    }

private:
    struct Source {
        int voice = -1;
        float volume = 1;
        bool muted = false;
        bool silentLoop = false;
    };

    // Channels 0..voices-1 are reserved voices, the rest are shared by one-shots.
    void Layout(int voices) {
        int old = reservedVoices_;
        Mix_AllocateChannels(voices + kOneShotChannels);
        Mix_ReserveChannels(voices);
        Mix_GroupChannels(voices, voices + kOneShotChannels - 1, kOneShotGroup);
        for (int ch = 0; ch < voices; ++ch) Mix_GroupChannel(ch, -1);
        for (int ch = voices - 1; ch >= old; --ch) freeVoices_.push_back(ch);
        reservedVoices_ = voices;
        owner_.resize(static_cast<size_t>(voices + kOneShotChannels), 0);
        for (int ch = old; ch < voices; ++ch) owner_[static_cast<size_t>(ch)] = 0;  // now voices
    }

    int TakeVoiceChannel() {
        if (freeVoices_.empty()) Layout(reservedVoices_ * 2);
        int ch = freeVoices_.back();
        freeVoices_.pop_back();
        return ch;
    }

    // Starts the source's voice on the music stream; false (and nothing playing) when the mixer
    // cannot read the clip that way.
    bool Stream(const AudioRequest& r) {
        const std::string& bytes = r.clip->fileBytes();
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music) return false;
        Mix_VolumeMusic(MixVolume(r.volume, r.muted));
        if (Mix_PlayMusic(music, r.loop ? -1 : 1) < 0) {
            Log::Warning(std::string("audio: cannot play \"") + r.clip->name() + "\": " + Mix_GetError());
            Mix_FreeMusic(music);
            return false;
        }
        stream_ = {r.source, r.clip, music};
        return true;
    }

    bool Streams(AudioSourceId source) const { return stream_.music && stream_.source == source; }

    void EndStream() {
        if (!stream_.music) return;
        Mix_HaltMusic();
        Mix_FreeMusic(stream_.music);
        stream_ = {};
    }

    Mix_Chunk* ChunkFor(const AudioClipRef& clip) {
        if (clip->silent()) return nullptr;
        auto it = chunks_.find(clip);
        if (it != chunks_.end()) return it->second;
        const std::string& bytes = clip->fileBytes();
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) Log::Warning("audio: cannot decode \"" + clip->name() + "\": " + Mix_GetError());
        chunks_[clip] = chunk;
        return chunk;
    }

    struct MusicStream {
        AudioSourceId source = 0;
        AudioClipRef clip;  // the stream reads the clip's bytes as it plays
        Mix_Music* music = nullptr;
    };

    std::map<AudioSourceId, Source> sources_;
    MusicStream stream_;
    std::map<AudioClipRef, Mix_Chunk*> chunks_;  // holds each clip, so its address is never reused for another
    std::vector<AudioSourceId> owner_;  // source of the one-shot on each channel
    std::vector<int> freeVoices_;
    int reservedVoices_ = 0;
};

}  // namespace

constexpr int kMixRate = 22050;

std::unique_ptr<AudioBackend> OpenMixerAudioBackend(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // The game's sounds are all 22050 Hz mono: mixed at that rate they are kept as they are
    // instead of four times over (44.1 kHz stereo), and SDL converts the mix for the device.
    if (Mix_OpenAudio(kMixRate, AUDIO_S16SYS, 1, 512) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    browser::UnlockAudioOnFirstTouch();
    return std::make_unique<MixerAudioBackend>();
}

std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless) {
    if (headless) {
        Log::Info("audio: headless, sound is off");
        return std::make_unique<SilentAudioBackend>();
    }
    std::string error;
    if (auto backend = OpenMixerAudioBackend(&error)) {
        Log::Info("audio: playing through SDL2_mixer");
        return backend;
    }
    Log::Warning("audio: no audio device (" + error + "), sound is off");
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace engine
